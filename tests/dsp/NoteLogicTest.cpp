#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using norvek::test::centsBetween;
using norvek::test::detune;
using norvek::tuner::DetectorConfig;
using norvek::tuner::PitchReading;

namespace
{
constexpr double kA4 = 440.0;
constexpr double kBb4 = 466.1637615;

// The analysis side on its own: windows are handed over directly, one per
// hop of 1024 samples at 48 kHz, and each step publishes the reading.
class NoteLogic : public ::testing::Test
{
protected:
    void SetUp() override { engine.prepare (48000.0, 512); }

    // A note shown as if it had been confirmed earlier.
    void hold (float hz) { engine.heldPitchHz.store (hz); }

    // A4 shown from its first detection (confirm count 1), then followed by
    // `silentWindows` windows without detection.
    void detectA4ThenNothing (int silentWindows)
    {
        SetUp();
        engine.confirmCount.store (1);
        ASSERT_EQ (engine.stepWithSine (kA4).midiNote, 69);

        for (int w = 0; w < silentWindows; ++w)
            ASSERT_EQ (engine.stepWithSilence (1024).midiNote, 69);
    }

    float held() const { return engine.heldPitchHz.load(); }

    void settings (const DetectorConfig& config) { engine.publishSettings (config); }

    norvek::test::ProbeAnalyzer engine;
};

void expectReading (const PitchReading& r, float hz, int note, float cents, float centsTolerance = 0.0f)
{
    EXPECT_EQ (r.frequencyHz, hz);
    EXPECT_EQ (r.midiNote, note);
    EXPECT_NEAR (r.cents, cents, centsTolerance);
}

void expectNothingShown (const PitchReading& r)
{
    expectReading (r, 0.0f, -1, 0.0f);
}
} // namespace

TEST_F (NoteLogic, ReadingAgainstTheReferencePitch)
{
    struct Case
    {
        float heldHz, referenceHz;
        int note;
        float cents, tolerance;
    };

    const Case cases[] = {
        { 440.0f, 440.0f, 69, 0.0f, 0.0f },
        { 452.89f, 440.0f, 69, 50.0f, 0.05f }, // almost half a semitone up: still A4
        { 427.48f, 440.0f, 69, -50.0f, 0.05f }, // just above half a semitone down
        { 466.1638f, 440.0f, 70, 0.0f, 0.01f },
        { 440.0f, 442.0f, 69, -7.85f, 0.01f },
        { 27.5f, 440.0f, 21, 0.0f, 0.01f },
        { 4186.009f, 440.0f, 108, 0.0f, 0.01f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.heldHz << " Hz against " << c.referenceHz);
        engine.setReferenceHz (c.referenceHz);
        hold (c.heldHz);
        engine.analyse();
        expectReading (engine.reading.read(), c.heldHz, c.note, c.cents, c.tolerance);
        EXPECT_TRUE (engine.floorFrozen.load());
    }

    hold (-1.0f);
    engine.analyse();
    expectNothingShown (engine.reading.read());
    EXPECT_FALSE (engine.floorFrozen.load());
}

TEST_F (NoteLogic, MovesWithinTheJumpLimitFollowAtOnceLargerOnesWait)
{
    struct Case
    {
        double cents;
        bool followsAtOnce;
    };

    const Case cases[] = { { 49.0, true }, { -49.0, true }, { 51.0, false }, { -51.0, false }, { 0.5, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.cents << " cents");
        SetUp();
        ASSERT_EQ (engine.jumpCents.load(), 50.0f);
        hold ((float) kA4);

        const auto r = engine.stepWithSine (detune (kA4, c.cents));
        if (c.followsAtOnce)
        {
            EXPECT_NEAR (centsBetween (held(), kA4), c.cents, 0.05);
            EXPECT_EQ (r.frequencyHz, held());
            EXPECT_EQ (engine.getCandidateCount(), 0);
        }
        else
        {
            EXPECT_EQ (held(), (float) kA4);
            EXPECT_EQ (r.frequencyHz, (float) kA4);
            EXPECT_EQ (engine.getCandidateCount(), 1);
            EXPECT_NEAR (centsBetween (engine.getCandidateHz(), kA4), c.cents, 0.05);
        }
    }
}

