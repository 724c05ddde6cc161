#include "DisplayTick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace norvek::tuner
{
namespace
{

// The widgets as the tick sees them: their state, and how often each setter
// that repaints was called.
struct RecordingFace
{
    bool external = false;
    bool flats = false;
    int note = -1;
    bool noteValid = false;
    bool accidentalToggle = false, strobeToggle = false, muteToggle = false;
    int mode = 0;
    bool blinkEnabled = true;
    StrobeSettings strobe;
    BlinkSettings blink;
    float meterCents = 0.0f;
    bool meterValid = false;
    double meterDt = 0.0;
    bool dim = true;
    float readoutCents = 0.0f;
    bool readoutValid = false;
    bool idleShown = false;
    float idle = 0.0f;
    juce::String notice;

    int sourceRepaints = 0, flatsChanges = 0, modeChanges = 0, blinkChanges = 0;
    int dimChanges = 0, idleChanges = 0;

    bool sourceExternal() const { return external; }
    void setSourceExternal (bool e) { external = e; ++sourceRepaints; }
    bool displayFlats() const { return flats; }
    void setDisplayFlats (bool f) { flats = f; ++flatsChanges; }
    void setNoteReading (int n, bool v) { note = n; noteValid = v; }
    void setAccidentalToggle (bool on) { accidentalToggle = on; }
    void setStrobeToggle (bool on) { strobeToggle = on; }
    void setMuteToggle (bool on) { muteToggle = on; }
    int meterMode() const { return mode; }
    void setMeterMode (int m) { mode = m; ++modeChanges; }
    bool meterBlinkEnabled() const { return blinkEnabled; }
    void setMeterBlinkEnabled (bool on) { blinkEnabled = on; ++blinkChanges; }
    void setStrobeSettings (const StrobeSettings& s) { strobe = s; }
    void setBlinkSettings (const BlinkSettings& s) { blink = s; }
    float meterFrameRate() const { return 60.0f; }
    void setMeterReading (float c, bool v, double dt) { meterCents = c; meterValid = v; meterDt = dt; }
    bool readoutDim() const { return dim; }
    void setReadoutDim (bool d) { dim = d; ++dimChanges; }
    void setReadoutReading (float c, bool v) { readoutCents = c; readoutValid = v; }
    bool idleNeedleShown() const { return idleShown; }
    float idleNeedle() const { return idle; }
    void setIdleNeedle (bool s, float v) { idleShown = s; idle = v; ++idleChanges; }
    void setHostNotice (const juce::String& text) { notice = text; }
};

constexpr double kFrameMs = 1000.0 / 60.0;

float hzOf (double note)
{
    return (float) (440.0 * std::pow (2.0, (note - 69.0) / 12.0));
}

PitchReading readingOf (int note, float cents)
{
    return { hzOf (note + cents / 100.0), note, cents };
}

PitchReading none()
{
    return { 0.0f, -1, 0.0f };
}

class DisplayTickTest : public ::testing::Test
{
protected:
    void tick (const PitchReading& r, int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            in.reading = r;
            in.nowMs = (now += kFrameMs);
            display.tick (face, k, in);
        }
    }

    TuningConstants k;
    DisplayTick display;
    RecordingFace face;
    DisplayInputs in;
    double now = 100000.0;
};

// The cases of the note hysteresis and the jump detector. Each holds note 60
// (settled in tune), then gives the readings in turn; the needle's position
// after the last one tells whether its stages were shifted to the
// neighbouring end of the scale (it starts near 0 without a shift, near -50
// or +50 with one).
TEST_F (DisplayTickTest, HysteresisAndJumpCases)
{
    struct Case
    {
        const char* name;
        std::vector<PitchReading> readings;
        int held;                   // the held note afterwards
        float strobeTarget;         // the strobe follower's target afterwards
        float positionLow, positionHigh;
        bool jumped;
    };

    const Case cases[] {
        { "70 cents up stays on the held note", { readingOf (61, -30.0f) }, 60, 70.0f, 0.0f, 10.0f, true },
        { "two semitones replace the held note, no shift", { readingOf (62, 10.0f) }, 62, 10.0f, 0.0f, 10.0f, true },
        { "slide over 75 cents shifts the stages", { readingOf (61, -35.0f), readingOf (61, -24.0f) }, 61, -24.0f, -50.0f, -45.0f, false },
        { "a jump over the new-note step does not shift", { readingOf (61, -20.0f) }, 61, -20.0f, -20.0f, 0.0f, true },
        { "slide down over 75 cents shifts upward", { readingOf (59, 35.0f), readingOf (59, 24.0f) }, 59, 24.0f, 45.0f, 50.0f, false },
        { "inside 75 cents below", { readingOf (59, 40.0f) }, 60, -60.0f, -10.0f, 0.0f, true },
        { "exactly 75 cents stays", { readingOf (60, 70.0f), readingOf (61, -25.0f) }, 60, 75.0f, 0.0f, 20.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        display = DisplayTick();
        face = RecordingFace();

        tick (readingOf (60, 0.0f), 240);
        ASSERT_EQ (display.needle.note, 60);
        ASSERT_NEAR (display.needle.position, 0.0f, 0.01f);

        for (const auto& r : c.readings)
            tick (r);

        EXPECT_EQ (display.needle.note, c.held);
        EXPECT_EQ (face.note, c.held);
        EXPECT_FLOAT_EQ (display.strobeTarget, c.strobeTarget);
        EXPECT_GE (display.needle.position, c.positionLow);
        EXPECT_LE (display.needle.position, c.positionHigh);
        EXPECT_EQ (display.jumped, c.jumped);
    }
}

// Held within 75 cents the needle runs past the top of the scale, wraps into
// the next note and the strobe target follows the new note.
TEST_F (DisplayTickTest, ASlideWrapsIntoTheNextNote)
{
    tick (readingOf (60, 0.0f), 240);

    tick (readingOf (61, -30.0f));
    EXPECT_EQ (display.needle.note, 60);
    EXPECT_FLOAT_EQ (display.strobeTarget, 70.0f);

    int ticks = 0;
    while (display.needle.note == 60 && ticks++ < 600)
        tick (readingOf (61, -30.0f));

    EXPECT_EQ (display.needle.note, 61);
    EXPECT_EQ (face.note, 61);
    EXPECT_FLOAT_EQ (display.strobeTarget, -30.0f);
    EXPECT_LT (display.needle.position, -40.0f);

    // The next tick reads -30 from note 61 directly.
    tick (readingOf (61, -30.0f));
    EXPECT_FLOAT_EQ (display.strobeTarget, -30.0f);
}

TEST_F (DisplayTickTest, LosingTheReadingParksTheNeedle)
{
    tick (readingOf (60, 5.0f), 120);
    const auto lastHz = display.lastFrequency;
    const auto before = display.needle.position;

    tick (none());

    EXPECT_EQ (display.needle.note, -1);
    EXPECT_EQ (face.note, -1);
    EXPECT_FALSE (face.noteValid);
    EXPECT_FLOAT_EQ (display.strobeTarget, -50.0f);
    EXPECT_FLOAT_EQ (display.lastFrequency, lastHz); // kept for the times
    EXPECT_LT (display.needle.position, before);
    EXPECT_NEAR (display.needle.position, before + (-50.0f - before) * (1.0f - std::exp (-1.0f / (0.268f * 60.0f))), 1e-3f);

    // The meter gets no reading but keeps showing the falling needle.
    EXPECT_FALSE (face.meterValid);
    EXPECT_FALSE (face.readoutValid);
    EXPECT_TRUE (face.idleShown);
    EXPECT_FLOAT_EQ (face.idle, display.needle.position);

    // It follows the needle down and stays parked at the bottom.
    tick (none(), 600);
    EXPECT_TRUE (face.idleShown);
    EXPECT_NEAR (face.idle, -50.0f, 0.06f);

    // A new reading is taken without hysteresis and hides the idle needle.
    tick (readingOf (64, -10.0f));
    EXPECT_EQ (display.needle.note, 64);
    EXPECT_FALSE (face.idleShown);
    EXPECT_FLOAT_EQ (face.idle, 0.0f);
}

TEST_F (DisplayTickTest, TheIdleNeedleRule)
{
    struct Case
    {
        const char* name;
        bool parked;
        bool strobe;
        int ticksWithout;
        bool shown;
    };

    const Case cases[] {
        { "needle mode, just lost", true, false, 1, true },
        { "needle mode, parked at the bottom", true, false, 600, true },
        { "not parked: shown while falling", false, false, 1, true },
        { "not parked: hidden at the bottom", false, false, 600, false },
        { "strobe mode never shows it", true, true, 1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        display = DisplayTick();
        face = RecordingFace();
        k.devIdleParked = c.parked;
        in.strobe = c.strobe;

        tick (readingOf (60, 0.0f), 60);
        tick (none(), c.ticksWithout);

        EXPECT_EQ (face.idleShown, c.shown);
    }
}

// The meter region is repainted only when the idle needle moved by 0.05
// cents or more, or appeared or went.
TEST_F (DisplayTickTest, TheIdleNeedleRepaintsOnlyWhenItMoves)
{
    tick (readingOf (60, 0.0f), 60);
    EXPECT_EQ (face.idleChanges, 0);

    tick (none(), 600);
    const auto changes = face.idleChanges;
    EXPECT_GT (changes, 10);

    tick (none(), 60);
    EXPECT_EQ (face.idleChanges, changes);
}

TEST_F (DisplayTickTest, BypassShowsItsNoticeFromOneHalf)
{
    struct Case
    {
        float bypass;
        const char* text;
    };

    for (const auto& c : { Case { 0.5f, "Bypassed" }, Case { 0.49f, "" }, Case { 1.0f, "Bypassed" }, Case { 0.0f, "" } })
    {
        in.bypass = c.bypass;
        tick (readingOf (69, 0.0f));
        EXPECT_EQ (face.notice, juce::String (c.text)) << c.bypass;
    }
}

TEST_F (DisplayTickTest, WithNoFrequencyEverSeenTheTimesUseTheLowEnd)
{
    in.response = 0.5f;
    tick (none());

    const auto scale = std::sqrt (5.0f * 0.5f); // 1.5811 at response 0.5
    EXPECT_NEAR (display.strobeAttack, scale * 2.0f * 0.001f, 1e-6f);
    EXPECT_NEAR (display.strobeRelease, scale * 20.0f * 0.001f, 1e-6f);
    EXPECT_NEAR (display.strobeIdle, scale * 83.0f * 0.001f, 1e-6f);
    EXPECT_NEAR (display.needle.times.riseTime * 1000.0f, 187.25f, 0.01f);
    EXPECT_NEAR (display.needle.times.fallTime * 1000.0f, 1502.31f, 0.01f);
    EXPECT_NEAR (face.blink.deadband, 0.55f, 1e-6f);
}

// With a frequency known the follower's times shrink with the note and the
// dead band narrows toward the high end; response sets the speed scale.
TEST_F (DisplayTickTest, TheNoteScalesTheFollowerAndTheDeadBand)
{
    struct Case
    {
        float response;
        float hz;
        float scale;
    };

    const Case cases[] {
        { 0.0f, 440.0f, 5.0f },
        { 1.0f, 440.0f, 0.5f },
        { 0.5f, hzOf (19.0), 1.58114f },
        { 0.5f, hzOf (90.0), 1.58114f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        display = DisplayTick();
        in.response = c.response;
        tick ({ c.hz, 69, 0.0f });

        const auto p = TuningConstants::notePosition (c.hz, 19, 76);
        EXPECT_NEAR (display.strobeAttack, c.scale * 0.002f / (1.0f + 0.1f * p), 1e-5f);
        EXPECT_NEAR (display.strobeRelease, c.scale * 0.020f / (0.6f + 0.6f * p), 1e-5f);
        EXPECT_NEAR (display.strobeIdle, c.scale * 0.083f, 1e-5f);

        const auto q = TuningConstants::notePosition (c.hz, 28, 64);
        EXPECT_NEAR (face.blink.deadband, 0.8f - 0.5f * q, 1e-5f);
    }

    // A4 is at the top of the dead band's scale.
    display = DisplayTick();
    tick ({ 440.0f, 69, 0.0f });
    EXPECT_NEAR (face.blink.deadband, 0.3f, 1e-6f);
}

TEST_F (DisplayTickTest, TheStrobeFollowerStepsWithAttackReleaseAndIdle)
{
    display.strobeRate = 60.0f;
    display.strobeAttack = 0.1f;
    display.strobeRelease = 0.4f;
    display.strobeIdle = 0.2f;

    auto expectStep = [this] (float from, float previous, float target, float tau)
    {
        display.strobePosition = from;
        display.strobePrevious = previous;
        display.strobeTarget = target;
        display.stepStrobe();
        const auto k1 = std::exp (-1.0f / (tau * 60.0f));
        EXPECT_NEAR (display.strobePosition, from + (target - from) * (1.0f - k1), 1e-5f);
        EXPECT_FLOAT_EQ (display.strobePrevious, from);
    };

    expectStep (0.0f, -1.0f, 10.0f, 0.1f);  // moving up: attack
    expectStep (0.0f, 1.0f, 10.0f, 0.4f);   // last step went down: release
    expectStep (0.0f, 0.0f, -10.0f, 0.4f);  // not upward: release
    expectStep (10.0f, 5.0f, -50.0f, 0.2f); // falling to the bottom: idle

    // Within 0.01 it lands on the target; a time of 0 jumps there.
    display.strobePosition = 9.995f;
    display.strobeTarget = 10.0f;
    display.stepStrobe();
    EXPECT_FLOAT_EQ (display.strobePosition, 10.0f);

    display.strobeAttack = 0.0f;
    display.strobeRelease = 0.0f;
    display.strobePosition = 0.0f;
    display.strobePrevious = -1.0f;
    display.strobeTarget = 30.0f;
    display.stepStrobe();
    EXPECT_FLOAT_EQ (display.strobePosition, 30.0f);

    // At the target nothing moves, not even the previous position.
    display.strobePrevious = 3.0f;
    display.stepStrobe();
    EXPECT_FLOAT_EQ (display.strobePrevious, 3.0f);
}

// A "response" that is not finite leaves the needle's and the follower's
// times at those of the last finite one (the default before any), so the
// needle, the follower and the readout stay finite; a finite value afterwards
// takes over. In needle and strobe mode.
TEST_F (DisplayTickTest, AResponseThatIsNotFiniteKeepsTheLastFiniteTimes)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    for (const bool strobe : { false, true })
        for (const auto bad : { nan, inf, -inf })
        {
            const auto at = juce::String (bad) + (strobe ? " strobe" : " needle");
            display = DisplayTick();
            face = RecordingFace();
            face.mode = strobe ? 1 : 0;
            in.strobe = strobe;

            // The default before any finite value.
            in.response = bad;
            tick (readingOf (60, 5.0f));
            const auto defaultTimes = k.needleTimes (0.5f, hzOf (60.05), ! strobe);
            EXPECT_FLOAT_EQ (display.needle.times.riseTime, defaultTimes.riseTime) << at;

            in.response = 0.2f;
            tick (readingOf (60, 12.0f));
            const auto good = display.needle.times;
            const auto attack = display.strobeAttack, release = display.strobeRelease, idle = display.strobeIdle;

            in.response = bad;
            tick (readingOf (60, 12.0f), 60);
            EXPECT_FLOAT_EQ (display.needle.times.riseTime, good.riseTime) << at;
            EXPECT_FLOAT_EQ (display.needle.times.fallTime, good.fallTime) << at;
            EXPECT_FLOAT_EQ (display.strobeAttack, attack) << at;
            EXPECT_FLOAT_EQ (display.strobeRelease, release) << at;
            EXPECT_FLOAT_EQ (display.strobeIdle, idle) << at;
            EXPECT_TRUE (std::isfinite (display.needle.position)) << at;
            EXPECT_TRUE (std::isfinite (display.needle.stage1)) << at;
            EXPECT_TRUE (std::isfinite (display.strobePosition)) << at;
            EXPECT_TRUE (std::isfinite (face.meterCents)) << at;
            EXPECT_NEAR (face.readoutCents, 12.0f, 1.0f) << at;

            in.response = 1.0f;
            tick (readingOf (60, 12.0f));
            EXPECT_LT (display.needle.times.riseTime, good.riseTime) << at;
        }
}

// A strobe target that is not finite is not followed.
TEST_F (DisplayTickTest, TheStrobeFollowerIgnoresATargetThatIsNotFinite)
{
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        display.strobePosition = 4.0f;
        display.strobePrevious = 3.0f;
        display.strobeTarget = bad;
        display.stepStrobe();
        EXPECT_FLOAT_EQ (display.strobePosition, 4.0f) << bad;
        EXPECT_FLOAT_EQ (display.strobePrevious, 3.0f) << bad;
    }
}

// In strobe mode the meter and the readout show the follower, not the needle.
TEST_F (DisplayTickTest, StrobeModeShowsTheFollower)
{
    in.strobe = true;
    tick (readingOf (69, 10.0f), 30);

    EXPECT_EQ (face.mode, 1);
    EXPECT_TRUE (face.strobeToggle);
    EXPECT_NEAR (display.strobePosition, 10.0f, 0.01f);
    EXPECT_FLOAT_EQ (face.meterCents, display.strobePosition);
    EXPECT_FLOAT_EQ (face.readoutCents, display.strobePosition);
    EXPECT_NE (face.meterCents, display.needle.position);

    in.strobe = false;
    tick (readingOf (69, 10.0f));
    EXPECT_EQ (face.mode, 0);
    EXPECT_FLOAT_EQ (face.meterCents, display.needle.position);
    EXPECT_EQ (face.modeChanges, 2);
}

// The syncs change a widget only when the state differs from it; toggles
// are set every tick without notification.
TEST_F (DisplayTickTest, SyncsFollowTheStateAndChangeOnlyOnDifference)
{
    tick (readingOf (61, 0.0f), 3);
    EXPECT_EQ (face.flatsChanges, 0);
    EXPECT_EQ (face.modeChanges, 0);
    EXPECT_EQ (face.blinkChanges, 0);
    EXPECT_EQ (face.sourceRepaints, 0);
    EXPECT_EQ (face.dimChanges, 0);
    EXPECT_FALSE (face.muteToggle);

    in.flats = true;
    in.source = 1;
    in.inTuneBlink = false;
    tick (readingOf (61, 0.0f), 3);
    EXPECT_TRUE (face.flats);
    EXPECT_TRUE (face.accidentalToggle);
    EXPECT_TRUE (face.external);
    EXPECT_FALSE (face.blinkEnabled);
    EXPECT_EQ (face.flatsChanges, 1);
    EXPECT_EQ (face.sourceRepaints, 1);
    EXPECT_EQ (face.blinkChanges, 1);

    // Any source value but 1 is the internal input.
    in.source = 0;
    tick (readingOf (61, 0.0f));
    EXPECT_FALSE (face.external);

    // The mute button shows the parameter or the automatic mute.
    struct Mute
    {
        float raw;
        bool autoMute;
        bool shown;
    };
    for (const auto& m : { Mute { 0.0f, false, false }, Mute { 0.5f, false, true }, Mute { 0.49f, true, true }, Mute { 1.0f, true, true } })
    {
        in.mute = m.raw;
        in.autoMute = m.autoMute;
        tick (readingOf (61, 0.0f));
        EXPECT_EQ (face.muteToggle, m.shown) << m.raw << " " << m.autoMute;
    }

    // The readout's dimming follows the constant.
    k.devCentsDimUnlit = 0;
    tick (readingOf (61, 0.0f), 2);
    EXPECT_FALSE (face.dim);
    EXPECT_EQ (face.dimChanges, 1);
}

TEST_F (DisplayTickTest, TheMeterTakesTheTuningConstants)
{
    tick (readingOf (69, 0.0f));

    EXPECT_FLOAT_EQ (face.strobe.bluePeak, 0.57f);
    EXPECT_FLOAT_EQ (face.strobe.speed, 0.155f);
    EXPECT_FLOAT_EQ (face.strobe.deadband, 0.0f);
    EXPECT_FLOAT_EQ (face.strobe.period, 7.0f);
    EXPECT_TRUE (face.strobe.towardDeviation);
    EXPECT_TRUE (face.strobe.uniformCentre);
    EXPECT_FLOAT_EQ (face.strobe.curve, 1.7f);

    EXPECT_FLOAT_EQ (face.blink.rearmCents, 4.0f);
    EXPECT_FLOAT_EQ (face.blink.afterMs, 140.0f);
    EXPECT_FLOAT_EQ (face.blink.onMs, 110.0f);
    EXPECT_FLOAT_EQ (face.blink.offMs, 110.0f);
    EXPECT_EQ (face.blink.pulses, 2);
    EXPECT_FLOAT_EQ (face.blink.rearmMs, 2000.0f);
    EXPECT_FLOAT_EQ (face.blink.side, 0.85f);
    EXPECT_EQ (face.blink.sideOffset, 7);
    EXPECT_FLOAT_EQ (face.blink.glow, 0.5f);
    EXPECT_FLOAT_EQ (face.blink.arrowFadeCents, 2.0f);
}

TEST_F (DisplayTickTest, ElapsedTimeIsOneFrameFirstThenTheClock)
{
    in.reading = readingOf (69, 0.0f);
    in.nowMs = 5000.0;
    display.tick (face, k, in);
    EXPECT_NEAR (face.meterDt, kFrameMs, 1e-9);

    in.nowMs = 5040.0; // a late tick counts its real gap
    display.tick (face, k, in);
    EXPECT_NEAR (face.meterDt, 40.0, 1e-9);
}

} // namespace
} // namespace norvek::tuner
