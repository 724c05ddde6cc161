#include "LiveResizeState.h"

#include <gtest/gtest.h>

#include <optional>

namespace norvek::detail
{
namespace
{

constexpr bool held = true;
constexpr bool released = false;

// One measured resize step of a drag: the paint after the previous step
// reported `resampleMs` of resampling, then the size changed at `now`.
bool dragStep (LiveResizeState& state, double now, double resampleMs, bool mouse = held)
{
    state.noteResample (resampleMs);
    state.paintFinished();
    return state.resized (now, mouse);
}

// Runs the 30 ms settle ticks that follow a resize at `from` and returns the
// time of the tick that ended the live phase (none within 2 s).
std::optional<double> settleTime (LiveResizeState& state, double from, bool mouse = held)
{
    for (double t = from + LiveResizeState::kSettleTickMs; t < from + 2000.0; t += LiveResizeState::kSettleTickMs)
        if (state.settleTick (t, mouse))
            return t;

    return std::nullopt;
}

TEST (LiveResizeStateTest, WhetherADragStepIsLive)
{
    struct Case { double resampleMs; bool live; };
    const Case cases[] = {
        { 0.0, false },  // first drag after opening: nothing measured yet
        { 16.0, false }, // not above 16 ms
        { 16.5, true },
        { 40.0, true },
    };

    for (const auto& c : cases)
    {
        LiveResizeState state;
        EXPECT_EQ (dragStep (state, 1000.0, c.resampleMs), c.live) << c.resampleMs;
        EXPECT_EQ (state.live, c.live);
    }
}

TEST (LiveResizeStateTest, TheFirstStepIsNeverLiveTheStepAfterASlowResampleIs)
{
    LiveResizeState state;
    EXPECT_FALSE (state.resized (1000.0, held));
    EXPECT_TRUE (dragStep (state, 1016.0, 40.0));
    EXPECT_DOUBLE_EQ (state.lastResampleMs, 40.0);
}

TEST (LiveResizeStateTest, ReportsCountOnlyUntilTheCanvasHasPainted)
{
    LiveResizeState state;
    state.noteResample (10.0);
    state.noteResample (8.0);
    state.paintFinished();
    state.noteResample (500.0); // a later paint (a widget's own) is not part of the resize
    EXPECT_TRUE (state.resized (1000.0, held));
    EXPECT_DOUBLE_EQ (state.lastResampleMs, 18.0);

    // A step that resampled nothing keeps the last measurement.
    EXPECT_TRUE (dragStep (state, 1016.0, 0.0));
    EXPECT_DOUBLE_EQ (state.lastResampleMs, 18.0);
}

TEST (LiveResizeStateTest, ReleasedMouseIsNeverLive)
{
    LiveResizeState state;
    EXPECT_FALSE (dragStep (state, 1000.0, 100.0, released));
    EXPECT_FALSE (state.live);

    // A live drag whose next resize arrives after the release stops at once.
    EXPECT_TRUE (dragStep (state, 1010.0, 100.0));
    EXPECT_FALSE (dragStep (state, 1020.0, 0.0, released));
    EXPECT_FALSE (state.live);
    EXPECT_FALSE (state.settleTick (1050.0, released));
}

TEST (LiveResizeStateTest, HeldMouseSettlesAfterThreeResamplesWithin150To600Ms)
{
    struct Case { double resampleMs; double waitMs; double endsAfter; };
    const Case cases[] = {
        { 40.0, 150.0, 150.0 },  // 3 x 40 = 120 is raised to 150
        { 60.0, 180.0, 180.0 },
        { 70.0, 210.0, 210.0 },
        { 100.0, 300.0, 300.0 },
        { 250.0, 600.0, 600.0 }, // 750 is capped at 600
    };

    for (const auto& c : cases)
    {
        LiveResizeState state;
        ASSERT_TRUE (dragStep (state, 1000.0, c.resampleMs));
        EXPECT_DOUBLE_EQ (state.settleWaitMs(), c.waitMs);

        const auto ended = settleTime (state, 1000.0);
        ASSERT_TRUE (ended.has_value());
        EXPECT_DOUBLE_EQ (*ended - 1000.0, c.endsAfter) << c.resampleMs;
        EXPECT_FALSE (state.live);
        EXPECT_TRUE (state.mouseHeldAtEnd);
        EXPECT_DOUBLE_EQ (state.lastEndTime, *ended);
    }
}

TEST (LiveResizeStateTest, EachResizeRestartsTheWait)
{
    LiveResizeState state;
    ASSERT_TRUE (dragStep (state, 1000.0, 40.0));
    EXPECT_FALSE (state.settleTick (1120.0, held));
    ASSERT_TRUE (dragStep (state, 1130.0, 40.0));
    EXPECT_FALSE (state.settleTick (1270.0, held)); // 140 ms after the last step
    EXPECT_TRUE (state.settleTick (1280.0, held));
}

TEST (LiveResizeStateTest, ReleaseEndsAtTheNextTickAndHalvesTheExtraDelay)
{
    LiveResizeState state;
    state.extraDelayMs = 400.0;
    ASSERT_TRUE (dragStep (state, 1000.0, 40.0));

    EXPECT_TRUE (state.settleTick (1030.0, released));
    EXPECT_FALSE (state.live);
    EXPECT_FALSE (state.mouseHeldAtEnd);
    EXPECT_DOUBLE_EQ (state.extraDelayMs, 200.0);

    // Not live: later ticks do nothing.
    EXPECT_FALSE (state.settleTick (1060.0, released));
    EXPECT_DOUBLE_EQ (state.extraDelayMs, 200.0);
}

TEST (LiveResizeStateTest, ResumedDragsRaiseTheExtraDelay)
{
    LiveResizeState state;
    double now = 1000.0;

    ASSERT_TRUE (dragStep (state, now, 40.0));

    // Each live phase ends with the mouse still held; the drag resumes
    // 200 ms later, so the settle delay grows: 100, 200, 400, 600, 600.
    for (const double expected : { 100.0, 200.0, 400.0, 600.0, 600.0 })
    {
        const auto ended = settleTime (state, now);
        ASSERT_TRUE (ended.has_value());
        now = *ended + 200.0;
        ASSERT_TRUE (dragStep (state, now, 40.0));
        EXPECT_DOUBLE_EQ (state.extraDelayMs, expected);
        EXPECT_DOUBLE_EQ (state.settleWaitMs(), std::min (600.0, 120.0 + expected));
    }

    // A release halves it.
    EXPECT_TRUE (state.settleTick (now + 30.0, released));
    EXPECT_DOUBLE_EQ (state.extraDelayMs, 300.0);
}

TEST (LiveResizeStateTest, ALateOrReleasedResumeKeepsTheExtraDelay)
{
    {
        // 300 ms or more after the end is a new drag.
        LiveResizeState state;
        ASSERT_TRUE (dragStep (state, 1000.0, 40.0));
        const auto ended = settleTime (state, 1000.0);
        ASSERT_TRUE (ended.has_value());
        ASSERT_TRUE (dragStep (state, *ended + 300.0, 40.0));
        EXPECT_DOUBLE_EQ (state.extraDelayMs, 0.0);
    }
    {
        // A phase that ended by a release.
        LiveResizeState state;
        ASSERT_TRUE (dragStep (state, 1000.0, 40.0));
        ASSERT_TRUE (state.settleTick (1030.0, released));
        ASSERT_TRUE (dragStep (state, 1100.0, 40.0));
        EXPECT_DOUBLE_EQ (state.extraDelayMs, 0.0);
    }
}

TEST (LiveResizeStateTest, TriggersAndFixedDelay)
{
    LiveResizeState always;
    always.trigger = 1;
    EXPECT_TRUE (always.resized (1000.0, held));
    EXPECT_FALSE (always.resized (1010.0, released));

    LiveResizeState never;
    never.trigger = 2;
    EXPECT_FALSE (dragStep (never, 1000.0, 500.0));

    LiveResizeState fixed;
    fixed.settleDelayMs = 45.0;
    ASSERT_TRUE (dragStep (fixed, 1000.0, 250.0));
    const auto ended = settleTime (fixed, 1000.0);
    ASSERT_TRUE (ended.has_value());
    EXPECT_DOUBLE_EQ (*ended - 1000.0, 60.0);
}

} // namespace
} // namespace norvek::detail
