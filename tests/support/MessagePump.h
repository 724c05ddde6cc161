#pragma once

#include <juce_events/juce_events.h>

// JUCE's own dispatch step on Linux (juce_linux_Messaging.cpp); this JUCE is
// built without modal loops, so runDispatchLoopUntil is not there.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace norvek::test
{

// Delivers the messages already queued (and those they queue), without
// waiting for new ones. Message thread only.
inline void pumpMessages (int maxMessages = 10000)
{
    for (int i = 0; i < maxMessages && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

} // namespace norvek::test
