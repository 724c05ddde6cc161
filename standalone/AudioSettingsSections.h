#pragma once

#include "AudioSettingsCard.h"
#include "ChannelList.h"
#include "SettingsSpec.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>
#include <vector>

namespace norvek
{

// The audio settings card's sections: Device (driver, devices, the driver's
// control panel), Channels (channel lists, MIDI, mute input) and Performance
// (sample rate, buffer size), ordered as the layout asks. The rows read the
// device manager when asked and hand every change to it at once. Message
// thread only; the device manager must outlive the rows built.
class AudioSettingsSections
{
public:
    // showError shows the reason a setup was refused.
    AudioSettingsSections (juce::AudioDeviceManager& deviceManager, AudioSettingsOptions options,
                           std::function<void (const juce::String&)> showError);

    // The sections for the device as it is now; the channel lists are
    // measured with look.
    std::vector<SettingsSection> build (juce::LookAndFeel& look);

private:
    SettingsSection deviceSection();
    SettingsSection channelSection (juce::LookAndFeel& look);
    SettingsSection performanceSection();
    SettingsSwitch midiInputRow();
    SettingsSwitch midiOutputRow();
    std::unique_ptr<ChannelList> channelList (bool inputs);
    float fittedListHeight (bool inputShown, bool outputShown, juce::LookAndFeel& look) const;
    void addControlPanel (SettingsSection& section);
    void apply (juce::AudioDeviceManager::AudioDeviceSetup setup);

    juce::AudioDeviceManager& deviceManager;
    int inputChannels, outputChannels;
    bool showMidiInput, showMidiOutput, showMuteInput;
    juce::Value muteInput;
    int minimumBufferSize;
    juce::Value midiInputs;
    AudioSettingsLayout layout;
    std::function<void (const juce::String&)> showError;

    JUCE_DECLARE_NON_COPYABLE (AudioSettingsSections)
};

} // namespace norvek