TEST_F (NoteLogic, LowClarityEstimatesNearTheNoteAreIgnored)
{
    // A minimum clarity above 1 makes every estimate a low-clarity one.
    struct Case
    {
        float minClarity;
        double cents;
        bool ignored;
    };

    const Case cases[] = { { 2.0f, 10.0, true }, { 2.0f, 80.0, false }, { 0.8f, 10.0, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "min clarity " << c.minClarity << ", " << c.cents << " cents away");
        SetUp();
        DetectorConfig config;
        config.minClarity = c.minClarity;
        settings (config);
        hold ((float) kA4);

        const auto before = engine.samplesSinceDetection.load();
        engine.stepWithSine (detune (kA4, c.cents));

        if (c.ignored)
        {
            EXPECT_EQ (held(), (float) kA4);
            EXPECT_EQ (engine.getCandidateCount(), 0);
            EXPECT_EQ (engine.samplesSinceDetection.load(), before + 1024); // counts as no detection
        }
        else if (c.cents > 50.0)
        {
            EXPECT_EQ (held(), (float) kA4);
            EXPECT_EQ (engine.getCandidateCount(), 1);
        }
        else
        {
            EXPECT_NEAR (centsBetween (held(), kA4), c.cents, 0.05);
        }
    }
}

TEST_F (NoteLogic, CandidatesAlternating30CentsApartNeverConfirm)
{
    for (int w = 0; w < 20; ++w)
    {
        const auto r = engine.stepWithSine (w % 2 == 0 ? kA4 : detune (kA4, 30.0));
        expectNothingShown (r);
        EXPECT_EQ (engine.getCandidateCount(), 1) << "window " << w;
    }
    EXPECT_LT (held(), 0.0f);
}

TEST_F (NoteLogic, JumpIsConfirmedAfterTheNeededWindows)
{
    // need = (confirmCount - 1) x the hops in 4096 samples, rounded up; the
    // window after that many confirms.
    struct Case
    {
        int hop, confirmCount, confirmingWindow;
    };

    const Case cases[] = { { 1024, 2, 5 }, { 2048, 2, 3 }, { 4096, 2, 2 }, { 512, 2, 9 }, { 1000, 2, 6 }, { 1024, 1, 1 }, { 1024, 3, 9 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "hop " << c.hop << ", confirm count " << c.confirmCount);
        SetUp();
        DetectorConfig config;
        config.hopSamples = c.hop;
        settings (config);
        engine.confirmCount.store (c.confirmCount);
        hold ((float) kA4);

        for (int w = 1; w < c.confirmingWindow; ++w)
        {
            const auto r = engine.stepWithSine (kBb4, c.hop);
            EXPECT_EQ (r.midiNote, 69) << "window " << w;
            EXPECT_EQ (r.frequencyHz, (float) kA4) << "window " << w;
            EXPECT_EQ (engine.getCandidateCount(), w);
        }

        const auto r = engine.stepWithSine (kBb4, c.hop);
        EXPECT_EQ (r.midiNote, 70);
        EXPECT_EQ (r.frequencyHz, engine.lastEstimateHz()); // take-latest
        EXPECT_EQ (engine.getCandidateCount(), 0);
        EXPECT_LT (engine.getCandidateHz(), 0.0f);
    }
}

TEST_F (NoteLogic, WindowWithoutDetectionClearsTheCandidate)
{
    hold ((float) kA4);
    for (int w = 0; w < 4; ++w)
        engine.stepWithSine (kBb4);
    ASSERT_EQ (engine.getCandidateCount(), 4);

    auto r = engine.stepWithSilence();
    EXPECT_EQ (r.midiNote, 69); // the old note stays shown
    EXPECT_EQ (engine.getCandidateCount(), 0);
    EXPECT_LT (engine.getCandidateHz(), 0.0f);

    for (int w = 0; w < 4; ++w)
        EXPECT_EQ (engine.stepWithSine (kBb4).midiNote, 69) << "window " << w;
    EXPECT_EQ (engine.stepWithSine (kBb4).midiNote, 70);
}

TEST_F (NoteLogic, TakeLatestOffShowsTheRunningAverage)
{
    for (const bool takeLatest : { true, false })
    {
        SCOPED_TRACE (takeLatest ? "take latest" : "running average");
        SetUp();
        DetectorConfig config;
        config.takeLatest = takeLatest;
        settings (config);
        hold ((float) kA4);

        // Five windows climbing 3 cents each; the pairwise running average
        // weighs them 1/16, 1/16, 1/8, 1/4 and 1/2: +9.19 cents, where the
        // plain mean is +6 and the latest +12.
        for (int w = 0; w < 5; ++w)
            engine.stepWithSine (detune (kBb4, 3.0 * w));

        EXPECT_NEAR (centsBetween (held(), kBb4), takeLatest ? 12.0 : 9.1875, 0.01);
    }
}

TEST_F (NoteLogic, NoteIsHeldFor0_7SecondsOfGatedInputAt48kHz)
{
    ASSERT_EQ (engine.holdSamples.load(), 33600);

    struct Case
    {
        const char* what;
        int silentWindows; // windows without detection before the gated pause
    };

    for (const Case c : { Case { "gated input only", 0 }, Case { "windows without detection, then gated input", 16 } })
    {
        SCOPED_TRACE (c.what);
        detectA4ThenNothing (c.silentWindows);
        if (HasFatalFailure())
            return;

        engine.feedSilence (33599 - c.silentWindows * 1024); // gated: under -72 dBFS
        ASSERT_TRUE (engine.isGated());
        engine.analyse();
        EXPECT_EQ (engine.reading.read().midiNote, 69);
        EXPECT_TRUE (engine.floorFrozen.load());

        engine.feedSilence (1);
        engine.analyse();
        expectNothingShown (engine.reading.read());
        EXPECT_FALSE (engine.floorFrozen.load());
    }
}

