/*
 * Names channels and works out which stay active after a click. tickChannel first brings the
 * caller's order in line with the active set, then applies the click and the limit, so the same
 * order must be passed in each time.
 */
#include "ChannelTicks.h"

#include <algorithm>

namespace norvek::detail
{

juce::String channelName (const juce::StringArray& names, int index, bool isInput)
{
    // An index past the end of names reads as an empty string and so gets the numbered name.
    const auto name = names[index].trim();

    if (name.isEmpty() || name.containsOnly ("0123456789"))
        return juce::String (isInput ? "Input " : "Output ") + juce::String (index + 1);

    return name;
}

juce::BigInteger tickChannel (juce::BigInteger active, std::vector<int>& order, int channel, bool tick,
                              int maxTicked)
{
    order.erase (std::remove_if (order.begin(), order.end(), [&] (int c) { return ! active[c]; }), order.end());

    // Each unknown channel goes to the front, so the highest counts as the oldest. With 0 and 1
    // active, an empty order and a limit of 2, ticking 3 gives the order 1, 0, 3; channel 1 is
    // dropped and 0 and 3 stay.
    for (int c = active.findNextSetBit (0); c >= 0; c = active.findNextSetBit (c + 1))
        if (std::find (order.begin(), order.end(), c) == order.end())
            order.insert (order.begin(), c);

    order.erase (std::remove (order.begin(), order.end(), channel), order.end());
    active.setBit (channel, tick);

    if (tick)
        order.push_back (channel);

    if (maxTicked > 0)
    {
        while (active.countNumberOfSetBits() > maxTicked && ! order.empty())
        {
            active.clearBit (order.front());
            order.erase (order.begin());
        }
    }

    return active;
}

} // namespace norvek::detail
