#pragma once

#include "NeedleTimes.h"

namespace norvek::tuner
{

// The smoothed needle of the LED meter in needle mode: two cascaded one-pole
// stages with separate rise and fall times, a wrap into the neighbouring note
// past either end of the scale, and a fall to the bottom when the reading is
// lost. A plain value with no drawing, allocation or threads; the editor owns
// it and ticks it on the message thread.
struct MeterNeedle
{
    NeedleTimes times;   // refreshed by the editor every tick
    float rate = 60.0f;  // ticks per second
    float position = -50.0f; // the output: cents from the held note
    float stage1 = -50.0f;   // the first smoothing stage, cents
    int note = -1;       // the held MIDI note; -1 when none
    int wrap = 0;        // -1, 0 or +1: the wrap done by the latest tick
    bool valid = false;  // whether the latest tick had a reading

    // Message thread: one step toward target (cents from the held note), or
    // toward -50 with the idle time when valid is false; a target that is not
    // finite leaves the needle where it is. Returns position.
    float tick (float target, bool valid) noexcept;
};

} // namespace norvek::tuner
