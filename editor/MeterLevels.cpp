/*
 * Turns a deviation, blink settings or a strobe phase into brightness, keeping no state between
 * calls. needleLevels fills a whole row, overlayBlink only raises entries of an existing row, and
 * frameMix splits one level into two sheet frames.
 */
#include "MeterLevels.h"

#include <algorithm>
#include <cmath>

namespace norvek::tuner::meter
{

Levels needleLevels (float value) noexcept
{
    Levels brightness {};

    // 5 cents per LED; halves round away from zero, so +2.5 cents lights LED
    // 11 fully and LED 10 as its neighbour.
    const auto x = value / 5.0f;
    const auto n = (int) std::round (x);
    const auto i = n < -10 ? 0 : std::min (n, 10) + 10;
    const auto f = x - (float) n;

    brightness[(size_t) i] = 1.0f - std::abs (f);

    const auto j = f > 0.0f ? i + 1 : i - 1;
    if (j >= 0 && j <= 20)
        brightness[(size_t) j] = std::abs (f);

    // The nearest LED holds at least 0.5, so the factor 6 takes it to the cap. At 6 cents x is
    // 1.2: LED 11 gets 3, LED 12 gets 1.2.
    for (auto& b : brightness)
        b = std::min (3.0f, 6.0f * b);

    return brightness;
}

void overlayBlink (Levels& levels, const InTuneBlink& blink) noexcept
{
    auto k = std::min (blink.sideOffset, 10);
    if (k < 2)
        k = 1;

    const auto side = 3.0f * std::clamp (blink.side, 0.0f, 1.0f);
    const auto glow = 3.0f * std::clamp (blink.side * blink.glow, 0.0f, 1.0f);

    auto raise = [&levels] (int index, float level)
    {
        auto& l = levels[(size_t) index];
        l = std::max (l, level);
    };

    raise (10 - k, side);
    raise (10 + k, side);
    raise (11 - k, glow);
    raise (9 + k, glow);

    // With k = 10 these outer neighbours would be indices -1 and 21, outside the array.
    if (k <= 9)
    {
        raise (9 - k, glow);
        raise (11 + k, glow);
    }
}

float strobeLevel (int position, float period, float phase, float curve) noexcept
{
    constexpr double twoPi = 6.283185307179586;
    const auto wave = std::cos (twoPi * ((double) position / std::max ((double) period, 1.0) - (double) phase));
    // The exponent stays above 0 because pow (0, 0) is 1, which would light the dark half of the
    // wave.
    return (float) (3.0 * std::pow (std::max (wave, 0.0), std::max ((double) curve, 0.1)));
}

std::optional<float> arrowOpacity (float cents, float deadband, float fadeCents) noexcept
{
    const auto a = std::abs (cents);
    if (a <= deadband)
        return 1.0f;

    const auto limit = std::max (fadeCents, deadband);
    if (a > limit)
        return std::nullopt;

    // A deviation between deadband and limit implies a positive divisor: 2.25 cents with 1.5 and 3
    // gives 0.575. NaN cents also gets here and ends as no arrow.
    const auto opacity = 1.0f - 0.85f * (a - deadband) / (limit - deadband);
    if (opacity > 0.0f)
        return opacity;

    return std::nullopt;
}

FrameMix frameMix (float level) noexcept
{
    if (! (level > 0.0f))
        return {};

    const auto v = std::min (level, 3.0f);
    const auto f = std::floor (v);
    const auto base = (int) f;
    return { base, base <= 2 && v - f > 0.0f ? v - f : 0.0f };
}

} // namespace norvek::tuner::meter
