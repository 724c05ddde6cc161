#include "TuningConstants.h"

#include "ResponseRange.h"

#include <algorithm>
#include <cmath>

namespace norvek::tuner
{

namespace
{
    // The harmonic blend of a time at the low note end and one at the high
    // end, t of the way up; every constant counts as at least 1 ms.
    double blendMs (double lowMs, double highMs, double t) noexcept
    {
        return 1.0 / ((1.0 - t) / std::max (lowMs, 1.0) + t / std::max (highMs, 1.0));
    }

    struct TimeSet
    {
        float relaxedLow, relaxedHigh, centreLow, centreHigh, fastLow, fastHigh;
    };

    double seconds (const TimeSet& set, double r, double t, bool needleMode) noexcept
    {
        const auto a = std::log2 (blendMs (set.relaxedLow, set.relaxedHigh, t));
        const auto c = std::log2 (blendMs (set.centreLow, set.centreHigh, t));
        double logMs;

        if (needleMode && r > 0.5)
        {
            const auto f = std::log2 (blendMs (set.fastLow, set.fastHigh, t));
            const auto s = 2.0 * r - 1.0;
            const auto d1 = c - a;
            const auto d2 = f - c;

            // A curve through centre and fast that keeps the relaxed-to-centre
            // slope at the centre, when that cannot overshoot the fast end.
            if (d1 <= 0.0 && 2.0 * d2 - d1 <= 0.0)
                logMs = c + s * d1 + s * s * (d2 - d1);
            else
                logMs = c + s * d2;
        }
        else
        {
            logMs = a + 2.0 * r * (c - a);
        }

        return std::exp2 (logMs) / 1000.0;
    }
} // namespace

float TuningConstants::notePosition (float frequency, int lowNote, int highNote) noexcept
{
    if (! (frequency > 0.0f) || lowNote >= highNote)
        return 0.0f;

    const auto note = 12.0 * std::log2 ((double) frequency / 440.0) + 69.0;
    return (float) std::clamp ((note - lowNote) / (double) (highNote - lowNote), 0.0, 1.0);
}

NeedleTimes TuningConstants::needleTimes (float response, float frequency, bool needleMode) const noexcept
{
    // std::clamp would pass a NaN on, and every time after it.
    const auto r = std::isfinite (response) ? std::clamp ((double) response, 0.0, 1.0) : (double) kResponseDefault;
    const auto t = (double) notePosition (frequency, responseLowNote(), responseHighNote());

    const TimeSet rise { devRiseRelaxedLowMs, devRiseRelaxedHighMs, devRiseCentreLowMs,
                         devRiseCentreHighMs, devRiseFastLowMs, devRiseFastHighMs };
    const TimeSet fall { devFallRelaxedLowMs, devFallRelaxedHighMs, devFallCentreLowMs,
                         devFallCentreHighMs, devFallFastLowMs, devFallFastHighMs };

    NeedleTimes times;
    times.riseTime = (float) seconds (rise, r, t, needleMode);
    times.fallTime = (float) seconds (fall, r, t, needleMode);
    times.idleTime = devIdleMs / 1000.0f;
    times.riseSluggishness = devNeedleRiseSluggishness;
    times.fallSluggishness = devNeedleSluggishness;
    times.newNoteStepCents = devNewNoteStepCents;
    return times;
}

} // namespace norvek::tuner
