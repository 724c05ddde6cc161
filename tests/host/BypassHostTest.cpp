// A host's bypass overrides "mute": through every control the plug-in offers
// for it, the audio passes bit for bit. JUCE's hostings show the format's own
// bypass as the plug-in's bypass parameter (for LV2 the "enabled" port); a
// parameter named "Bypass" beside it is one a host's user would set too.

#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace norvek::host
{
namespace
{

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

std::vector<juce::AudioProcessorParameter*> bypassControls (juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> controls;
    if (auto* own = plugin.getBypassParameter())
        controls.push_back (own);

    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100).equalsIgnoreCase ("bypass")
            && std::find (controls.begin(), controls.end(), parameter) == controls.end())
            controls.push_back (parameter);

    return controls;
}

enum class Heard
{
    input,
    silence
};

// Runs three blocks of noise on every input and checks each output sample of
// the main bus: the input's own bits, or zero.
::testing::AssertionResult outputIs (Heard heard, juce::AudioPluginInstance& plugin, std::mt19937& random)
{
    const int inputs = plugin.getTotalNumInputChannels();
    const int outputs = plugin.getTotalNumOutputChannels();
    juce::AudioBuffer<float> buffer (std::max (inputs, outputs), kBlock);
    juce::AudioBuffer<float> sent (inputs, kBlock);
    juce::MidiBuffer midi;
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    for (int block = 0; block < 3; ++block)
    {
        buffer.clear();
        for (int ch = 0; ch < inputs; ++ch)
        {
            for (int i = 0; i < kBlock; ++i)
                sent.setSample (ch, i, noise (random));
            buffer.copyFrom (ch, 0, sent, ch, 0, kBlock);
        }

        plugin.processBlock (buffer, midi);

        for (int ch = 0; ch < outputs; ++ch)
            for (int i = 0; i < kBlock; ++i)
            {
                const float out = buffer.getSample (ch, i);
                const float in = sent.getSample (ch, i);
                if (heard == Heard::input ? std::memcmp (&out, &in, sizeof (float)) != 0 : out != 0.0f)
                    return ::testing::AssertionFailure()
                        << "block " << block << " channel " << ch << " sample " << i << ": " << out << " for " << in;
            }
    }
    return ::testing::AssertionSuccess();
}

class BypassControlTest : public ::testing::TestWithParam<Format>
{
};

TEST_P (BypassControlTest, EveryBypassControlOverridesMuteBitForBit)
{
    const auto format = GetParam();
    PluginLoader loader;
    juce::String error;
    const auto plugin = loader.load (format, kRate, kBlock, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (kRate, kBlock);

    auto* mute = findParameter (*plugin, format, "mute");
    ASSERT_NE (mute, nullptr);
    std::mt19937 random { 750 };

    const auto controls = bypassControls (*plugin);
    ASSERT_FALSE (controls.empty());

    mute->setValueNotifyingHost (1.0f);
    ASSERT_TRUE (outputIs (Heard::silence, *plugin, random));

    for (auto* control : controls)
    {
        const auto name = dynamic_cast<juce::HostedAudioProcessorParameter&> (*control).getParameterID();
        SCOPED_TRACE (name);

        control->setValueNotifyingHost (1.0f);
        EXPECT_TRUE (outputIs (Heard::input, *plugin, random)) << "bypassed, muted";

        control->setValueNotifyingHost (0.0f);
        EXPECT_TRUE (outputIs (Heard::silence, *plugin, random)) << "muted again";
    }

    plugin->releaseResources();
}

std::string formatLabel (const ::testing::TestParamInfo<Format>& test) { return formatName (test.param); }

INSTANTIATE_TEST_SUITE_P (Formats, BypassControlTest, ::testing::Values (Format::vst3, Format::lv2), formatLabel);

} // namespace
} // namespace norvek::host
