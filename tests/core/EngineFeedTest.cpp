/*
 * Plays synthetic audio through EngineFeed into a probe analyzer, one block and one analysis step
 * at a time, and checks the readings it publishes. The fixture's play() applies the settings,
 * feeds the block, analyses and reads, in that order; some tests go round it to feed no channels
 * or to store values straight into the engine's cells. Constants edited in dev reach the engine
 * through feed. prepare() has to come before tone(), which copies the sample rate, and the sample
 * position runs on through a whole test.
 */
#include "EngineFeed.h"
#include "EngineTestSupport.h"
#include "TuningConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using norvek::tuner::EngineFeed;
using norvek::tuner::PitchReading;
using norvek::tuner::TuningConstants;

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Runs the engine as the tuner does: every block the processor's settings,
// the block itself, then one analysis step, and the reading it published.
class TunerRun : public ::testing::Test
{
protected:
    void prepare (double rate)
    {
        sampleRate = rate;
        engine.prepare (rate, kBlock);
    }

    using Source = std::function<float (int64_t)>;

    Source tone (double hz, float amplitude = 0.1f) const
    {
        // A local copy, because [=] on the member would capture this and let a later prepare()
        // change the pitch of a source already made.
        const double rate = sampleRate;
        // The phase comes from the absolute sample number, so the sine carries on without a jump
        // from one block, or one play() call, to the next.
        return [=] (int64_t n) { return (float) (amplitude * std::sin (norvek::test::kTwoPi * hz * (double) n / rate)); };
    }

    static Source silence()
    {
        return [] (int64_t) { return 0.0f; };
    }

    // Plays `seconds` of the source; returns the reading after every block.
    std::vector<PitchReading> play (const Source& source, double seconds, float reference = 440.0f)
    {
        std::vector<PitchReading> readings;
        const auto total = (int64_t) std::llround (seconds * sampleRate);
        std::vector<float> block ((size_t) kBlock);

        for (int64_t done = 0; done < total; done += kBlock)
        {
            // The last block is short when the length is no multiple of kBlock: 1 s at 48 kHz is
            // 93.75 blocks, so 94 readings, the last after 384 samples.
            const int n = (int) std::min<int64_t> (kBlock, total - done);
            for (int i = 0; i < n; ++i)
                block[(size_t) i] = source (position++);

            const float* channel = block.data();
            feed.applySettings (engine, reference);
            feed.feed (engine, &channel, 1, n, nullptr, 0);
            engine.analyse();
            readings.push_back (engine.reading.read());
        }
        return readings;
    }

    static constexpr int kBlock = 512;
    // Declared before feed, which is built from it. The tests edit it afterwards and expect feed
    // to pick up the new values.
    TuningConstants dev;
    EngineFeed feed { dev };
    norvek::test::ProbeAnalyzer engine;
    double sampleRate = 48000.0;
    // The next sample to ask a source for. prepare() leaves it alone, so a source sees
    // ever-growing numbers even after the engine is prepared again.
    int64_t position = 0;
};

bool shows (const PitchReading& r, int note)
{
    return r.frequencyHz > 0.0f && r.midiNote == note;
}

// The empty reading is matched exactly, so a pitch cleared without its note or cents counts as
// neither a note nor nothing.
bool showsNothing (const PitchReading& r)
{
    return r.frequencyHz == 0.0f && r.midiNote == -1 && r.cents == 0.0f;
}
} // namespace

