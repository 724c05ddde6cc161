#include "InTuneBlink.h"

#include <algorithm>
#include <cmath>

namespace norvek::tuner
{

namespace
{
    // Tick lengths like 1000 / 60 ms add up with rounding errors; a boundary
    // reached within this counts as reached.
    constexpr double kSlack = 0.000001;
}

void InTuneBlink::tick (float cents, bool valid, double dtMs) noexcept
{
    const auto dt = std::max (dtMs, 0.0);

    if (blinkMs >= 0.0)
    {
        blinkMs += dt;

        if (blinkMs >= ((double) onMs + (double) offMs) * pulses - kSlack)
            blinkMs = -1.0;
    }

    if (sinceBlinkMs >= 0.0)
        sinceBlinkMs += dt;

    if (! armed && rearmMs > 0.0f && sinceBlinkMs >= (double) rearmMs - kSlack)
        armed = true;

    if (! valid)
    {
        // A running blink finishes its pulses; only the next one is re-armed.
        armed = true;
        inTuneMs = 0.0;
        return;
    }

    const auto a = std::abs (cents);

    if (a > rearmCents)
        armed = true;

    if (a > deadband)
    {
        inTuneMs = 0.0;
        return;
    }

    inTuneMs += dt;

    if (armed && blinkMs < 0.0 && inTuneMs >= (double) afterMs - kSlack)
    {
        armed = false;
        blinkMs = 0.0;
        sinceBlinkMs = 0.0;
        ++blinkCount;
    }
}

void InTuneBlink::reset() noexcept
{
    armed = true;
    inTuneMs = 0.0;
    blinkMs = -1.0;
    sinceBlinkMs = -1.0;
}

bool InTuneBlink::isLit() const noexcept
{
    if (blinkMs < 0.0)
        return false;

    const auto period = (double) onMs + (double) offMs;
    return period <= 0.0 || (double) onMs > std::fmod (blinkMs + kSlack, period);
}

} // namespace norvek::tuner
