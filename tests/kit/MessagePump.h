#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own dispatch step (Linux message loop); modal loops are off in this build.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace norvek::test
{

// Delivers every message already posted to the message thread, without waiting.
inline void deliverPendingMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

} // namespace norvek::test
