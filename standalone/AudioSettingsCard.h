#pragma once

#include "AudioDeviceChanges.h"
#include "InputLevelMeter.h"
#include "SettingsCard.h"
#include "ShowAudioSettings.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// The standalone application's audio settings card: driver, devices,
// channels, sample rate and buffer size of the application's device manager,
// a test tone and an input meter. Every change goes to the device manager at
// once; the card stores nothing itself.
namespace norvek
{

struct AudioSettingsLayout
{
    bool performanceUnderDevice = false; // Performance under Device, Channels in the next column
    bool singleColumn = false;           // all sections in one column
    float channelListHeight = 120.0f;
    float channelListWidth = 330.0f;     // minimum column width of the channel lists
    SettingsCardMetrics metrics;
};

// The default layout, filled on first use. Message thread.
const AudioSettingsLayout& audioSettingsLayout();

struct AudioSettingsOptions
{
    AudioSettingsOptions();

    int inputChannels = 2;       // 0 hides the input lists, the "Input" row and the meter
    int outputChannels = 2;      // 0 hides the output lists and the "Output" row
    bool showMidiInput = false;
    bool showMidiOutput = false;
    bool showMuteInput = false;
    juce::Value muteInput;       // what the "Mute input" row and the meter follow
    int minimumBufferSize = 0;   // 0: none
    juce::Value midiInputs;      // "all", "none" or "chosen"
    AudioSettingsLayout layout;
};

// Opens a card for deviceManager over parent; owned by its overlay. Null when
// parent is null. Message thread.
class AudioSettingsCard;
AudioSettingsCard* showAudioSettings (juce::Component* parent, juce::AudioDeviceManager& deviceManager,
                                      AudioSettingsOptions options);

class AudioSettingsSections;

// The card. Counts itself in audioSettingsOpen() while it lives. Message
// thread only; the device manager must outlive it.
class AudioSettingsCard : public SettingsCard, private juce::ChangeListener
{
public:
    AudioSettingsCard (juce::AudioDeviceManager& deviceManager, AudioSettingsOptions options);
    ~AudioSettingsCard() override;

    // Title, "Test" footer action and the tip resolver (tips are the texts).
    static SettingsSpec spec (juce::AudioDeviceManager& deviceManager);

    InputLevelMeter* getMeter() const noexcept { return meter.get(); }

    // How often the rows were rebuilt (for tests).
    int rebuildCount() const noexcept { return rebuilds; }

    void parentHierarchyChanged() override;
    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void rebuild();
    juce::String offered() const;

    juce::AudioDeviceManager& deviceManager;
    int inputChannels;
    bool showMuteInput;
    juce::Value muteInput;
    int minimumBufferSize;
    bool singleColumn;
    std::unique_ptr<AudioSettingsSections> sections;
    juce::String offeredSummary;
    std::unique_ptr<InputLevelMeter> meter;
    detail::BufferSizePin bufferPin;
    int rebuilds = 0;

    JUCE_DECLARE_NON_COPYABLE (AudioSettingsCard)
};

} // namespace norvek
