#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using norvek::Tuner;
using norvek::test::ProbeAnalyzer;

namespace
{
constexpr double kPi = 3.141592653589793238462643383;

std::vector<float> noiseWindow (uint32_t seed)
{
    norvek::test::Noise noise (seed);
    std::vector<float> w ((size_t) Tuner::kRingSize);
    for (auto& x : w)
        x = 0.3f * noise.next() + 0.05f; // a little DC, so the edges matter
    return w;
}

// The decimation written out directly: each output sums its 63 products in
// increasing tap order in single precision, repeating the window's edge
// samples beyond its ends.
std::vector<float> directDecimation (const std::vector<float>& w)
{
    const auto& taps = Tuner::halfBand();
    std::vector<float> d ((size_t) Tuner::kDecimatedSize);
    for (int i = 0; i < Tuner::kDecimatedSize; ++i)
    {
        float acc = 0.0f;
        for (int k = 0; k < Tuner::kHalfBandTaps; ++k)
            acc += taps[(size_t) k] * w[(size_t) std::clamp (2 * i + k - 31, 0, Tuner::kRingSize - 1)];
        d[(size_t) i] = acc;
    }
    return d;
}
} // namespace

TEST (HalfBandTaps, PassTheTunersRangeAndStopWhatWouldAlias)
{
    // The filter's own response, from its taps: flat through the band the
    // decimated signal keeps, half gain at its cutoff (a sixth of the input
    // rate) and deep attenuation from the decimated Nyquist frequency (a
    // quarter of the input rate) up, so nothing folds back onto a note.
    const auto& taps = Tuner::halfBand();
    const auto gain = [&taps] (double cyclesPerSample)
    {
        double re = 0.0, im = 0.0;
        for (int i = 0; i < Tuner::kHalfBandTaps; ++i)
        {
            re += taps[(size_t) i] * std::cos (2.0 * kPi * cyclesPerSample * i);
            im -= taps[(size_t) i] * std::sin (2.0 * kPi * cyclesPerSample * i);
        }
        return std::sqrt (re * re + im * im);
    };

    EXPECT_NEAR (gain (0.0), 1.0, 1e-6);
    double worstPass = 0.0, worstStop = 0.0;
    for (double f = 0.0; f <= 0.1; f += 0.0005)
        worstPass = std::max (worstPass, std::abs (20.0 * std::log10 (gain (f))));
    for (double f = 0.25; f <= 0.5; f += 0.0005)
        worstStop = std::max (worstStop, gain (f));

    EXPECT_LT (worstPass, 0.01) << "dB of ripple up to a tenth of the rate";
    EXPECT_NEAR (gain (1.0 / 6.0), 0.5, 0.01);
    EXPECT_LT (20.0 * std::log10 (worstStop), -70.0);
}

TEST (HalfBandTaps, HaveTheQuotedShape)
{
    const auto& t = Tuner::halfBand();

    EXPECT_NEAR (t[31], 0.333327f, 1e-6f);
    const struct { int distance; float value; } quoted[] = { { 1, 0.274501f }, { 2, 0.135525f }, { 4, -0.064408f }, { 5, -0.049591f } };
    for (const auto& q : quoted)
    {
        EXPECT_NEAR (t[(size_t) (31 + q.distance)], q.value, 1e-6f) << "distance " << q.distance;
        EXPECT_EQ (t[(size_t) (31 - q.distance)], t[(size_t) (31 + q.distance)]) << "distance " << q.distance;
    }

    for (int i = 0; i < 63; ++i)
        EXPECT_EQ (t[(size_t) i], t[(size_t) (62 - i)]) << "tap " << i;

    for (int distance = 3; distance <= 31; distance += 3)
        EXPECT_LT (std::abs (t[(size_t) (31 + distance)]), 1e-16f) << "distance " << distance;
    EXPECT_LT (std::abs (t[0]), 1e-16f);
    EXPECT_LT (std::abs (t[62]), 1e-16f);

    double sum = 0.0;
    for (auto tap : t)
        sum += tap;
    EXPECT_NEAR (sum, 1.0, 1e-6);
}

TEST (Decimation, MatchesTheDirectSumExactly)
{
    ProbeAnalyzer engine;
    engine.prepare (48000.0, 512);

    for (const uint32_t seed : { 1u, 2u, 3u })
    {
        const auto w = noiseWindow (seed);
        engine.loadWindow (w);
        engine.analyse();

        const auto expected = directDecimation (w);
        const float* d = engine.decimatedWindow();
        int mismatches = 0;
        for (int i = 0; i < Tuner::kDecimatedSize; ++i)
            mismatches += d[i] != expected[(size_t) i] ? 1 : 0;
        EXPECT_EQ (mismatches, 0) << "seed " << seed;
    }
}

TEST (Decimation, EdgesRepeatTheWindowsEndSamples)
{
    // A constant window passes at unity gain right up to both ends; padding
    // with zeroes would halve the first and last outputs.
    ProbeAnalyzer engine;
    engine.prepare (48000.0, 512);
    engine.loadWindow (std::vector<float> ((size_t) Tuner::kRingSize, 1.0f));
    engine.analyse();

    const float* d = engine.decimatedWindow();
    for (int i : { 0, 1, 15, 16, 1024, 2031, 2032, 2033, 2046, 2047 })
        EXPECT_NEAR (d[i], 1.0f, 2e-6f) << "at " << i;

    // A step at the very start shows the repeated first sample.
    std::vector<float> step ((size_t) Tuner::kRingSize, 0.0f);
    step[0] = 1.0f;
    engine.loadWindow (step);
    engine.analyse();

    const auto& taps = Tuner::halfBand();
    float firstHalf = 0.0f;
    for (int k = 0; k <= 31; ++k)
        firstHalf += taps[(size_t) k];
    EXPECT_FLOAT_EQ (engine.decimatedWindow()[0], firstHalf);
}

TEST (Decimation, WithoutHalfBandTakesEveryOtherSample)
{
    ProbeAnalyzer engine;
    engine.prepare (48000.0, 512);

    norvek::tuner::DetectorConfig config;
    config.halfBand = false;
    engine.publishSettings (config);

    const auto w = noiseWindow (7);
    engine.loadWindow (w);
    engine.analyse();

    const float* d = engine.decimatedWindow();
    for (int i = 0; i < Tuner::kDecimatedSize; ++i)
        ASSERT_EQ (d[i], w[(size_t) (2 * i)]) << "at " << i;
}
