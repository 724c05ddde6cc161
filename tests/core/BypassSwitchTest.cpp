// The host's bypass switch under each plug-in format. JUCE's LV2 wrapper
// writes the switch from the host's enabled port before every block, with
// setValueNotifyingHost: there the tuner has no "bypass" parameter, whose
// host writes the wrapper would undo at once, and the switch is one of its
// own, so that the wrapper sends the host nothing each block. Whichever it
// is, it overrides "mute".

#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{

using Wrapper = juce::AudioProcessor::WrapperType;

constexpr double kRate = 48000.0;
constexpr int kBlock = 64;

// A processor as the format's wrapper creates it (juce::createPluginFilterOfType).
std::unique_ptr<VX750Processor> make (Wrapper wrapper)
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = wrapper;
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto p = std::make_unique<VX750Processor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
    return p;
}

// Counts what the plug-in formats' wrappers hear of parameter changes.
struct ParameterChanges : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++count; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    int count = 0;
};

// One block of a ramp on both inputs; true when the output is the input's
// own bits.
bool passesInput (VX750Processor& p)
{
    juce::AudioBuffer<float> buffer (3, kBlock);
    juce::AudioBuffer<float> sent (3, kBlock);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < kBlock; ++i)
            sent.setSample (ch, i, (float) (i + 1) / (float) (kBlock + ch + 1));
    buffer.makeCopyOf (sent);

    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        if (std::memcmp (buffer.getReadPointer (ch), sent.getReadPointer (ch), sizeof (float) * kBlock) != 0)
            return false;
    return true;
}

struct SwitchCase
{
    const char* name;
    Wrapper wrapper;
    bool isBypassParameter; // the switch is the "bypass" parameter itself
};

void PrintTo (const SwitchCase& c, std::ostream* os) { *os << c.name; }

class BypassSwitch : public ::testing::TestWithParam<SwitchCase>
{
protected:
    const juce::ScopedJuceInitialiser_GUI juce; // the processor's timers and async updates
};

TEST_P (BypassSwitch, IsTheFormatsOwnAndOverridesMute)
{
    const auto& c = GetParam();
    auto p = make (c.wrapper);
    p->prepareToPlay (kRate, kBlock);

    auto* bypassSwitch = p->getBypassParameter();
    ASSERT_NE (bypassSwitch, nullptr);
    auto* bypass = p->apvts.getParameter ("bypass");
    EXPECT_EQ (bypass != nullptr, c.isBypassParameter);
    EXPECT_EQ (bypassSwitch == bypass, c.isBypassParameter);
    EXPECT_EQ (p->getParameters().contains (bypassSwitch), c.isBypassParameter);
    EXPECT_EQ (p->getParameters().size(), c.isBypassParameter ? 4 : 3);

    p->apvts.getParameter ("mute")->setValueNotifyingHost (1.0f);
    EXPECT_FALSE (passesInput (*p));

    // As JUCE's wrapper writes it: a parameter change only where the switch
    // is a parameter.
    ParameterChanges changes;
    p->addListener (&changes);
    bypassSwitch->setValueNotifyingHost (1.0f);
    p->removeListener (&changes);
    EXPECT_EQ (changes.count, c.isBypassParameter ? 1 : 0);

    EXPECT_TRUE (p->isBypassed());
    EXPECT_TRUE (passesInput (*p));

    bypassSwitch->setValueNotifyingHost (0.0f);
    EXPECT_FALSE (p->isBypassed());
    EXPECT_FALSE (passesInput (*p));

    p->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, BypassSwitch,
                          ::testing::Values (SwitchCase { "VST3", Wrapper::wrapperType_VST3, true },
                                             SwitchCase { "Standalone", Wrapper::wrapperType_Standalone, true },
                                             SwitchCase { "LV2", Wrapper::wrapperType_LV2, false }),
                          [] (const auto& test) { return std::string (test.param.name); });

// A state saved by an LV2 tuner with "bypass" on (JUCE's wrapper copied the
// enabled port into it) loads as before: the enabled port alone bypasses.
TEST (BypassSwitchLv2, AStoredBypassLeavesTheEnabledPortInCharge)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::MemoryBlock saved;
    {
        auto before = make (Wrapper::wrapperType_Undefined);
        before->apvts.getParameter ("mute")->setValueNotifyingHost (1.0f);
        before->apvts.getParameter ("bypass")->setValueNotifyingHost (1.0f);
        before->getStateInformation (saved);
    }

    auto p = make (Wrapper::wrapperType_LV2);
    p->prepareToPlay (kRate, kBlock);
    p->setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (p->apvts.getParameter ("mute")->getValue(), 1.0f);
    EXPECT_FALSE (p->isBypassed());
    EXPECT_FALSE (passesInput (*p));

    p->getBypassParameter()->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (passesInput (*p));

    p->releaseResources();
}

} // namespace
