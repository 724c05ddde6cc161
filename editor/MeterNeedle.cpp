#include "MeterNeedle.h"

#include <algorithm>
#include <cmath>

namespace norvek::tuner
{

namespace
{
    // Smoothing factor of one tick; time constants below 1 ms count as 1 ms.
    float decay (float seconds, float rate) noexcept
    {
        // Written so that a NaN time counts as the shortest too.
        return std::exp (-1.0f / ((seconds > 0.001f ? seconds : 0.001f) * rate));
    }
}

float MeterNeedle::tick (float target, bool hasReading) noexcept
{
    wrap = 0;
    valid = hasReading;

    if (! hasReading)
    {
        // The editor clears the held note; here the needle only sinks.
        const auto k = decay (times.idleTime, rate);
        position += (-50.0f - position) * (1.0f - k);
        stage1 = position;
        return position;
    }

    // A target that is not finite holds the needle where it is: once in the
    // stages it would stay there for good.
    if (! std::isfinite (target))
        return position;

    const auto sr = std::clamp (times.riseSluggishness, 0.0f, 1.0f);
    const auto sf = std::clamp (times.fallSluggishness, 0.0f, 1.0f);

    const auto tau1 = target > stage1 ? (1.0f - 0.5f * sr) * times.riseTime
                                      : (1.0f - 0.5f * sf) * times.fallTime;
    stage1 += (target - stage1) * (1.0f - decay (tau1, rate));

    // Sluggishness moves part of the time into a second stage, so the needle
    // starts gently instead of jumping.
    const auto tau2 = stage1 > position ? 0.5f * sr * times.riseTime
                                        : 0.5f * sf * times.fallTime;
    if (tau2 <= 0.0f)
        position = stage1;
    else
        position += (stage1 - position) * (1.0f - decay (tau2, rate));

    if (note >= 0)
    {
        wrap = position > 50.5f ? 1 : (position < -50.5f ? -1 : 0);

        if (wrap != 0)
        {
            position -= 100.0f * (float) wrap;
            stage1 -= 100.0f * (float) wrap;
            note += wrap;
        }
    }

    return position;
}

} // namespace norvek::tuner
