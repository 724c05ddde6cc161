#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The rules of the audio settings card's channel lists, without components.
namespace norvek::detail
{

// The name shown for channel `index`: the device's name trimmed, or "Input n"
// / "Output n" (n from 1) when that is empty or only digits. Any thread.
juce::String channelName (const juce::StringArray& names, int index, bool isInput);

// The new active channel set after ticking (tick true) or unticking
// `channel`. `order` holds the ticked channels, oldest first; channels active
// without being ticked here count as the oldest. With maxTicked > 0 the
// oldest channels are dropped until no more than maxTicked stay active, so a
// mono list behaves like a radio group. Any thread.
juce::BigInteger tickChannel (juce::BigInteger active, std::vector<int>& order, int channel, bool tick,
                              int maxTicked);

} // namespace norvek::detail
