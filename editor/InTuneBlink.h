#pragma once

namespace norvek::tuner
{

// When the LED meter flashes its in-tune signal: once the deviation has stayed
// inside the dead band for afterMs, a number of pulses; then none until the
// deviation leaves the wider re-arm band, the reading is lost, or rearmMs has
// passed since the blink started. A plain value with no drawing, allocation or
// threads; the meter owns it and ticks it on the message thread. Times are in
// milliseconds, deviations in cents.
struct InTuneBlink
{
    // Settings (the editor overwrites them every tick).
    float deadband = 1.5f;   // inside it (inclusive) the note is in tune
    float rearmCents = 4.0f; // beyond it (exclusive) a new blink is allowed
    float afterMs = 300.0f;  // time in tune before a blink starts
    float onMs = 70.0f;      // lit part of one pulse
    float offMs = 70.0f;     // dark part of one pulse
    int pulses = 2;          // pulses per blink
    float rearmMs = 0.0f;    // re-arm this long after a blink's start; 0 = never
    float side = 0.5f;       // brightness of the two blink LEDs
    int sideOffset = 4;      // their distance from the centre LED
    float glow = 0.25f;      // brightness factor of their neighbours

    // State.
    bool armed = true;          // a blink may start
    double inTuneMs = 0.0;      // time spent inside the dead band
    double blinkMs = -1.0;      // time since the running blink started; -1 = none running
    double sinceBlinkMs = -1.0; // time since the last blink started; -1 = none yet
    int blinkCount = 0;         // blinks started

    // Message thread: advances by dtMs (negative counts as 0) with the current
    // deviation; valid is false when there is no reading.
    void tick (float cents, bool valid, double dtMs) noexcept;

    // Message thread: armed, nothing in tune, no blink running or seen. The
    // settings and blinkCount stay.
    void reset() noexcept;

    // Any thread that owns the value: whether the blink LEDs are lit now.
    bool isLit() const noexcept;
};

} // namespace norvek::tuner
