// Cost of the engine's two sides: one audio block through Tuner::process (its
// level measure and ring) and the gate, and one detection window (decimation,
// taking out the window's mean, and McLeod on 2048 samples), also just above
// the lowest pitch 192 kHz reads, where the detector decides its peak among
// lags that float rounding cannot tell apart.

#include "PitchAnalyzer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;

std::vector<float> sine (double hz, int n, float amplitude, double rate = kRate, double phase = 0.0)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (2.0 * M_PI * hz * i / rate + phase);
    return x;
}

// Exposes the analysis window so a benchmark can run one detection at will.
struct BenchEngine : norvek::tuner::PitchAnalyzer
{
    void loadWindow (const std::vector<float>& x)
    {
        std::copy (x.begin(), x.begin() + kRingSize, window.begin());
        windowReady.store (true);
    }
};

void audioBlock (benchmark::State& state)
{
    auto engine = std::make_unique<norvek::tuner::PitchAnalyzer>();
    engine->prepare (kRate, 512);
    const auto left = sine (440.0, 512 * 64, 0.3f);
    const auto right = sine (440.0, 512 * 64, 0.3f);

    size_t offset = 0;
    for (auto _ : state)
    {
        const float* channels[] = { left.data() + offset, right.data() + offset };
        engine->process (channels, 2, 512);
        engine->followNoise (512, engine->getBlockMeanSquare());
        offset = (offset + 512) % (left.size() - 512);
        // Let the ring hand over windows as it would with a worker running.
        engine->windowReady.store (false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (audioBlock)->Unit (benchmark::kMicrosecond);

void detectionWindow (benchmark::State& state)
{
    auto engine = std::make_unique<BenchEngine>();
    engine->prepare (kRate, 512);
    const auto tone = sine (110.0, norvek::Tuner::kRingSize, 0.3f);

    for (auto _ : state)
    {
        engine->loadWindow (tone);
        benchmark::DoNotOptimize (engine->analyseIfReady());
    }
}
BENCHMARK (detectionWindow)->Unit (benchmark::kMillisecond);

void detectionWindowNearLowestPitch (benchmark::State& state)
{
    constexpr double rate = 192000.0;
    auto engine = std::make_unique<BenchEngine>();
    engine->prepare (rate, 512);
    // Cut on a crest: the NSDF's short overlap stays within rounding of 1
    // over some dozens of lags.
    const auto tone = sine (47.5, norvek::Tuner::kRingSize, 0.3f, rate, 0.5 * M_PI);

    for (auto _ : state)
    {
        engine->loadWindow (tone);
        benchmark::DoNotOptimize (engine->analyseIfReady());
    }
}
BENCHMARK (detectionWindowNearLowestPitch)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