TEST_F (TunerRun, EveryConstantArrivesWhereItActs)
{
    // Each constant given a value of its own, so a crossed or missing wire
    // shows: it must arrive unchanged (or converted) at its one destination.
    dev.devSmallCutoff = 0.55f;
    dev.devCutoff = 0.91f;
    dev.devLowerPitchHz = 25.0f;
    dev.devHopSamples = 2048;
    dev.devMinClarity = 0.85f;
    dev.devHoldMs = 500.0f;
    dev.devConfirm = 3;
    dev.devJumpCents = 40.0f;
    dev.devGateDb = -70.0f;
    dev.devGateMarginDb = 15.0f;
    dev.devGateMaxDb = -45.0f;
    dev.devGateOpenRiseDb = 9.0f;

    prepare (48000.0);
    const auto config = feed.detectorSettings();
    EXPECT_EQ (config.smallCutoff, 0.55f);
    EXPECT_EQ (config.cutoff, 0.91f);
    EXPECT_EQ (config.lowerPitchHz, 25.0f);
    EXPECT_EQ (config.hopSamples, 2048);
    EXPECT_EQ (config.minClarity, 0.85f);
    // The processor always runs McLeod on the filtered window, showing the latest estimate.
    EXPECT_EQ (config.mode, 0);
    EXPECT_TRUE (config.halfBand);
    EXPECT_TRUE (config.takeLatest);

    feed.applySettings (engine, 440.0f);
    EXPECT_EQ (engine.holdSamples.load(), 24000); // 0.5 s at 48 kHz
    EXPECT_EQ (engine.confirmCount.load(), 3);
    EXPECT_EQ (engine.jumpCents.load(), 40.0f);
    EXPECT_EQ (engine.gateDb, -70.0f);
    EXPECT_EQ (engine.gateMarginDb, 15.0f);
    EXPECT_EQ (engine.gateMaxDb, -45.0f);
    EXPECT_EQ (engine.gateOpenRiseDb, 9.0f);

    // The hop is looked at only after an analysis step, whereas the values above must be in place
    // once applySettings returns.
    engine.analyse();
    EXPECT_EQ (engine.hop.load(), 2048);

    prepare (44100.0);
    // No applySettings in between: prepare itself has to convert the 500 ms hold to the new rate,
    // 0.5 × 44100 = 22050.
    EXPECT_EQ (engine.holdSamples.load(), 22050);

    // A ceiling below the floor is raised to it.
    dev.devGateMaxDb = -80.0f;
    feed.applySettings (engine, 440.0f);
    EXPECT_EQ (engine.gateMaxDb, -70.0f);
}

TEST_F (TunerRun, PausesWithinTheHoldKeepTheNoteLongerOnesRestartTheRing)
{
    struct Case
    {
        const char* name;
        double pauseSeconds, nextHz;
        int nextNote;
        bool restarts;
    };
    const Case cases[] = {
        { "0.3 s pause, the same note again", 0.3, 440.0, 69, false },
        { "1 s pause, then B4: no stale A4", 1.0, 493.88, 71, true },
    };

    // The note runs out within the hold (0.7 s) and one hop after the tone stops.
    const auto blocksToExpire = (size_t) std::ceil ((33600.0 + 1024.0) / kBlock);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        prepare (48000.0);
        ASSERT_TRUE (shows (play (tone (440.0), 1.0).back(), 69));
        // Read after the first tone, so that only restarts during the pause and the next tone are
        // counted.
        const auto restarts = engine.restartCount.load();

        const auto pause = play (silence(), c.pauseSeconds);
        // blocksToExpire is 34624 / 512 = 67.6, rounded up to 68. The 0.3 s pause has 29 blocks,
        // so A4 must stay throughout; the 1 s pause has 94, so blocks 0 to 67 show A4 and 68 to 93
        // show nothing.
        for (size_t b = 0; b < pause.size(); ++b)
            EXPECT_TRUE (b < blocksToExpire ? shows (pause[b], 69) : showsNothing (pause[b])) << "block " << b << " of the pause";

        const auto next = play (tone (c.nextHz), 1.0);
        EXPECT_EQ (engine.restartCount.load(), restarts + (c.restarts ? 1 : 0));
        // After a restart the first blocks may show nothing, but a block showing the old A4 fails.
        // Without one, the note may not drop out even for a block.
        for (size_t b = 0; b < next.size(); ++b)
            EXPECT_TRUE (shows (next[b], c.nextNote) || (c.restarts && showsNothing (next[b])))
                << "block " << b << " shows " << next[b].midiNote;
        EXPECT_TRUE (shows (next.back(), c.nextNote));
    }
}

TEST_F (TunerRun, NoChannelsFeedSilenceSoTheNoteRunsOut)
{
    prepare (48000.0);
    ASSERT_TRUE (shows (play (tone (440.0), 1.0).back(), 69));

    const std::vector<float> zeros (kBlock, 0.0f);
    // 100 blocks are 51200 samples, well past the 34624 that the hold and one hop take.
    for (int b = 0; b < 100; ++b) // about a second
    {
        feed.applySettings (engine, 440.0f);
        feed.feed (engine, nullptr, 0, kBlock, zeros.data(), (int) zeros.size());
        engine.analyse();
    }
    EXPECT_TRUE (showsNothing (engine.reading.read()));
}

