#include "EngineTestSupport.h"
#include "PitchTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using norvek::PitchFrame;
using norvek::PitchTracker;
using norvek::test::kTwoPi;

namespace
{
constexpr double kDecimatedRate = 16000.0; // at 48 kHz

// Writes decimated samples straight into the tracker's ring and collects the
// frames they produce.
class TrackerFrames : public ::testing::Test
{
protected:
    void SetUp() override { tracker.prepare (48000.0, 4096, 38.0f, 1500.0f, 5.0f); }

    template <typename Signal>
    std::vector<PitchFrame> write (int count, Signal signal)
    {
        for (int i = 0; i < count; ++i, ++position)
            tracker.writeDecimated ((float) signal ((double) position / kDecimatedRate));
        return drain();
    }

    std::vector<PitchFrame> sine (double hz, int count)
    {
        return write (count, [hz] (double t) { return 0.5 * std::sin (kTwoPi * hz * t); });
    }

    // 400 Hz with a weak 200 Hz below it: its first dip under the absolute
    // threshold is at the 400 Hz period, its deepest at the 200 Hz one.
    std::vector<PitchFrame> octaveMix (int count)
    {
        return write (count, [] (double t) { return 0.5 * std::sin (kTwoPi * 400.0 * t) + 0.1 * std::sin (kTwoPi * 200.0 * t); });
    }

    std::vector<PitchFrame> quiet (int count)
    {
        return write (count, [] (double) { return 0.0; });
    }

    std::vector<PitchFrame> drain()
    {
        std::vector<PitchFrame> frames;
        PitchFrame f;
        while (tracker.popFrame (f))
            frames.push_back (f);
        return frames;
    }

    PitchTracker tracker;
    int64_t position = 0;
};
} // namespace

TEST (PitchTracker, PreparedTableValues)
{
    struct Case
    {
        double rate;
        int factor;
        double decimatedRate;
        int shortestLag, longestLag, frameHop, frameWindow, ringSize, frames;
    };

    const Case cases[] = {
        { 48000.0, 3, 16000.0, 10, 422, 80, 844, 4096, 106 },
        { 44100.0, 3, 14700.0, 9, 387, 74, 774, 4096, 114 },
        { 96000.0, 6, 16000.0, 10, 422, 80, 844, 2048, 106 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        PitchTracker t;
        EXPECT_FALSE (t.isPrepared());
        t.prepare (c.rate, 4096, 38.0f, 1500.0f, 5.0f);
        EXPECT_TRUE (t.isPrepared());
        EXPECT_EQ (t.getFactor(), c.factor);
        EXPECT_EQ (t.getDecimatedRate(), c.decimatedRate);
        EXPECT_EQ (t.getShortestLag(), c.shortestLag);
        EXPECT_EQ (t.getLongestLag(), c.longestLag);
        EXPECT_EQ (t.getFrameHop(), c.frameHop);
        EXPECT_EQ (t.getFrameWindow(), c.frameWindow);
        EXPECT_EQ (t.getRingSize(), c.ringSize);
        EXPECT_EQ (t.getFrameCapacity(), c.frames);

        // Anti-alias cut-off at 0.4 of the decimated rate.
        EXPECT_NEAR (t.getCutoffCoefficient(), std::tan (3.14159265358979 * 0.4 * c.decimatedRate / c.rate), 1e-6);
    }
}

TEST_F (TrackerFrames, QuietWindowGivesAnUnvoicedFrameAndForgetsTheLastPitch)
{
    // With 200 Hz remembered, the continuity cost keeps the mix at 200 Hz or
    // one of its subharmonics, never at the 400 Hz dip.
    ASSERT_NEAR (sine (200.0, 2000).back().frequency, 200.0, 0.1);
    const auto remembered = octaveMix (2000);
    EXPECT_TRUE (remembered.back().voiced);
    EXPECT_LT (remembered.back().frequency, 201.0);

    // A quiet window drops it: the same mix is then read at 400 Hz.
    SetUp();
    ASSERT_NEAR (sine (200.0, 2000).back().frequency, 200.0, 0.1);
    const auto silent = quiet (1000);
    const auto& last = silent.back();
    EXPECT_FALSE (last.voiced);
    EXPECT_EQ (last.frequency, 0.0);
    EXPECT_EQ (last.clarity, 0.0f);

    const auto fresh = octaveMix (2000);
    EXPECT_TRUE (fresh.back().voiced);
    EXPECT_NEAR (fresh.back().frequency, 400.0, 3.0);
}

TEST_F (TrackerFrames, VoicingHasHysteresis)
{
    // Onsets and releases sweep the clarity through the band between the two
    // voicing thresholds: there a frame keeps the previous frame's voicing.
    std::vector<PitchFrame> frames;
    auto add = [&frames] (const std::vector<PitchFrame>& more) { frames.insert (frames.end(), more.begin(), more.end()); };
    for (int round = 0; round < 3; ++round)
    {
        add (sine (400.0, 2000));
        add (quiet (1000));
        add (octaveMix (2000));
        add (quiet (1000));
    }

    int keptOn = 0, keptOff = 0;
    bool previous = false;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const auto& f = frames[i];
        EXPECT_EQ (f.voiced, previous ? f.clarity > 0.75f : f.clarity > 0.88f) << "frame " << i;
        EXPECT_EQ (f.voiced, f.frequency > 0.0) << "frame " << i;
        if (f.clarity > 0.75f && f.clarity <= 0.88f)
            (previous ? keptOn : keptOff) += 1;
        previous = f.voiced;
    }

    EXPECT_GT (keptOn, 0);
    EXPECT_GT (keptOff, 0);
}

