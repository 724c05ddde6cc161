#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

namespace norvek
{

// What the standalone application tells the kit and the product about
// itself. Empty inside a plug-in host. Filled by the standalone main window
// before it creates the editor; its destructor clears deviceManager. Reached
// only through get(). Message thread only.
struct StandaloneBridge
{
    // The single instance, created on first use, destroyed at exit.
    static StandaloneBridge& get();

    juce::AudioDeviceManager* deviceManager = nullptr; // not owned; null in a host and after the window goes
    juce::Value muteInput;                             // refers to the holder's "shouldMuteInput"
    int inputChannels = 0;
    int outputChannels = 0;
    bool producesMidi = false;
    bool acceptsMidi = false;
    bool offerMuteInput = false;
    int minimumBufferSize = 0;                // 0: no minimum
    bool audioStarting = false;               // the device opens after the window's first frame: until then none is open
    juce::Value midiInputs { juce::var ("all") }; // "all", "none" or "chosen"

    StandaloneBridge (const StandaloneBridge&) = delete;
    StandaloneBridge& operator= (const StandaloneBridge&) = delete;

private:
    StandaloneBridge() = default;
};

} // namespace norvek