TEST_F (TunerRun, NonFiniteReferenceNeverReachesTheReading)
{
    prepare (48000.0);
    // A pitch stored directly needs no audio, and keeps the frequency at 440 Hz so that only the
    // note and cents follow the reference.
    engine.heldPitchHz.store (440.0f);

    // 440 Hz read against the reference in force: 442 Hz puts it 7.85 cents
    // flat of A4, 466 Hz 0.61 cent sharp of G#4, 415 Hz 1.27 cents sharp of A#4.
    struct Case
    {
        float raw;
        float inForce;
        int note;
        float cents;
    };

    // The order of the rows matters, since the engine is not prepared again between them: a
    // non-finite value must leave the reference of the row before in force. Finite values out of
    // range are limited instead, 1000 to 466 and 100 to 415.
    const Case cases[] = {
        { 442.0f, 442.0f, 69, -7.85f },  { kNaN, 442.0f, 69, -7.85f },  { kInf, 442.0f, 69, -7.85f },
        { -kInf, 442.0f, 69, -7.85f },   { kNaN, 442.0f, 69, -7.85f },  { 430.0f, 430.0f, 69, 39.80f },
        { -kInf, 430.0f, 69, 39.80f },   { 1000.0f, 466.0f, 68, 0.61f }, { kNaN, 466.0f, 68, 0.61f },
        { 100.0f, 415.0f, 70, 1.27f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "raw reference " << c.raw);
        feed.applySettings (engine, c.raw);
        engine.analyse();

        EXPECT_EQ (engine.referenceHz.load(), c.inForce);
        const auto r = engine.reading.read();
        EXPECT_EQ (r.frequencyHz, 440.0f);
        EXPECT_EQ (r.midiNote, c.note);
        EXPECT_NEAR (r.cents, c.cents, 0.01f);
    }
}

TEST_F (TunerRun, ReadingStaysFiniteWhateverTheCellsHold)
{
    // Values that no rule should produce, stored straight into the cells: the
    // reading either shows a finite pitch with a note in range or nothing.
    prepare (48000.0);

    struct Case
    {
        float heldHz, referenceHz;
    };

    // 1e30 Hz against 440 works out near note 1160 and 1e-30 Hz near note -1232, both outside the
    // ±1000 accepted below, so neither can be shown as it stands.
    const Case cases[] = { { kInf, 440.0f }, { 1e30f, 440.0f }, { 1e-30f, 440.0f }, { kNaN, 440.0f },
                           { 440.0f, kNaN }, { 440.0f, kInf }, { 440.0f, 0.0f }, { 440.0f, -440.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.heldHz << " Hz against " << c.referenceHz);
        // applySettings is left out here, as it would replace the reference stored by hand.
        engine.heldPitchHz.store (c.heldHz);
        engine.referenceHz.store (c.referenceHz);
        engine.analyse();

        const auto r = engine.reading.read();
        EXPECT_TRUE (std::isfinite (r.frequencyHz));
        EXPECT_TRUE (std::isfinite (r.cents));
        if (r.frequencyHz > 0.0f)
        {
            EXPECT_GE (r.midiNote, -1000);
            EXPECT_LE (r.midiNote, 1000);
            EXPECT_LE (std::abs (r.cents), 50.0f);
        }
        else
        {
            EXPECT_TRUE (showsNothing (r));
        }
    }
}

TEST_F (TunerRun, NonFiniteSamplesDoNotDeafenTheGate)
{
    for (const float bad : { kNaN, kInf })
    {
        SCOPED_TRACE (bad);
        prepare (48000.0);
        ASSERT_TRUE (shows (play (tone (440.0), 0.5).back(), 69));

        const auto base = tone (440.0);
        // n is the running position, so the 9600 samples played here hold two bad ones in either
        // pass, for example samples 25017 and 30017 in the first.
        play ([&] (int64_t n) { return n % 5000 == 17 ? bad : base (n); }, 0.2);
        // Silence longer than the hold clears the reading, so the A4 expected at the end has to be
        // detected afresh and cannot be the held one.
        play (silence(), 1.0);
        ASSERT_TRUE (showsNothing (engine.reading.read()));

        EXPECT_TRUE (shows (play (tone (440.0), 0.5).back(), 69));
    }
}