TEST (PitchTracker, FrequencyIsClampedToTheRange)
{
    // 516 Hz is above a 500 Hz maximum; with lags from 32 up, the dip is
    // found at the shortest lag and its refined period gives 507.9 Hz.
    PitchTracker narrow;
    narrow.prepare (48000.0, 4096, 400.0f, 500.0f, 5.0f);
    for (int i = 0; i < 2000; ++i)
        narrow.writeDecimated ((float) (0.5 * std::sin (kTwoPi * 516.0 * i / kDecimatedRate)));
    PitchFrame f;
    int voiced = 0;
    while (narrow.popFrame (f))
    {
        if (f.voiced)
        {
            ++voiced;
            EXPECT_EQ (f.frequency, 500.0);
        }
    }
    EXPECT_GT (voiced, 0);

    // With the tuner's range, whatever the input, a voiced frame stays within 38..1500 Hz.
    for (const double hz : { 30.0, 37.0, 1580.0, 1700.0, 3000.0 })
    {
        SCOPED_TRACE (hz);
        PitchTracker t;
        t.prepare (48000.0, 4096, 38.0f, 1500.0f, 5.0f);
        for (int i = 0; i < 4000; ++i)
            t.writeDecimated ((float) (0.5 * std::sin (kTwoPi * hz * i / kDecimatedRate)));
        while (t.popFrame (f))
        {
            if (f.voiced)
            {
                EXPECT_GE (f.frequency, 38.0);
                EXPECT_LE (f.frequency, 1500.0);
            }
        }
    }
}

