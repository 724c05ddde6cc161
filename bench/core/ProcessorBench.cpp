// Cost of the tuner processor: one 512-sample stereo processBlock with the
// analysis worker running, and the worker's share of one core at 48 kHz while
// a tone plays in real time.

#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// Processors touch the user's preferences: keep them in a throw-away HOME.
struct Setup
{
    Setup()
    {
        home = juce::File::createTempFile ("vx-bench-home");
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }
    ~Setup() { home.deleteRecursively(); }

    juce::File home;
    juce::ScopedJuceInitialiser_GUI juceInit;
};

Setup& setup()
{
    static Setup s;
    return s;
}

juce::AudioBuffer<float> toneBlocks (int channels, int blocks)
{
    juce::AudioBuffer<float> tone (channels, blocks * kBlock);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (ch, i, 0.1f * (float) std::sin (2.0 * M_PI * 440.0 * i / kRate));
    return tone;
}

double cpuSeconds (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

void processBlockStereo512 (benchmark::State& state)
{
    setup();
    auto processor = std::make_unique<VX750Processor>();
    processor->prepareToPlay (kRate, kBlock);

    // Blocks of a steady tone; processBlock leaves an unmuted block as it is,
    // so every iteration sees the same input without timing a refill.
    const auto tone = toneBlocks (2, 1);
    juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), kBlock);
    buffer.clear();
    for (int ch = 0; ch < 2; ++ch)
        buffer.copyFrom (ch, 0, tone, ch, 0, kBlock);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        processor->processBlock (buffer, midi);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (processBlockStereo512)->Unit (benchmark::kMicrosecond);

// Plays a tone in real time for a few seconds; everything the process spends
// beyond the feeding thread is the worker's (JUCE's idle threads cost nothing).
void workerShare (benchmark::State& state)
{
    setup();

    for (auto _ : state)
    {
        auto processor = std::make_unique<VX750Processor>();
        processor->prepareToPlay (kRate, kBlock);

        const auto tone = toneBlocks (2, 64);
        juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), kBlock);
        juce::MidiBuffer midi;
        constexpr double seconds = 3.0;
        const int blocks = (int) (seconds * kRate / kBlock);

        const double process0 = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
        const double feeder0 = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
        auto next = std::chrono::steady_clock::now();

        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, tone, ch, (b % 64) * kBlock, kBlock);
            processor->processBlock (buffer, midi);
            next += std::chrono::microseconds ((long) (1.0e6 * kBlock / kRate));
            std::this_thread::sleep_until (next);
        }

        const double worker = (cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - process0)
                            - (cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - feeder0);
        state.counters["worker_core_percent"] = 100.0 * worker / (blocks * kBlock / kRate);
        state.SetIterationTime (blocks * kBlock / kRate);
    }
}
BENCHMARK (workerShare)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);
} // namespace

BENCHMARK_MAIN();
