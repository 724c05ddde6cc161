/*
 * Low-passes samples in place. setCutoff turns a frequency into targetG, processLowpass moves g
 * towards it and filters, and s1 and s2 carry the signal between calls. Call prepare, then
 * setCutoff: a new filter without a cutoff has g = 0 and puts out silence.
 */
#include "Svf.h"

#include "SampleRateRange.h"

#include <algorithm>
#include <cmath>

namespace norvek
{

namespace
{
    constexpr float kDamping = 1.41421356237f; // sqrt 2: Butterworth
    constexpr float kPi = 3.14159265358979f;

    // Tiny states become 0 (no denormals); so do infinite or NaN ones, which
    // one bad input sample would otherwise leave in the filter for good.
    inline float flushTiny (float v) noexcept { return std::abs (v) < 1e-20f || ! std::isfinite (v) ? 0.0f : v; }
}

void Svf::prepare (double sampleRate, int maxBlock, float smoothingMs) noexcept
{
    fs = (float) SampleRateRange::limit (sampleRate);
    block = std::max (1, maxBlock);
    rampSamples = std::max (0, (int) (smoothingMs * 0.001f * fs));
    hasCutoff = false;
    rampLeft = 0;
    gStep = 0.0f;
    reset();
}

float Svf::coefficientFor (float hz) const noexcept
{
    // The tangent grows without bound towards half the rate, so the cutoff stops just short of it.
    const float fc = std::clamp (hz, 10.0f, 0.49f * fs);
    return std::tan (kPi * fc / fs);
}

void Svf::setCutoff (float hz) noexcept
{
    targetG = coefficientFor (hz);

    if (! hasCutoff || rampSamples <= 0)
    {
        g = targetG;
        rampLeft = 0;
        hasCutoff = true;
        return;
    }

    // Starting from the current g means that a change during a ramp causes no jump.
    rampLeft = rampSamples;
    gStep = (targetG - g) / (float) rampSamples;
}

void Svf::processLowpass (float* samples, int count) noexcept
{
    // The coefficient moves once per chunk while a ramp is running.
    for (int offset = 0; offset < count; offset += block)
    {
        const int n = std::min (block, count - offset);
        float* x = samples + offset;

        if (rampLeft > 0)
        {
            // With 100 ramp samples left and chunks of 64, g moves 64 steps, then 36, and lands
            // exactly on targetG without rounding error.
            const int steps = std::min (n, rampLeft);
            rampLeft -= steps;
            g = rampLeft == 0 ? targetG : g + gStep * (float) steps;
        }

        const float a1 = 1.0f / (1.0f + g * (g + kDamping));
        const float a2 = g * a1;
        const float a3 = g * a2;

        for (int i = 0; i < n; ++i)
        {
            const float d = x[i] - s2;
            const float bp = a1 * s1 + a2 * d;
            const float lp = s2 + a2 * s1 + a3 * d;
            // Trapezoidal update: each state becomes twice the new output less its old value.
            s1 = flushTiny (2.0f * bp - s1);
            s2 = flushTiny (2.0f * lp - s2);
            x[i] = lp;
        }
    }
}

} // namespace norvek
