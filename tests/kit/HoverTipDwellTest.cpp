/*
 * Tests the delay between the pointer entering something and its tip appearing, using a virtual
 * clock instead of real timers. The clock replaces the dwell's scheduling hook, stores the delayed
 * calls and runs them as a test advances time. Requests and clock moves alternate, and the text
 * and the count of change callbacks are checked in between. A delayed call can outlast both the
 * request that made it and the dwell itself, and must then have no effect.
 */
#include "HoverTipDwell.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace norvek::detail
{
namespace
{

// Virtual time: delayed calls run when the test moves the clock past them.
struct Clock
{
    struct Pending
    {
        int due;
        std::function<void()> call;
    };

    int now = 0;
    std::vector<Pending> pending;

    void drive (HoverTipDwell& dwell)
    {
        // The hook captures this clock, so the clock is declared before the dwell in each test and
        // outlives it.
        dwell.schedule = [this] (int delayMs, std::function<void()> call) { pending.push_back ({ now + delayMs, std::move (call) }); };
    }

    // Runs the due calls earliest first, searching afresh each round because a call may schedule
    // another one that is also due by t.
    void advanceTo (int t)
    {
        for (;;)
        {
            auto next = pending.end();
            for (auto it = pending.begin(); it != pending.end(); ++it)
                if (it->due <= t && (next == pending.end() || it->due < next->due))
                    next = it;

            if (next == pending.end())
                break;

            // Time stands at the call's own due time while it runs, so a delay it schedules counts
            // from there and not from t.
            now = next->due;
            // Moved out and erased before running: the call may push to pending, which would
            // invalidate the iterator.
            auto call = std::move (next->call);
            pending.erase (next);
            call();
        }
        now = t;
    }
};

struct Step
{
    int at;            // ms
    const char* enter; // nullptr: no request at this step; "": the pointer left
    const char* shown; // footnote after the step
};

struct Timeline
{
    const char* name;
    std::vector<Step> steps;
};

TEST (HoverTipDwellTest, Timelines)
{
    // In the second timeline A falls due at 200 and B at 350. A's call still runs at 200 but must
    // show nothing, because B was requested since.
    const Timeline timelines[] = {
        { "a tip shows after 200 ms of rest",
          { { 0, "A", "" }, { 199, nullptr, "" }, { 200, nullptr, "A" }, { 300, nullptr, "A" } } },
        { "moving on within 200 ms shows only the second, 200 ms after entering it",
          { { 0, "A", "" }, { 150, "B", "" }, { 200, nullptr, "" }, { 349, nullptr, "" }, { 350, nullptr, "B" } } },
        { "leaving clears at once and voids the pending tip",
          { { 0, "A", "" }, { 300, nullptr, "A" }, { 310, "", "" }, { 320, "B", "" }, { 330, "", "" }, { 600, nullptr, "" } } },
        { "a row whose tip resolves to nothing clears when entered",
          { { 0, "A", "" }, { 250, nullptr, "A" }, { 260, "", "" } } },
        { "re-entering the same tip keeps it shown",
          { { 0, "A", "" }, { 250, nullptr, "A" }, { 260, "A", "A" }, { 500, nullptr, "A" } } },
    };

    for (const auto& t : timelines)
    {
        Clock clock;
        int changes = 0;
        HoverTipDwell dwell ([&changes] { ++changes; });
        clock.drive (dwell);

        for (const auto& s : t.steps)
        {
            // The clock moves first, so a call due exactly at this step lands before the step's
            // request.
            clock.advanceTo (s.at);
            if (s.enter != nullptr)
                dwell.request (s.enter);
            EXPECT_EQ (dwell.text(), juce::String (s.shown)) << t.name << " at " << s.at;
        }
    }
}

TEST (HoverTipDwellTest, RepaintsOnlyOnChange)
{
    Clock clock;
    int changes = 0;
    HoverTipDwell dwell ([&changes] { ++changes; });
    clock.drive (dwell);

    dwell.request ("");
    EXPECT_EQ (changes, 0); // already empty
    dwell.request ("A");
    clock.advanceTo (200);
    EXPECT_EQ (changes, 1);
    dwell.request ("A");
    clock.advanceTo (400);
    EXPECT_EQ (changes, 1);
    dwell.request ("");
    EXPECT_EQ (changes, 2);
}

TEST (HoverTipDwellTest, ShowActsAtOnceAndLeavesTheGenerationAlone)
{
    Clock clock;
    HoverTipDwell dwell;
    clock.drive (dwell);

    dwell.request ("A");
    // Read after the request, so the comparison below covers the two show calls alone.
    const auto generation = dwell.generation();
    EXPECT_TRUE (dwell.show ("Preview"));
    EXPECT_FALSE (dwell.show ("Preview"));
    EXPECT_EQ (dwell.generation(), generation);

    // The pending tip still lands: show does not void it.
    clock.advanceTo (200);
    EXPECT_EQ (dwell.text(), "A");
}

TEST (HoverTipDwellTest, ATipDueAfterItsOwnerIsGoneDoesNothing)
{
    Clock clock;
    auto dwell = std::make_unique<HoverTipDwell>();
    clock.drive (*dwell);
    dwell->request ("A");
    dwell.reset();
    clock.advanceTo (1000);
    // An empty queue proves that the call did run after the dwell was destroyed, and was not
    // merely left waiting.
    EXPECT_TRUE (clock.pending.empty());
}

} // namespace
} // namespace norvek::detail
