/*
 * Drives a needle tick by tick and checks its smoothing, its sinking without a reading and its
 * wrap from one note to the next. A tick moves stage1 and position toward the target, where a
 * single stage keeps exp (-1 / (time * rate)) of the distance left, and the time depends on the
 * direction or on the lack of a reading. When the needle passes 50.5 cents either way with a note
 * held, the note moves by one and the position by 100 cents the other way, so the pitch stays the
 * same. State carries over between ticks, so the expected numbers depend on the start values.
 */
#include "MeterNeedle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace norvek::tuner
{
namespace
{

// Both stages get the same value, so the needle starts at rest. With stage1 left at its default of
// -50, a sluggish needle would first be pulled toward the bottom.
MeterNeedle needleAt (float position, int note)
{
    MeterNeedle needle;
    needle.position = position;
    needle.stage1 = position;
    needle.note = note;
    return needle;
}

TEST (MeterNeedle, StartsParkedAtTheBottomWithNoNote)
{
    const MeterNeedle needle;
    EXPECT_FLOAT_EQ (needle.position, -50.0f);
    EXPECT_FLOAT_EQ (needle.stage1, -50.0f);
    EXPECT_EQ (needle.note, -1);
    EXPECT_EQ (needle.wrap, 0);
    EXPECT_FALSE (needle.valid);
    EXPECT_FLOAT_EQ (needle.rate, 60.0f);
}

// A target or a time that is not finite never enters the stages: the needle
// holds, then follows the next finite target as before.
TEST (MeterNeedle, ValuesThatAreNotFiniteNeverReachThePosition)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    for (const auto bad : { nan, inf, -inf })
    {
        auto needle = needleAt (10.0f, 60);
        // The exact value must come back: a single NaN let into a stage would stay in every later
        // step.
        EXPECT_FLOAT_EQ (needle.tick (bad, true), 10.0f) << bad;
        EXPECT_FLOAT_EQ (needle.stage1, 10.0f) << bad;
        EXPECT_EQ (needle.note, 60) << bad;

        needle.tick (12.0f, true);
        EXPECT_TRUE (std::isfinite (needle.position)) << bad;
        EXPECT_GT (needle.position, 10.0f) << bad;
    }

    // A NaN time counts as the shortest, 1 ms: the step all but arrives.
    for (const auto slow : { true, false })
    {
        auto needle = needleAt (0.0f, 60);
        needle.times.riseTime = nan;
        needle.times.fallTime = nan;
        needle.times.idleTime = nan;
        // The sign of the target picks the time under test, rise for 10 and fall for -10; the
        // later tick without a reading uses the idle time.
        needle.tick (slow ? 10.0f : -10.0f, true);
        EXPECT_TRUE (std::isfinite (needle.position));
        needle.tick (0.0f, false);
        EXPECT_TRUE (std::isfinite (needle.position));
    }
}

TEST (MeterNeedle, OneRiseStepWithoutSluggishnessIsASinglePole)
{
    auto needle = needleAt (0.0f, 60);
    needle.times.riseTime = 0.18725f;
    needle.times.riseSluggishness = 0.0f;

    const auto out = needle.tick (10.0f, true);

    // exp (-1 / (0.18725 * 60)) is about 0.9148, so one tick covers 8.516 % of the 10 cents.
    EXPECT_NEAR (out, 0.8516f, 0.0001f);
    EXPECT_FLOAT_EQ (needle.position, out);
    EXPECT_FLOAT_EQ (needle.stage1, out);
    EXPECT_TRUE (needle.valid);
}

TEST (MeterNeedle, WithoutAReadingItSinksWithTheIdleTimeAndKeepsTheNote)
{
    auto needle = needleAt (0.0f, 60);
    needle.stage1 = 20.0f; // a stage left behind by the last reading
    needle.times.idleTime = 0.268f;

    const auto out = needle.tick (30.0f, false);

    // The target of 30 is ignored and the needle heads for its parking place at -50: 1 - exp (-1 /
    // (0.268 * 60)) is about 0.0603, and 0.0603 * -50 = -3.015. The old stage1 of 20 has no part
    // in it.
    EXPECT_NEAR (out, -3.015f, 0.001f);
    EXPECT_FLOAT_EQ (needle.stage1, needle.position);
    EXPECT_EQ (needle.note, 60);
    EXPECT_FALSE (needle.valid);
}

// Full sluggishness splits the time into two stages of half each: the first
// step is smaller than a single stage's, and both settle on the target.
TEST (MeterNeedle, SluggishFallUsesTwoHalfTimeStages)
{
    auto single = needleAt (10.0f, 60);
    auto sluggish = needleAt (10.0f, 60);
    single.times.fallTime = sluggish.times.fallTime = 0.6f;
    sluggish.times.fallSluggishness = 1.0f;

    single.tick (0.0f, true);
    sluggish.tick (0.0f, true);

    // Half of 0.6 s is 0.3 s, or 18 ticks, so k is about 0.946. stage1 falls to 9.46, and position
    // follows that new value, not the target, to about 9.97. The single stage is already at about
    // 9.73.
    const auto k = std::exp (-1.0 / (0.3 * 60.0));
    EXPECT_NEAR (sluggish.stage1, 10.0 * k, 1e-4);
    EXPECT_NEAR (sluggish.position, 10.0 - (10.0 - sluggish.stage1) * (1.0 - k), 1e-4);
    EXPECT_GT (sluggish.position, single.position);

    // 600 ticks are 10 s at the default rate, many times the fall time.
    for (int i = 0; i < 600; ++i)
        sluggish.tick (0.0f, true);

    EXPECT_NEAR (sluggish.position, 0.0f, 0.01f);
}

TEST (MeterNeedle, TimesBelowOneMillisecondCountAsOne)
{
    auto needle = needleAt (0.0f, 60);
    needle.times.riseTime = 0.0f;

    EXPECT_TRUE (std::isfinite (needle.tick (10.0f, true)));
    EXPECT_NEAR (needle.position, 10.0f, 1e-4f); // exp (-1 / 0.06) is tiny
}

TEST (MeterNeedle, RunningPastTheTopWrapsIntoTheNextNoteForOneTick)
{
    auto needle = needleAt (40.0f, 60);
    needle.times.riseTime = 0.05f;

    // From 40 the first tick reaches about 48.5 and the second about 54.6, which becomes -45.4
    // under note 61.
    int ticks = 0;
    float previous = needle.position;

    while (needle.wrap == 0 && ticks < 100)
    {
        previous = needle.position;
        needle.tick (70.0f, true);
        ++ticks;
    }

    ASSERT_EQ (needle.wrap, 1);
    EXPECT_LE (previous, 50.5f);
    EXPECT_EQ (needle.note, 61);
    EXPECT_GT (needle.position, -49.5f); // it passed 50.5, now 100 lower
    EXPECT_LT (needle.position, 0.0f);
    EXPECT_FLOAT_EQ (needle.stage1, needle.position); // no sluggishness: one stage

    // -30 under note 61 is the same pitch as 70 under note 60. The tick also clears wrap, so a
    // caller has to read it after each tick.
    needle.tick (-30.0f, true);
    EXPECT_EQ (needle.wrap, 0);
    EXPECT_EQ (needle.note, 61);
}

TEST (MeterNeedle, RunningPastTheBottomWrapsIntoTheNoteBelow)
{
    auto needle = needleAt (-45.0f, 60);
    needle.times.fallTime = 0.05f;

    // The first tick reaches about -52.1, which becomes 47.9 under note 59.
    while (needle.wrap == 0)
        needle.tick (-70.0f, true);

    EXPECT_EQ (needle.wrap, -1);
    EXPECT_EQ (needle.note, 59);
    EXPECT_LT (needle.position, 49.5f);
    EXPECT_GT (needle.position, 0.0f);
}

TEST (MeterNeedle, WithoutAHeldNoteItNeverWraps)
{
    auto needle = needleAt (40.0f, -1);
    needle.times.riseTime = 0.05f;

    for (int i = 0; i < 300; ++i)
    {
        // The target is far past the wrap point, and the position is not limited to the scale
        // either: with note -1 there is no neighbour to move to.
        needle.tick (500.0f, true);
        ASSERT_EQ (needle.wrap, 0);
    }

    EXPECT_EQ (needle.note, -1);
    EXPECT_GT (needle.position, 400.0f);
}

} // namespace
} // namespace norvek::tuner
