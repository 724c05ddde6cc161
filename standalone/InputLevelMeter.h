#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace norvek
{

// A bar of 16 segments labelled "Input" showing the level the device manager
// measures on the device input, 30 times a second. Holding the device
// manager's input level getter switches that measurement on. Shows nothing
// while the mute value is true, or while no device is open and playing (the
// level keeps its last value when the callbacks stop). Takes no clicks.
//
// Message thread only (JUCE writes the level on the audio thread). The device
// manager must outlive the meter; the meter refers to the mute value it is
// given.
class InputLevelMeter : public juce::Component, private juce::Timer
{
public:
    static constexpr int segmentCount = 16;

    InputLevelMeter (juce::AudioDeviceManager& deviceManager, juce::Value muteValue);
    ~InputLevelMeter() override;

    InputLevelMeter (const InputLevelMeter&) = delete;
    InputLevelMeter& operator= (const InputLevelMeter&) = delete;

    // Segments lit for a linear level: none at -60 dB or below, 0, negative or
    // NaN; all 16 at 0 dB and above; each segment covers 3.75 dB. Any thread.
    static int segmentsFor (double level);

    // Segments lit at the last tick.
    int litSegments() const noexcept { return lit; }

    // The theme font at 14 x the kit look's scale, else a plain 14.
    juce::Font font() const;

    // One tick: reads the level and repaints when the lit count changed.
    void tick();

    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;

    juce::AudioDeviceManager& devices;
    juce::AudioDeviceManager::LevelMeter::Ptr levelGetter;
    juce::Value muted;
    int lit = 0;
};

} // namespace norvek
