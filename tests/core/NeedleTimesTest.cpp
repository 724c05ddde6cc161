#include "TuningConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace norvek::tuner
{
namespace
{

// The frequency of a MIDI note against 440 Hz.
float hzOf (double note)
{
    return (float) (440.0 * std::pow (2.0, (note - 69.0) / 12.0));
}

TEST (NeedleTimes, ResponseSetsRiseAndFallBeforeAnyNoteIsKnown)
{
    struct Case
    {
        float response;
        bool needleMode;
        double riseMs, fallMs;
    };

    const Case cases[] {
        { 0.0f, true, 320.45, 2404.48 },
        { 0.5f, true, 187.25, 1502.31 },
        { 1.0f, true, 93.0, 607.0 },
        { 1.0f, false, 109.42, 938.64 },  // strobe keeps the relaxed-to-centre line
        { 0.75f, true, 137.44, 1064.88 }, // the curve between centre and fast
        { 0.0f, false, 320.45, 2404.48 },
        { 0.5f, false, 187.25, 1502.31 },
        { -1.0f, true, 320.45, 2404.48 }, // clamped
        { 2.0f, true, 93.0, 607.0 },
    };

    const TuningConstants k;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "response " << c.response << (c.needleMode ? " needle" : " strobe"));
        const auto t = k.needleTimes (c.response, 0.0f, c.needleMode);
        EXPECT_NEAR (t.riseTime * 1000.0, c.riseMs, 0.01);
        EXPECT_NEAR (t.fallTime * 1000.0, c.fallMs, 0.01);
        EXPECT_FLOAT_EQ (t.idleTime, 0.268f);
        EXPECT_FLOAT_EQ (t.riseSluggishness, 0.0f);
        EXPECT_FLOAT_EQ (t.fallSluggishness, 1.0f);
        EXPECT_FLOAT_EQ (t.newNoteStepCents, 15.0f);
    }
}

// A response that is not finite counts as the default (0.5): passed on, it
// would make every time NaN.
TEST (NeedleTimes, AResponseThatIsNotFiniteCountsAsTheDefault)
{
    const TuningConstants k;

    for (const auto needleMode : { true, false })
    {
        const auto expected = k.needleTimes (0.5f, hzOf (60.0), needleMode);
        for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() })
        {
            const auto t = k.needleTimes (bad, hzOf (60.0), needleMode);
            EXPECT_FLOAT_EQ (t.riseTime, expected.riseTime) << bad;
            EXPECT_FLOAT_EQ (t.fallTime, expected.fallTime) << bad;
        }
    }
}

// Higher notes blend toward the high-note constants: at and above the top
// of the scale (note 76) they are the high ones, harmonic in between.
TEST (NeedleTimes, TheNoteBlendsLowAndHighTimes)
{
    const TuningConstants k;

    const auto top = k.needleTimes (0.0f, hzOf (76.0), true);
    EXPECT_NEAR (top.riseTime * 1000.0, 238.4, 0.01);
    EXPECT_NEAR (top.fallTime * 1000.0, 1003.02, 0.01);
    EXPECT_NEAR (k.needleTimes (0.0f, hzOf (100.0), true).riseTime, top.riseTime, 1e-6);

    // Below the bottom note (19) the low constants.
    EXPECT_NEAR (k.needleTimes (0.0f, hzOf (10.0), true).riseTime * 1000.0, 320.45, 0.01);

    // A4 lies at 50/57 of the way up.
    const double t = 50.0 / 57.0;
    const auto a4 = k.needleTimes (0.0f, 440.0f, true);
    EXPECT_NEAR (a4.riseTime * 1000.0, 1.0 / ((1.0 - t) / 320.45 + t / 238.4), 0.01);
    EXPECT_NEAR (a4.fallTime * 1000.0, 1.0 / ((1.0 - t) / 2404.48 + t / 1003.02), 0.01);

    // The fast end at A4: the high-note fast times pull it well below 93 ms.
    EXPECT_LT (k.needleTimes (1.0f, 440.0f, true).riseTime * 1000.0, 30.0);
}

// Where the curve would overshoot the fast end it becomes a straight line
// from centre to fast.
TEST (NeedleTimes, AFastEndAboveTheCentreUsesTheStraightLine)
{
    TuningConstants k;
    k.devRiseFastLowMs = 400.0f; // slower than centre: d2 > 0

    const auto t = k.needleTimes (0.75f, 0.0f, true);
    EXPECT_NEAR (t.riseTime * 1000.0, std::exp2 (0.5 * std::log2 (187.25) + 0.5 * std::log2 (400.0)), 0.01);
}

TEST (NeedleTimes, ConstantsBelowOneMillisecondCountAsOne)
{
    TuningConstants k;
    k.devRiseRelaxedLowMs = 0.0f;
    k.devRiseCentreLowMs = 0.0f;

    const auto t = k.needleTimes (0.0f, 0.0f, true);
    EXPECT_NEAR (t.riseTime, 0.001f, 1e-7f);
}

TEST (NeedleTimes, NotePositionIsMeasuredAgainst440Hz)
{
    struct Case
    {
        float hz;
        int low, high;
        float expected;
    };

    const Case cases[] {
        { 440.0f, 19, 76, 50.0f / 57.0f },
        { 440.0f, 28, 64, 1.0f }, // above the blink scale's top
        { hzOf (28.0), 28, 64, 0.0f },
        { hzOf (46.0), 28, 64, 0.5f },
        { 0.0f, 19, 76, 0.0f },   // no frequency
        { -5.0f, 19, 76, 0.0f },
        { 440.0f, 40, 40, 0.0f }, // an empty span
        { 440.0f, 50, 40, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (TuningConstants::notePosition (c.hz, c.low, c.high), c.expected, 1e-5f) << c.hz << " Hz";

    const TuningConstants k;
    EXPECT_EQ (k.responseLowNote(), 19);
    EXPECT_EQ (k.responseHighNote(), 76);
    EXPECT_EQ (k.blinkLowNote(), 28);
    EXPECT_EQ (k.blinkHighNote(), 64);
}

} // namespace
} // namespace norvek::tuner
