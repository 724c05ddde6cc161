#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// Why the standalone tuner hears nothing, as the muted-input warning says it.
namespace norvek::detail
{

struct InputSituation
{
    bool standalone = false;      // the bridge has a device manager
    int inputChannels = 0;        // the processor's main input channels
    bool muted = false;           // the holder feeds silence instead of the input
    bool deviceRunning = false;   // a device is open and playing
    bool anyActiveInput = false;  // the running device has an active input channel
    bool deviceStarting = false;  // the application has yet to open its device
};

// The situation now, from the standalone bridge. Message thread.
InputSituation currentInputSituation();

// "Input muted", "No input device" (none runs: not chosen, or gone since),
// "No audio input selected" (it runs with no input channel) or empty. A
// device still to be opened at start-up is no missing input. Any thread.
juce::String inputNotice (const InputSituation& situation);

// The warning shows a notice only while no audio settings card is open.
inline bool inputNoticeVisible (const juce::String& notice, int openCards)
{
    return notice.isNotEmpty() && openCards == 0;
}

} // namespace norvek::detail
