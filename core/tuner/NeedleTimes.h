#pragma once

namespace norvek::tuner
{

// The needle's smoothing times for one display tick: computed by the tuner
// state from the "response" parameter and the note, read by the needle.
// A plain value; whoever holds it owns it.
struct NeedleTimes
{
    float riseTime = 0.11f;        // seconds
    float fallTime = 0.35f;        // seconds
    float idleTime = 0.25f;        // seconds: the fall to the bottom once the reading is lost
    float riseSluggishness = 0.0f; // 0..1: 0 one stage, 1 two stages of half the time
    float fallSluggishness = 0.0f; // 0..1
    float newNoteStepCents = 15.0f; // a jump larger than this is a new note, not a slide
};

} // namespace norvek::tuner
