/*
 * Checks which notice a periodic poll shows: the product's own text, the stall text, or nothing
 * while the muted-input warning applies. The caller owns the stall's start time and passes it by
 * reference to each call; the function sets it on the first stalled poll and zeroes it when audio
 * returns. Calls must therefore share that variable and run in time order.
 */
#include "HostNotice.h"

#include <gtest/gtest.h>

namespace norvek::detail
{
namespace
{

const juce::String stalledText { "Host isn't sending audio" };

TEST (HostNoticeTest, AStallShowsAfterMoreThan700Ms)
{
    struct Case { double stalledForMs; const char* productText; juce::String expected; };
    const Case cases[] = {
        { 0.0, "", "" },
        { 650.0, "", "" },
        { 700.0, "", "" }, // more than 700 ms, not exactly
        { 701.0, "", stalledText },
        { 750.0, "", stalledText },
        { 650.0, "Bypassed", "Bypassed" },
        { 750.0, "Bypassed", stalledText },
    };

    for (const auto& c : cases)
    {
        // Zero stands for no stall, which is why the clock starts at 5000 and not at 0.
        double stallSince = 0;
        const double start = 5000.0;
        EXPECT_EQ (hostNoticeFor (stallSince, start, true, false, c.productText), c.productText);
        EXPECT_DOUBLE_EQ (stallSince, start);
        EXPECT_EQ (hostNoticeFor (stallSince, start + c.stalledForMs, true, false, c.productText), c.expected)
            << c.stalledForMs << " " << c.productText;
        EXPECT_DOUBLE_EQ (stallSince, start); // the first sighting is kept
    }
}

TEST (HostNoticeTest, PollsOverTime)
{
    // The 10 Hz poll: stalled from 1000 ms, audio back at 2000 ms.
    double stallSince = 0;
    // The poll at 1700 is exactly 700 ms in and still gives the product text; 1800 is the first to
    // give the stall text.
    for (double now = 1000.0; now < 2000.0; now += 100.0)
        EXPECT_EQ (hostNoticeFor (stallSince, now, true, false, "Bypassed"),
                   now - 1000.0 > 700.0 ? stalledText : juce::String ("Bypassed")) << now;

    EXPECT_EQ (hostNoticeFor (stallSince, 2000.0, false, false, "Bypassed"), "Bypassed");
    EXPECT_EQ (stallSince, 0.0);

    // A new stall counts from its own start.
    EXPECT_EQ (hostNoticeFor (stallSince, 2100.0, true, false, ""), "");
    // 650 ms into the second stall. Had the start of 1000 been kept, this would count 1750 ms and
    // show the text.
    EXPECT_EQ (hostNoticeFor (stallSince, 2750.0, true, false, ""), "");
    EXPECT_EQ (hostNoticeFor (stallSince, 2850.0, true, false, ""), stalledText);
}

TEST (HostNoticeTest, TheMutedInputWarningTakesPrecedence)
{
    double stallSince = 0;
    EXPECT_EQ (hostNoticeFor (stallSince, 1000.0, true, true, "Bypassed"), "");
    EXPECT_EQ (hostNoticeFor (stallSince, 3000.0, true, true, "Bypassed"), "");
    EXPECT_DOUBLE_EQ (stallSince, 1000.0); // the stall is still timed underneath
    // The stall is 2100 ms old by now, so its text appears on the first poll after the mute flag
    // drops, with no new wait.
    EXPECT_EQ (hostNoticeFor (stallSince, 3100.0, true, false, "Bypassed"), stalledText);
}

} // namespace
} // namespace norvek::detail
