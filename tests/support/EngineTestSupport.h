#pragma once

// Shared helpers for the pitch engine's tests: signal makers and a probe that
// opens the engine's protected state to the tests without widening its API.

#include "PitchAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace norvek::test
{

constexpr double kTwoPi = 6.283185307179586476925286766559;

inline std::vector<float> sine (double hz, double rate, int count, float amplitude = 0.5f, double phase = 0.0,
                                int64_t firstSample = 0)
{
    std::vector<float> x ((size_t) count);
    for (int i = 0; i < count; ++i)
        x[(size_t) i] = (float) (amplitude * std::sin (kTwoPi * hz * (double) (firstSample + i) / rate + phase));
    return x;
}

inline double centsBetween (double f, double reference)
{
    return 1200.0 * std::log2 (f / reference);
}

inline double detune (double hz, double cents)
{
    return hz * std::pow (2.0, cents / 1200.0);
}

// Deterministic white noise in [-1, 1).
class Noise
{
public:
    explicit Noise (uint32_t seed = 12345u) : state (seed) {}

    float next()
    {
        state = state * 1664525u + 1013904223u;
        return (float) (state >> 8) / 8388608.0f - 1.0f;
    }

private:
    uint32_t state;
};

// The analyser with its protected state reachable, so that a test can hand it
// a window directly (the audio side's job) or look at the ring.
class ProbeAnalyzer : public tuner::PitchAnalyzer
{
public:
    using Tuner::filled;
    using Tuner::newSamples;
    using Tuner::samplesSinceDetection;
    using Tuner::tracker;

    // Hands over a window as the audio side would after `fresh` new samples.
    void loadWindow (const std::vector<float>& samples, int fresh = 1024)
    {
        std::fill (window.begin(), window.end(), 0.0f);
        std::copy_n (samples.begin(), std::min (samples.size(), window.size()), window.begin());
        windowNewSamples.store (fresh, std::memory_order_relaxed);
        windowReady.store (true, std::memory_order_release);
    }

    // One analysis step on a window of a steady sine at the prepared rate.
    tuner::PitchReading stepWithSine (double hz, int fresh = 1024)
    {
        loadWindow (sine (hz, getPreparedRate(), kRingSize), fresh);
        analyse();
        return reading.read();
    }

    // One analysis step on a window of silence.
    tuner::PitchReading stepWithSilence (int fresh = 1024)
    {
        loadWindow (std::vector<float> ((size_t) kRingSize, 0.0f), fresh);
        analyse();
        return reading.read();
    }

    void feedMono (const float* x, int count) { process (&x, 1, count); }

    void feedMono (const std::vector<float>& x) { feedMono (x.data(), (int) x.size()); }

    // A block of silence; the gate drops it unless followNoise has opened it.
    void feedSilence (int count)
    {
        const std::vector<float> zeros ((size_t) count, 0.0f);
        feedMono (zeros);
    }

    void publishSettings (const tuner::DetectorConfig& config)
    {
        detectorConfig.publish (config);
        analyse();
    }
};

} // namespace norvek::test
