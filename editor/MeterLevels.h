#pragma once

#include "InTuneBlink.h"

#include <array>
#include <optional>

// The brightness the LED meter gives each LED, as pure functions of what it
// shows. A level runs from 0 (off) to 3 (fully lit); a fraction cross-fades
// into the next brighter frame. Any thread.
namespace norvek::tuner::meter
{

using Levels = std::array<float, 21>;

// Needle mode: levels by LED index for a needle at value cents. The LED
// nearest the value is fully lit; its neighbour toward the value reaches full
// brightness half-way between the two.
Levels needleLevels (float value) noexcept;

// The in-tune blink's pair of LEDs symmetric about the centre, and their
// dimmer neighbours, raised to the blink's brightness; call it only while the
// blink is lit.
void overlayBlink (Levels& levels, const InTuneBlink& blink) noexcept;

// Strobe mode: the level of the LED at table position p for a band of the
// given period (in LEDs), phase (in periods) and curve (the power that
// narrows the band).
float strobeLevel (int position, float period, float phase, float curve) noexcept;

// The lit in-tune arrow's opacity at a deviation of cents: full inside the
// dead band, fading linearly to 0.15 at fadeCents, none beyond it.
std::optional<float> arrowOpacity (float cents, float deadband, float fadeCents) noexcept;

// A cross-faded level as frames of an LED sheet: the base frame drawn
// opaque, and the next frame over it at overOpacity (0 when none).
struct FrameMix
{
    int base = 0;
    float overOpacity = 0.0f;
};

FrameMix frameMix (float level) noexcept;

} // namespace norvek::tuner::meter
