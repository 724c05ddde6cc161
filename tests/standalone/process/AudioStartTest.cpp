// The standalone application's audio device at start-up: the holder comes
// with no device open, the product's JACK driver goes in as "JACK", the
// saved device opens once with one input channel, and a quit before it
// opened leaves the saved device as it was. The device is a fake one.

#include "AudioStart.h"

#include "FakeAudioDevice.h"
#include "JackDeviceType.h"
#include "UiBench.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

std::unique_ptr<juce::XmlElement> savedSetup (const juce::String& type, const juce::String& device)
{
    auto xml = std::make_unique<juce::XmlElement> ("DEVICESETUP");
    xml->setAttribute ("deviceType", type);
    xml->setAttribute ("audioOutputDeviceName", device);
    xml->setAttribute ("audioInputDeviceName", device);
    return xml;
}

TEST (AudioStart, TheSavedDeviceOpensOnceWithOneInputChannel)
{
    test::FakeDeviceSpec spec;
    test::FakeDeviceLog log;
    juce::PropertySet settings;
    settings.setValue ("audioSetup", savedSetup ("Fake", spec.name).get());

    auto holder = audioStart::makeHolder (&settings);
    ASSERT_NE (holder->processor, nullptr);
    EXPECT_EQ (holder->deviceManager.getCurrentAudioDevice(), nullptr) << "the holder opened a device";

    // The stereo tuner listens to one channel and plays two.
    ASSERT_EQ (holder->channelConfiguration.size(), 1);
    EXPECT_EQ (holder->channelConfiguration[0].numIns, 1);
    EXPECT_EQ (holder->channelConfiguration[0].numOuts, 2);
    EXPECT_TRUE (holder->getProcessorHasPotentialFeedbackLoop());
    EXPECT_EQ (holder->settings.get(), &settings);

    holder->deviceManager.addAudioDeviceType (std::make_unique<test::FakeDeviceType> (spec, log));
    EXPECT_EQ (audioStart::openSavedDevice (*holder), "");
    EXPECT_EQ (log.opens, 1);

    auto* device = holder->deviceManager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getName(), spec.name);
    EXPECT_EQ (device->getActiveInputChannels().countNumberOfSetBits(), 1);
    EXPECT_EQ (device->getActiveOutputChannels().countNumberOfSetBits(), 2);
    EXPECT_TRUE (device->isPlaying());
}

TEST (AudioStart, TheProcessorStateComesFromTheSettings)
{
    juce::PropertySet settings;
    float saved = 0.0f;

    {
        auto first = audioStart::makeHolder (&settings);
        auto* parameter = first->processor->getParameters()[0];
        ASSERT_NE (parameter, nullptr);
        saved = parameter->getValue() < 0.5f ? 0.9f : 0.1f;
        parameter->setValueNotifyingHost (saved);
        saved = parameter->getValue();
        first->savePluginState();
        audioStart::keepSavedSetup (*first);
    }

    auto second = audioStart::makeHolder (&settings);
    EXPECT_FLOAT_EQ (second->processor->getParameters()[0]->getValue(), saved);
}

TEST (AudioStart, AQuitBeforeTheDeviceOpenedKeepsTheSavedDevice)
{
    juce::PropertySet settings;
    settings.setValue ("audioSetup", savedSetup ("JACK", "system").get());
    const auto before = settings.getValue ("audioSetup");

    audioStart::keepSavedSetup (*audioStart::makeHolder (&settings));
    EXPECT_EQ (settings.getValue ("audioSetup"), before);

    // Why: a holder that goes with its settings writes the device it has,
    // none.
    audioStart::makeHolder (&settings);
    EXPECT_NE (settings.getValue ("audioSetup"), before);
}

// A driver that takes JUCE's JACK driver's name.
class NamedType : public juce::AudioIODeviceType
{
public:
    explicit NamedType (const juce::String& name) : juce::AudioIODeviceType (name) {}
    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return {}; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice*, bool) const override { return -1; }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override { return nullptr; }
};

TEST (AudioStart, TheProductsJackDriverIsTheOneNamedJack)
{
    for (const auto withOther : { false, true })
    {
        SCOPED_TRACE (withOther ? "in place of another JACK driver" : "alone");
        juce::AudioDeviceManager manager;
        manager.addAudioDeviceType (std::make_unique<NamedType> ("ALSA"));

        if (withOther)
            manager.addAudioDeviceType (std::make_unique<NamedType> ("JACK"));

        audioStart::addDeviceTypes (manager, "vx-test");

        juce::StringArray names;
        JackDeviceType* jack = nullptr;

        for (auto* type : manager.getAvailableDeviceTypes())
        {
            names.add (type->getTypeName());

            if (auto* own = dynamic_cast<JackDeviceType*> (type))
                jack = own;
        }

        EXPECT_EQ (names, juce::StringArray ({ "ALSA", "JACK" }));
        ASSERT_NE (jack, nullptr);
        // Scanning waits on the JACK server: not before the device opens.
        EXPECT_FALSE (jack->hasScanned());
    }
}

} // namespace
} // namespace norvek
