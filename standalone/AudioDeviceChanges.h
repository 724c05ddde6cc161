#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

// What the audio settings card asks of the device manager besides its rows:
// the count of cards alive, the smallest buffer size it enforces, and the
// summary of what the manager offers that decides when the card rebuilds.
namespace norvek
{

// The number of audio settings cards alive (an int, 0 at first). The
// muted-input warning hides while it is not 0. Message thread only.
juce::Value& audioSettingsOpen();

// Raises the buffer size of the open device to the first size it offers that
// is at least `minimum`. Nothing for a minimum of 0 or less, without an open
// device, when the size is already large enough or when no offered size is.
// Returns whether it asked the device. Message thread.
bool pinMinimumBufferSize (juce::AudioDeviceManager& deviceManager, int minimum);

namespace detail
{

// What the device manager offers, as one text: driver, device lists, the open
// device's name, channel names, sample rate and offered rates and sizes, and
// the MIDI devices. The current buffer size and the active channels are not
// part of it, so a change of those alone leaves it as it was. Message thread.
juce::String offeredSummary (juce::AudioDeviceManager& deviceManager);

// pinMinimumBufferSize at most once for each state of the device: a device
// that refuses the size sends a change, and trying again on that change would
// never end. A new device, rate, size or minimum gets one new try.
// Message thread; one per card.
class BufferSizePin
{
public:
    // Returns whether it asked the device.
    bool apply (juce::AudioDeviceManager& deviceManager, int minimum);

private:
    juce::String lastTried;
};

} // namespace detail
} // namespace norvek
