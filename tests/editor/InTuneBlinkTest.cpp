#include "InTuneBlink.h"

#include <gtest/gtest.h>

#include <vector>

namespace norvek::tuner
{
namespace
{

constexpr double kTick = 1000.0 / 60.0;

// The tuner's blink settings.
InTuneBlink tunerBlink()
{
    InTuneBlink blink;
    blink.deadband = 0.3f;
    blink.rearmCents = 4.0f;
    blink.afterMs = 140.0f;
    blink.onMs = 110.0f;
    blink.offMs = 110.0f;
    blink.pulses = 2;
    blink.rearmMs = 0.0f;
    return blink;
}

TEST (InTuneBlink, StartsAtTheNinthTickAndPulsesTwiceIn440Ms)
{
    auto blink = tunerBlink();

    int startTick = -1;
    for (int n = 1; n <= 8; ++n)
    {
        blink.tick (0.1f, true, kTick);
        ASSERT_LT (blink.blinkMs, 0.0) << "tick " << n;
    }

    blink.tick (0.1f, true, kTick);
    ASSERT_EQ (blink.blinkMs, 0.0);
    startTick = 9;
    EXPECT_FALSE (blink.armed);
    EXPECT_EQ (blink.blinkCount, 1);

    // Lit from 0 to 110 ms and from 220 to 330 ms of the blink; over at 440 ms.
    for (int n = startTick; n < startTick + 40; ++n)
    {
        const auto t = (n - startTick) * kTick;
        const auto expectLit = t < 110.0 || (t >= 220.0 && t < 330.0);
        EXPECT_EQ (blink.isLit(), expectLit) << "at " << t << " ms";
        EXPECT_EQ (blink.blinkMs >= 0.0, t < 440.0) << "at " << t << " ms";
        blink.tick (0.1f, true, kTick);
    }

    EXPECT_EQ (blink.blinkCount, 1); // no re-arm time: one blink while held in tune
}

// With ticks that land on the edges, each edge belongs to the next phase.
TEST (InTuneBlink, PulseEdgesOnExactTicks)
{
    auto blink = tunerBlink();
    for (int n = 0; n < 14; ++n)
        blink.tick (0.0f, true, 10.0);

    ASSERT_EQ (blink.blinkMs, 0.0); // 140 ms reached exactly
    const std::vector<std::pair<double, bool>> phases { { 0.0, true }, { 100.0, true }, { 110.0, false },
                                                        { 210.0, false }, { 220.0, true }, { 320.0, true },
                                                        { 330.0, false }, { 430.0, false } };
    double t = 0.0;
    for (const auto& [at, lit] : phases)
    {
        for (; t < at - 0.5; t += 10.0)
            blink.tick (0.0f, true, 10.0);
        EXPECT_EQ (blink.isLit(), lit) << "at " << at << " ms";
    }

    for (; t < 440.0 - 0.5; t += 10.0)
        blink.tick (0.0f, true, 10.0);
    EXPECT_LT (blink.blinkMs, 0.0);
    EXPECT_FALSE (blink.isLit());
}

TEST (InTuneBlink, HeldInTuneItRepeatsEveryRearmTime)
{
    auto blink = tunerBlink();
    blink.rearmMs = 2000.0f;

    std::vector<int> starts;
    for (int n = 1; n <= 600; ++n)
    {
        const auto before = blink.blinkCount;
        blink.tick (-0.2f, true, kTick);
        if (blink.blinkCount != before)
            starts.push_back (n);
    }

    // 2000 ms is 120 ticks of 1000/60 ms.
    EXPECT_EQ (starts, (std::vector<int> { 9, 129, 249, 369, 489 }));
}

TEST (InTuneBlink, SwingingInsideTheRearmBandDoesNotRearm)
{
    auto blink = tunerBlink();
    blink.rearmMs = 2000.0f;

    while (blink.blinkCount == 0)
        blink.tick (0.0f, true, kTick);

    // Out of the dead band but inside the re-arm band for just under 2 s,
    // then in tune again: no new blink before the re-arm time.
    for (int n = 1; n < 110; ++n)
    {
        blink.tick (n % 2 == 0 ? 1.0f : 3.0f, true, kTick);
        EXPECT_FALSE (blink.armed) << "tick " << n;
    }

    for (int n = 0; n < 9; ++n)
        blink.tick (0.0f, true, kTick);
    EXPECT_EQ (blink.blinkCount, 1);

    // The re-arm time comes (120 ticks after the start) and the note has been in tune long enough.
    blink.tick (0.0f, true, kTick);
    EXPECT_EQ (blink.blinkCount, 1);
    blink.tick (0.0f, true, kTick);
    EXPECT_EQ (blink.blinkCount, 2);
}

// Both bands compare strictly: on the dead band is in tune, on the re-arm
// band does not re-arm.
TEST (InTuneBlink, BandEdges)
{
    struct Case
    {
        float cents;
        bool inTune;
        bool rearms;
    };

    for (const auto& c : { Case { 0.3f, true, false }, Case { -0.3f, true, false }, Case { 0.31f, false, false },
                           Case { 4.0f, false, false }, Case { -4.0f, false, false }, Case { 4.01f, false, true } })
    {
        auto blink = tunerBlink();
        blink.armed = false;
        blink.inTuneMs = 50.0;
        blink.tick (c.cents, true, 10.0);

        EXPECT_EQ (blink.inTuneMs > 0.0, c.inTune) << c.cents;
        EXPECT_EQ (blink.armed, c.rearms) << c.cents;
    }
}

TEST (InTuneBlink, LosingTheReadingRearmsWithoutStoppingARunningBlink)
{
    auto blink = tunerBlink();
    while (blink.blinkCount == 0)
        blink.tick (0.0f, true, kTick);
    blink.tick (0.0f, true, kTick);

    ASSERT_FALSE (blink.armed);
    ASSERT_GT (blink.inTuneMs, 0.0);

    blink.tick (0.0f, false, kTick);

    EXPECT_TRUE (blink.armed);
    EXPECT_EQ (blink.inTuneMs, 0.0);
    EXPECT_NEAR (blink.blinkMs, 2 * kTick, 1e-9);
    EXPECT_TRUE (blink.isLit());

    // The reading comes back in tune: the next blink waits for afterMs again
    // and for the running one to end.
    int ticks = 0;
    while (blink.blinkCount == 1 && ticks < 100)
    {
        blink.tick (0.0f, true, kTick);
        ++ticks;
    }
    EXPECT_EQ (blink.blinkCount, 2);
    EXPECT_EQ (ticks, 25); // the first blink ends at 450 ms, its 27th tick
}

TEST (InTuneBlink, ResetKeepsSettingsAndCount)
{
    auto blink = tunerBlink();
    while (blink.blinkCount == 0)
        blink.tick (0.0f, true, kTick);

    blink.reset();

    EXPECT_TRUE (blink.armed);
    EXPECT_EQ (blink.inTuneMs, 0.0);
    EXPECT_LT (blink.blinkMs, 0.0);
    EXPECT_LT (blink.sinceBlinkMs, 0.0);
    EXPECT_EQ (blink.blinkCount, 1);
    EXPECT_FLOAT_EQ (blink.afterMs, 140.0f);
}

TEST (InTuneBlink, DegenerateSettings)
{
    auto blink = tunerBlink();
    blink.onMs = 0.0f;
    blink.offMs = 0.0f;
    blink.pulses = 0;

    for (int n = 0; n < 9; ++n)
        blink.tick (0.0f, true, -5.0); // negative time counts as nothing
    EXPECT_EQ (blink.blinkCount, 0);

    while (blink.blinkCount == 0)
        blink.tick (0.0f, true, kTick);
    EXPECT_TRUE (blink.isLit()); // no period: lit while running

    blink.tick (0.0f, true, kTick);
    EXPECT_LT (blink.blinkMs, 0.0); // no pulses: over at the next tick
}

} // namespace
} // namespace norvek::tuner