// Audio that stops arriving (a device gone, a host that stopped calling)
// brings no window and no gated block: the step is told how much is missing,
// and that ages the note as gated input would, on top of what already had.
TEST_F (NoteLogic, MissingAudioAgesTheNoteAsGatedInputDoes)
{
    struct Case
    {
        const char* what;
        int silentWindows; // windows without detection before the audio stops
        int gated;         // gated samples after them
    };

    const Case cases[] = {
        { "the audio stops under the note", 0, 0 },
        { "after gated input", 0, 20000 },
        { "after windows without detection", 16, 0 },
        { "after both", 8, 9000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        detectA4ThenNothing (c.silentWindows);
        if (HasFatalFailure())
            return;

        engine.feedSilence (c.gated);
        const int64_t before = c.silentWindows * 1024 + c.gated;

        // Each step is told the whole gap so far, not what it adds.
        for (const int64_t missing : { (int64_t) 0, (int64_t) -5, (int64_t) 1, 33599 - before })
        {
            engine.analyse (missing);
            EXPECT_EQ (engine.reading.read().midiNote, 69) << missing << " missing";
            EXPECT_GT (held(), 0.0f) << missing << " missing";
        }

        engine.analyse (33600 - before);
        expectNothingShown (engine.reading.read());
        EXPECT_LT (held(), 0.0f);
        EXPECT_FALSE (engine.floorFrozen.load());

        // When blocks come again, the note does not come back with them.
        engine.feedSilence (512);
        engine.analyse();
        expectNothingShown (engine.reading.read());
    }
}

TEST_F (NoteLogic, MissingAudioClearsAPendingJumpAndAnyCountIsSafe)
{
    hold ((float) kA4);
    for (int w = 0; w < 3; ++w)
        engine.stepWithSine (kBb4);
    ASSERT_EQ (engine.getCandidateCount(), 3);

    engine.analyse (std::numeric_limits<int64_t>::max());
    expectNothingShown (engine.reading.read());
    EXPECT_EQ (engine.getCandidateCount(), 0);

    // The jump begun before the gap starts over.
    for (int w = 1; w <= 4; ++w)
    {
        expectNothingShown (engine.stepWithSine (kBb4));
        EXPECT_EQ (engine.getCandidateCount(), w);
    }
    EXPECT_EQ (engine.stepWithSine (kBb4).midiNote, 70);
}

TEST_F (NoteLogic, HopSettingIsClampedTo64Through4096)
{
    struct Case
    {
        int asked, used;
    };

    for (const auto& c : { Case { 10, 64 }, Case { 100000, 4096 }, Case { -5, 64 }, Case { 64, 64 }, Case { 1000, 1000 }, Case { 4096, 4096 } })
    {
        DetectorConfig config;
        config.hopSamples = c.asked;
        settings (config);
        EXPECT_EQ (engine.hop.load(), c.used) << "asked " << c.asked;
    }
}

TEST_F (NoteLogic, RingRestartClearsTheCandidate)
{
    engine.stepWithSine (kBb4);
    engine.stepWithSine (kBb4);
    ASSERT_EQ (engine.getCandidateCount(), 2);

    // A gated pause and fresh input with no note held: the audio side restarts the ring.
    const auto restarts = engine.restartCount.load();
    engine.feedSilence (512);
    engine.feedMono (norvek::test::sine (kBb4, 48000.0, 512));
    ASSERT_EQ (engine.restartCount.load(), restarts + 1);

    engine.analyse();
    EXPECT_EQ (engine.getCandidateCount(), 0);

    for (int w = 1; w <= 4; ++w)
    {
        expectNothingShown (engine.stepWithSine (kBb4));
        EXPECT_EQ (engine.getCandidateCount(), w);
    }
    EXPECT_EQ (engine.stepWithSine (kBb4).midiNote, 70);
}

TEST_F (NoteLogic, ConfigurationsTheProcessorNeverSendsAreHonoured)
{
    DetectorConfig config;
    config.mode = 1;
    config.halfBand = false;
    config.takeLatest = false;
    config.minClarity = 0.5f;
    settings (config);

    engine.confirmCount.store (1);
    const auto r = engine.stepWithSine (220.0);
    EXPECT_NEAR (r.frequencyHz, 220.0f, 0.5f);
    EXPECT_EQ (r.midiNote, 57);
}
