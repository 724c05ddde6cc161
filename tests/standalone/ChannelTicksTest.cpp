/*
 * Checks two functions behind the channel ticks: one picks the label for a channel, the other
 * works out the active set after a tick or untick. The second takes the set the device runs now
 * and an order list that it updates in place, so the caller must pass the same list to successive
 * calls.
 */
#include "ChannelTicks.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

TEST (ChannelName, TrimmedNameOrNumberedFallback)
{
    // Blank names and names made only of digits, once trimmed, give way to a number taken from the
    // index: "42" at index 3 becomes "Input 4". "0x1" is kept, and index 9, past the end, is
    // treated like a blank name.
    const juce::StringArray names { "Left", "", "   ", "42", " Mic 2 ", "0x1", "\t7\t" };

    struct Case
    {
        int index;
        bool input;
        const char* expected;
    };

    const Case cases[] = {
        { 0, true, "Left" },      { 1, true, "Input 2" },    { 2, true, "Input 3" },
        { 3, true, "Input 4" },   { 3, false, "Output 4" },  { 4, true, "Mic 2" },
        { 5, true, "0x1" },       { 6, false, "Output 7" },  { 9, true, "Input 10" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (detail::channelName (names, c.index, c.input), c.expected) << c.index;
}

juce::BigInteger bits (std::initializer_list<int> channels)
{
    juce::BigInteger b;

    for (auto c : channels)
        b.setBit (c);

    return b;
}

TEST (TickChannel, KeepsTheMostRecentlyTickedChannels)
{
    struct Step
    {
        int channel;
        bool tick;
        juce::BigInteger expected;
    };

    struct Case
    {
        const char* what;
        int maxTicked;
        juce::BigInteger start;
        std::vector<Step> steps;
    };

    // In the stereo case the order starts as 1, 0. Ticking 3 makes it 1, 0, 3 and drops 1; ticking
    // 2 then drops 0. Ticking an active channel again leaves the set alone but makes that channel
    // the newest, which is why 4 then pushes out 0 and not 1. A limit of 0 means no limit.
    const Case cases[] = {
        { "mono: a radio group", 1, bits ({ 0 }), { { 2, true, bits ({ 2 }) }, { 1, true, bits ({ 1 }) } } },
        // Channels active without a tick here are the oldest, the highest first.
        { "stereo: channel 2 counts as oldest", 2, bits ({ 0, 1 }),
          { { 3, true, bits ({ 0, 3 }) }, { 2, true, bits ({ 3, 2 }) } } },
        { "untick the only channel: none stays", 1, bits ({ 0 }), { { 0, false, {} } } },
        { "no limit", 0, bits ({ 0 }), { { 5, true, bits ({ 0, 5 }) }, { 7, true, bits ({ 0, 5, 7 }) } } },
        { "ticking an active channel again changes nothing", 2, bits ({ 0, 1 }),
          { { 1, true, bits ({ 0, 1 }) }, { 4, true, bits ({ 1, 4 }) } } },
        { "untick then tick another", 2, bits ({ 0, 1 }),
          { { 0, false, bits ({ 1 }) }, { 2, true, bits ({ 1, 2 }) }, { 3, true, bits ({ 2, 3 }) } } },
    };

    for (const auto& c : cases)
    {
        auto active = c.start;
        // Starts empty for each case, so the channels active at the start have no history, and is
        // then carried through the steps.
        std::vector<int> order;

        for (const auto& step : c.steps)
        {
            active = detail::tickChannel (active, order, step.channel, step.tick, c.maxTicked);
            EXPECT_EQ (active, step.expected) << c.what << ": channel " << step.channel;
            // The order must list each active channel once, including those that were active
            // before the first tick.
            EXPECT_EQ ((int) order.size(), active.countNumberOfSetBits()) << c.what;
        }
    }
}

TEST (TickChannel, ForgetsChannelsTheDeviceDroppedMeanwhile)
{
    std::vector<int> order;
    auto active = detail::tickChannel (bits ({}), order, 0, true, 2);
    active = detail::tickChannel (active, order, 1, true, 2);
    ASSERT_EQ (active, bits ({ 0, 1 }));

    // The device now runs only channel 1 (0-based): 0 is gone from the order,
    // so ticking 2 keeps 1 and 2.
    active = detail::tickChannel (bits ({ 1 }), order, 2, true, 2);
    EXPECT_EQ (active, bits ({ 1, 2 }));
    // The order runs from oldest to newest, so the channel just ticked comes last.
    EXPECT_EQ (order, (std::vector<int> { 1, 2 }));
}

} // namespace
} // namespace norvek
