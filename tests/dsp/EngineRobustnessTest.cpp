// The engine against what a host or a damaged signal can hand it: a second
// prepare while the gate is open, sample rates no device runs at, and
// infinite samples in the tracker's input.

#include "EngineTestSupport.h"
#include "PitchTracker.h"
#include "SampleRateRange.h"
#include "Svf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using norvek::test::ProbeAnalyzer;

// Feeds blocks of a loud sine through the audio side, as the processor does,
// until the gate has opened.
void openGate (ProbeAnalyzer& engine, double rate)
{
    const auto tone = norvek::test::sine (220.0, rate, 512);
    for (int block = 0; block < 50 && ! engine.isGateOpen(); ++block)
    {
        engine.feedMono (tone);
        engine.followNoise (512, 0.125f);
    }
}

TEST (EngineReprepare, LeavesTheGateClosedWithItsThreshold)
{
    ProbeAnalyzer engine;
    engine.prepare (48000.0, 512);
    openGate (engine, 48000.0);
    ASSERT_TRUE (engine.isGateOpen());
    ASSERT_EQ (engine.getPeakThreshold(), 0.0f);

    for (const double rate : { 48000.0, 44100.0 })
    {
        engine.prepare (rate, 512);
        EXPECT_FALSE (engine.isGateOpen());
        EXPECT_FLOAT_EQ (engine.getPeakThreshold(), std::pow (10.0f, -72.0f / 20.0f));

        // As in a new engine, a block under -72 dBFS is dropped until the
        // gate has run: the ring is neither fed nor restarted.
        const auto restarts = engine.restartCount.load();
        const auto gatedBefore = engine.gatedSamples.load();
        engine.feedMono (norvek::test::sine (220.0, rate, 512, 1.0e-5f));
        EXPECT_TRUE (engine.isGated());
        EXPECT_EQ (engine.restartCount.load(), restarts);
        EXPECT_EQ (engine.gatedSamples.load(), gatedBefore + 512);
        EXPECT_EQ (engine.filled, 0);

        // The gate then opens as it would the first time.
        engine.followNoise (512, 0.0f);
        openGate (engine, rate);
        EXPECT_TRUE (engine.isGateOpen());
    }
}

struct RateCase
{
    const char* name;
    double given;
    double used;
};

void PrintTo (const RateCase& c, std::ostream* os) { *os << c.name; }

class EngineSampleRate : public ::testing::TestWithParam<RateCase>
{
};

// Every count the engine derives from the rate stays in range, and a note
// held at such a rate still runs out (run under UBSan, a float-to-int
// overflow anywhere here stops the test).
TEST_P (EngineSampleRate, IsLimitedToWhatDevicesRun)
{
    const auto c = GetParam();
    ProbeAnalyzer engine;
    engine.prepare (c.given, 512);

    EXPECT_EQ (engine.getPreparedRate(), c.used);
    EXPECT_EQ (engine.sampleRate.load(), (float) c.used);
    EXPECT_EQ (engine.holdSamples.load(), (int32_t) (0.7f * (float) c.used));
    EXPECT_GT (engine.holdSamples.load(), 0);
    EXPECT_GE (engine.getSlotLength(), 1);

    // Both detectors run a window at that rate.
    for (const int mode : { 0, 1 })
    {
        norvek::tuner::DetectorConfig config;
        config.mode = mode;
        engine.publishSettings (config);
        engine.stepWithSine (440.0);
        EXPECT_TRUE (std::isfinite (engine.lastEstimateHz()));
    }

    // The gate side too, including a long block.
    const std::vector<float> block (4096, 0.25f);
    engine.feedMono (block);
    engine.followNoise (4096, 0.0625f);

    // A held note runs out once the hold has passed in gated samples.
    engine.heldPitchHz.store (440.0f);
    engine.gatedSamples.store (0);
    engine.samplesSinceDetection.store (0);
    EXPECT_FALSE (engine.holdExpired());
    engine.gatedSamples.store (engine.holdSamples.load());
    EXPECT_TRUE (engine.holdExpired());
}

INSTANTIATE_TEST_SUITE_P (
    Rates, EngineSampleRate,
    ::testing::Values (RateCase { "ThreeGigahertz", 3.0e9, 768000.0 }, RateCase { "FiveTerahertz", 5.0e12, 768000.0 },
                       RateCase { "LargestDouble", std::numeric_limits<double>::max(), 768000.0 },
                       RateCase { "Highest", 768000.0, 768000.0 }, RateCase { "Lowest", 8000.0, 8000.0 },
                       RateCase { "OneHertz", 1.0, 8000.0 }, RateCase { "Tiny", 1.0e-300, 8000.0 },
                       RateCase { "Zero", 0.0, 44100.0 }, RateCase { "Negative", -48000.0, 44100.0 },
                       RateCase { "NaN", std::numeric_limits<double>::quiet_NaN(), 44100.0 },
                       RateCase { "Infinite", std::numeric_limits<double>::infinity(), 44100.0 }),
    [] (const auto& test) { return std::string (test.param.name); });

TEST (EngineSampleRate, TheTrackerAndTheFilterLimitItToo)
{
    for (const double rate : { 3.0e9, 1.0e15, std::numeric_limits<double>::max() })
    {
        norvek::PitchTracker tracker;
        tracker.prepare (rate, 4096, 38.0f, 1500.0f, 5.0f);
        ASSERT_TRUE (tracker.isPrepared());
        const auto x = norvek::test::sine (440.0, norvek::SampleRateRange::highest, 8192);
        tracker.push (x.data(), (int) x.size());

        norvek::Svf filter;
        filter.prepare (rate, 512, 30.0f);
        filter.setCutoff (1000.0f);
        filter.setCutoff (2000.0f); // ramps over the smoothing time at that rate
        std::vector<float> y (x.begin(), x.begin() + 512);
        filter.processLowpass (y.data(), (int) y.size());
        EXPECT_TRUE (std::isfinite (filter.getCoefficient()));
        EXPECT_TRUE (std::isfinite (y.back()));
    }
}

// An infinite sample among a steady tone leaves NaN in the difference
// function of the frames that see it: none of them may be voiced.
TEST (PitchTrackerNonFinite, AFrameWithoutAFiniteFrequencyIsUnvoiced)
{
    for (const float bad : { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN() })
    {
        for (int at = 1000; at < 2200; at += 37)
        {
            norvek::PitchTracker tracker;
            tracker.prepare (48000.0, 4096, 38.0f, 1500.0f, 5.0f);

            int voicedFrames = 0;
            for (int i = 0; i < 4000; ++i)
            {
                const auto x = i == at ? bad : (float) (0.5 * std::sin (norvek::test::kTwoPi * 220.0 * i / 16000.0));
                tracker.writeDecimated (x);

                norvek::PitchFrame frame;
                while (tracker.popFrame (frame))
                {
                    EXPECT_FALSE (frame.voiced && ! std::isfinite (frame.frequency))
                        << "sample " << at << " = " << bad << ", frame after input " << i;
                    voicedFrames += frame.voiced ? 1 : 0;
                }
            }

            // The tone around the bad sample still reads.
            EXPECT_GT (voicedFrames, 0);
        }
    }
}

} // namespace
