#pragma once

#include <algorithm>
#include <cmath>

namespace norvek
{

// The sample rates the engine works at: what real audio devices offer, from
// telephone-grade 8 kHz to 768 kHz. Rates outside it are taken as its nearest
// end (a rate far beyond it would overflow the engine's sample counts); a
// rate that is not a positive number is taken as 44.1 kHz.
struct SampleRateRange
{
    static constexpr double lowest = 8000.0;
    static constexpr double highest = 768000.0;
    static constexpr double fallback = 44100.0;

    static double limit (double rate) noexcept
    {
        if (! std::isfinite (rate) || rate <= 0.0)
            return fallback;

        return std::clamp (rate, lowest, highest);
    }
};

} // namespace norvek
