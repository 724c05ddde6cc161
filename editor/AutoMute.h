#pragma once

#include <atomic>

namespace norvek::tuner
{

// One editor's hold on the processor's automatic mute ("Mute On Open"): it
// engages only inside a plug-in host with the preference on and "mute" off,
// and releases only a mute it engaged itself, so an editor never clears a
// mute that someone else set.
//
// Message thread only. The flag belongs to the processor, which outlives the
// editor that holds this; the audio thread reads it, and it is written here
// only by atomic exchange.
class AutoMute
{
public:
    explicit AutoMute (std::atomic<bool>& processorFlag) noexcept : flag (processorFlag) {}

    // Whether the automatic mute applies at all: the preference is on and
    // there is no standalone audio device (that is, inside a plug-in host).
    static bool applies (bool muteWhileOpen, bool standalone) noexcept { return muteWhileOpen && ! standalone; }

    // Sets the processor's flag when it applies and "mute" is below 0.5;
    // otherwise nothing.
    void engage (bool doesApply, float rawMute) noexcept
    {
        if (! doesApply || rawMute >= 0.5f)
            return;

        flag.exchange (true);
        engaged = true;
    }

    // Clears the processor's flag when this engaged it; otherwise nothing.
    void release() noexcept
    {
        if (! engaged)
            return;

        engaged = false;
        flag.exchange (false);
    }

    bool isEngaged() const noexcept { return engaged; }

private:
    std::atomic<bool>& flag;
    bool engaged = false;
};

} // namespace norvek::tuner
