#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using norvek::test::ProbeAnalyzer;

namespace
{
// Feeds a ramp (sample k has the value k + 1, exact in float) through the ring
// in blocks of an awkward size, acting as the analysis thread in between: it
// records every window handed over and then releases it.
class InputRing : public ::testing::Test
{
protected:
    void SetUp() override { engine.prepare (48000.0, 512); }

    struct Window
    {
        float first, last;
        int newSamples;
        bool inOrder;
    };

    // Feeds `count` ramp samples; without `release` the next window handed
    // over stays with the analysis side until releaseWindow().
    void feedRamp (int count, int block = 333, bool release = true)
    {
        std::vector<float> x;
        for (int done = 0; done < count; done += block)
        {
            const int n = std::min (block, count - done);
            x.resize ((size_t) n);
            for (int i = 0; i < n; ++i)
                x[(size_t) i] = nextValue++;

            engine.feedMono (x);

            if (engine.isWindowReady() && ! holding)
            {
                windows.push_back (take());
                if (release)
                    engine.windowReady.store (false);
                else
                    holding = true;
            }
        }
    }

    void releaseWindow()
    {
        engine.windowReady.store (false);
        holding = false;
    }

    Window take() const
    {
        const float* w = engine.analysisWindow();
        bool inOrder = true;
        for (int i = 1; i < norvek::Tuner::kRingSize; ++i)
            inOrder = inOrder && w[i] == w[i - 1] + 1.0f;
        return { w[0], w[norvek::Tuner::kRingSize - 1], engine.windowNewSamples.load(), inOrder };
    }

    ProbeAnalyzer engine;
    std::vector<Window> windows;
    float nextValue = 1.0f;
    bool holding = false;
};
} // namespace

TEST_F (InputRing, RampComesOutInTimeOrderFirstAfterAFullRingThenOnePerHop)
{
    feedRamp (4095, 333);
    EXPECT_TRUE (windows.empty());

    feedRamp (20000 - 4095, 333);
    ASSERT_EQ (windows.size(), 16u); // at 4096, then every 1024 up to 19456

    for (size_t k = 0; k < windows.size(); ++k)
    {
        SCOPED_TRACE (k);
        const float handOff = 4096.0f + 1024.0f * (float) k;
        EXPECT_TRUE (windows[k].inOrder);
        EXPECT_EQ (windows[k].last, handOff);
        EXPECT_EQ (windows[k].first, handOff - 4095.0f);
        EXPECT_EQ (windows[k].newSamples, k == 0 ? 4096 : 1024);
    }
}

TEST_F (InputRing, ChannelsAreSummedNotAveraged)
{
    struct Case
    {
        int channels;
        float constantOnLast; // added on one extra channel, 0 for none
        float scale, offset;
    };

    const Case cases[] = { { 1, 0.0f, 1.0f, 0.0f }, { 2, 0.0f, 2.0f, 0.0f }, { 3, 0.0f, 3.0f, 0.0f }, { 2, 1000.0f, 2.0f, 1000.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.channels << " channels, constant " << c.constantOnLast);
        ProbeAnalyzer probe;
        probe.prepare (44100.0, 512);

        const int total = c.channels + (c.constantOnLast != 0.0f ? 1 : 0);
        std::vector<std::vector<float>> data ((size_t) total, std::vector<float> (4096));
        for (int i = 0; i < 4096; ++i)
        {
            for (int ch = 0; ch < c.channels; ++ch)
                data[(size_t) ch][(size_t) i] = (float) (i + 1);
            if (total > c.channels)
                data[(size_t) c.channels][(size_t) i] = c.constantOnLast;
        }

        std::vector<const float*> pointers;
        for (auto& d : data)
            pointers.push_back (d.data());

        probe.process (pointers.data(), total, 4096);
        ASSERT_TRUE (probe.isWindowReady());

        const float* w = probe.analysisWindow();
        for (int i = 0; i < 4096; i += 455)
            EXPECT_EQ (w[i], c.scale * (float) (i + 1) + c.offset) << "at " << i;
    }
}