TEST (PitchTracker, FramesAreLostWhenTheRingOverflows)
{
    // Four windows of a tone, then three of silence: 9558 decimated samples
    // make 109 frames, three more than the ring holds. A twin read after every
    // window keeps them all and shows which ones were lost.
    PitchTracker overflowing, reference;
    overflowing.prepare (48000.0, 4096, 38.0f, 1500.0f, 5.0f);
    reference.prepare (48000.0, 4096, 38.0f, 1500.0f, 5.0f);

    std::vector<PitchFrame> all;
    PitchFrame f;
    for (int w = 0; w < 7; ++w)
    {
        auto window = norvek::test::sine (220.0, 48000.0, 4096, 0.5f, 0.0, (int64_t) w * 4096);
        if (w >= 4)
            std::fill (window.begin(), window.end(), 0.0f);

        overflowing.push (window.data(), 4096);
        reference.push (window.data(), 4096);
        while (reference.popFrame (f))
            all.push_back (f);
    }

    ASSERT_EQ (all.size(), 109u);
    EXPECT_EQ (overflowing.getFramesWritten(), 109);
    EXPECT_EQ (overflowing.getFramesRead(), 3);

    std::vector<PitchFrame> kept;
    while (overflowing.popFrame (f))
        kept.push_back (f);
    ASSERT_EQ (kept.size(), 106u);

    for (size_t i = 0; i < kept.size(); ++i)
    {
        const auto& lost3 = all[i + 3];
        EXPECT_EQ (kept[i].frequency, lost3.frequency) << "frame " << i;
        EXPECT_EQ (kept[i].clarity, lost3.clarity) << "frame " << i;
        EXPECT_EQ (kept[i].voiced, lost3.voiced) << "frame " << i;
    }

    // The two ends differ, so the comparison above tells oldest from newest.
    EXPECT_TRUE (all.front().voiced);
    EXPECT_FALSE (all.back().voiced);
}

TEST (PitchTracker, Mode1Reads220HzWithinHalfAHertz)
{
    norvek::test::ProbeAnalyzer engine;
    engine.prepare (48000.0, 512);

    norvek::tuner::DetectorConfig config;
    config.mode = 1;
    engine.publishSettings (config);

    int windows = 0;
    for (int block = 0; block < 200; ++block)
    {
        engine.feedMono (norvek::test::sine (220.0, 48000.0, 512, 0.5f, 0.0, (int64_t) block * 512));
        const auto framesBefore = engine.tracker.getFramesWritten();
        if (engine.analyse())
        {
            ++windows;
            // The whole window goes through the tracker on every hop: 1365
            // decimated samples, some 17 frames (fewer while the first fills).
            if (windows > 1)
            {
                EXPECT_NEAR ((double) (engine.tracker.getFramesWritten() - framesBefore), 4096.0 / 3.0 / 80.0, 1.0);
            }
            EXPECT_NEAR (engine.lastEstimateHz(), 220.0f, 0.5f) << "window " << windows;
        }
    }

    EXPECT_GT (windows, 90);
    const auto r = engine.reading.read();
    EXPECT_NEAR (r.frequencyHz, 220.0f, 0.5f);
    EXPECT_EQ (r.midiNote, 57);
}

TEST (PitchTracker, Mode1WithoutPreparationGivesNoEstimate)
{
    norvek::test::ProbeAnalyzer engine; // never prepared: the tracker has no window
    ASSERT_FALSE (engine.tracker.isPrepared());

    norvek::tuner::DetectorConfig config;
    config.mode = 1;
    engine.publishSettings (config);
    engine.confirmCount.store (1);

    engine.loadWindow (norvek::test::sine (220.0, 48000.0, 4096));
    EXPECT_TRUE (engine.analyse());
    EXPECT_EQ (engine.lastEstimateHz(), -1.0f);
    EXPECT_LT (engine.heldPitchHz.load(), 0.0f);
}

TEST (PitchTracker, RecoversFromANonFiniteSample)
{
    PitchTracker t;
    t.prepare (48000.0, 4096, 38.0f, 1500.0f, 5.0f);

    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (bad);
        auto window = norvek::test::sine (220.0, 48000.0, 4096);
        window[100] = bad;
        t.push (window.data(), 4096);

        for (int w = 1; w < 4; ++w)
        {
            window = norvek::test::sine (220.0, 48000.0, 4096, 0.5f, 0.0, (int64_t) w * 4096);
            t.push (window.data(), 4096);
        }

        PitchFrame f, last;
        while (t.popFrame (f))
            last = f;
        EXPECT_TRUE (last.voiced);
        EXPECT_NEAR (last.frequency, 220.0, 0.5);
    }
}
