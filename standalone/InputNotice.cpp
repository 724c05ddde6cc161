/*
 * Splits the explanation of a silent input into a snapshot of live state and a mapping from that
 * snapshot to text. The checks in inputNotice run in order of precedence, so one reason at most is
 * given.
 */
#include "InputNotice.h"

#include "StandaloneBridge.h"

namespace norvek::detail
{

InputSituation currentInputSituation()
{
    auto& bridge = StandaloneBridge::get();
    InputSituation situation;

    // The defaults stand here: standalone stays false, which inputNotice answers with empty text.
    if (bridge.deviceManager == nullptr)
        return situation;

    situation.standalone = true;
    situation.inputChannels = bridge.inputChannels;
    situation.muted = (bool) bridge.muteInput.getValue();
    situation.deviceStarting = bridge.audioStarting;

    // A device that its driver closed or stopped (a JACK server that went
    // away, an interface unplugged) counts as no device.
    if (auto* device = bridge.deviceManager->getCurrentAudioDevice();
        device != nullptr && device->isOpen() && device->isPlaying())
    {
        situation.deviceRunning = true;
        situation.anyActiveInput = ! device->getActiveInputChannels().isZero();
    }

    return situation;
}

juce::String inputNotice (const InputSituation& situation)
{
    if (! situation.standalone || situation.inputChannels <= 0)
        return {};

    if (situation.muted)
        return "Input muted";

    if (situation.deviceStarting)
        return {};

    // Must precede the channel check: anyActiveInput is also false when no device runs, and would
    // be reported as an unselected input.
    if (! situation.deviceRunning)
        return "No input device";

    if (! situation.anyActiveInput)
        return "No audio input selected";

    return {};
}

} // namespace norvek::detail