TEST_F (InputRing, HopOf4096WindowsShareNoSample)
{
    norvek::tuner::DetectorConfig config;
    config.hopSamples = 4096;
    engine.publishSettings (config);
    ASSERT_EQ (engine.hop.load(), 4096);

    feedRamp (5 * 4096 + 100, 333);
    ASSERT_EQ (windows.size(), 5u);

    for (size_t k = 0; k < windows.size(); ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_TRUE (windows[k].inOrder);
        EXPECT_EQ (windows[k].first, 4096.0f * (float) k + 1.0f);
        EXPECT_EQ (windows[k].newSamples, 4096);
    }

    // Even a window taken late holds fresh samples only.
    feedRamp (4096 * 2, 333, false); // the next window waits unreleased
    ASSERT_EQ (windows.size(), 6u);
    releaseWindow();
    feedRamp (4096, 333);
    ASSERT_EQ (windows.size(), 7u);
    EXPECT_TRUE (windows[6].inOrder);
    EXPECT_GT (windows[6].first, windows[5].last);
}

TEST_F (InputRing, HeldWindowLetsNewSamplesGrowAndNextReportsAtMost4096)
{
    feedRamp (4096, 512, false);
    ASSERT_EQ (windows.size(), 1u);

    // The analysis thread still holds the window: samples keep entering the
    // ring, the window is not touched, and the count of new samples grows.
    feedRamp (1500, 500, false);
    EXPECT_EQ (windows.size(), 1u);
    EXPECT_EQ (engine.newSamples, 1500);
    EXPECT_EQ (engine.analysisWindow()[4095], 4096.0f);

    releaseWindow();
    feedRamp (1, 1);
    ASSERT_EQ (windows.size(), 2u);
    EXPECT_EQ (windows[1].newSamples, 1501);
    EXPECT_EQ (windows[1].last, 4096.0f + 1501.0f);
    EXPECT_TRUE (windows[1].inOrder);

    // Held far longer than the ring: the next window reports 4096, not more.
    feedRamp (10000, 500, false);
    ASSERT_EQ (windows.size(), 3u); // handed over after one hop, then held
    releaseWindow();
    feedRamp (1, 1);
    ASSERT_EQ (windows.size(), 4u);
    EXPECT_EQ (windows[3].newSamples, 4096);
    EXPECT_EQ (windows[3].last, nextValue - 1.0f);
    EXPECT_TRUE (windows[3].inOrder);
}

TEST_F (InputRing, RestartsAfterAGatedPauseOnlyWhenNoPitchIsHeld)
{
    struct Case
    {
        const char* what;
        float heldHz;
        int pause;
        bool restarts;
    };

    const Case cases[] = {
        { "nothing held", -1.0f, 512, true },
        { "pitch held, pause shorter than the hold", 440.0f, 512, false },
        { "pitch held, but the pause outlasted the hold", 440.0f, 40000, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SetUp();
        windows.clear();
        nextValue = 1.0f;
        holding = false;

        feedRamp (5000, 500);
        ASSERT_EQ (windows.size(), 1u);
        engine.heldPitchHz.store (c.heldHz);

        const auto restarts = engine.restartCount.load();
        const auto gated = engine.gatedSamples.load();
        engine.feedSilence (c.pause); // under the -72 dBFS threshold: gated
        EXPECT_EQ (engine.gatedSamples.load(), gated + c.pause);
        EXPECT_EQ (engine.filled, 4096); // the ring did not see the pause

        const float firstAfterPause = nextValue = 100000.0f;
        feedRamp (256, 256);
        EXPECT_EQ (engine.restartCount.load(), restarts + (c.restarts ? 1 : 0));
        EXPECT_EQ (engine.filled, c.restarts ? 256 : 4096);

        feedRamp (4096, 256);
        ASSERT_GE (windows.size(), 2u);
        const auto& next = windows[1];
        EXPECT_EQ (next.newSamples, c.restarts ? 4096 : 1024);
        if (c.restarts)
        {
            EXPECT_TRUE (next.inOrder);
            EXPECT_EQ (next.first, firstAfterPause);
        }
        else
        {
            // One hop after the last window: 120 new samples after 3976 older ones.
            EXPECT_EQ (next.first, 5000.0f - 3975.0f);
            EXPECT_EQ (next.last, firstAfterPause + 119.0f);
        }
    }
}
