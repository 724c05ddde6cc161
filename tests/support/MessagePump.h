#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// JUCE's own dispatch step on Linux (juce_linux_Messaging.cpp); this JUCE is
// built without modal loops, so runDispatchLoopUntil is not there.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// The message loop run by hand, for tests without a running application.
// Message thread only.
namespace norvek::test
{

// Delivers every message already posted, and those they post, until none is
// pending. A loop that never settles never returns (a LoopWatchdog reports it).
inline void runPostedMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// Delivers the messages already queued (and those they queue), at most
// maxMessages; true when the queue ran dry, false when messages still came
// (a control and its attachment that never settle keep posting).
inline bool pumpMessages (int maxMessages = 10000)
{
    for (int i = 0; i < maxMessages; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            return true;
    return false;
}

// Runs the message loop until `done` returns true or timeoutMs have passed;
// returns what `done` returned last.
inline bool runMessageLoopUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return done();

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

// Runs the message loop for ms milliseconds, as an application's would.
inline void runMessageLoopFor (int ms)
{
    runMessageLoopUntil ([] { return false; }, ms);
}

} // namespace norvek::test
