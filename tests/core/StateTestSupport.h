#pragma once

#include "../support/TemporaryHome.h"
#include "TestProcessor.h"
#include "TestState.h"

#include <juce_events/juce_events.h>

#include <functional>

// JUCE's own message dispatch, which its message loops call (this JUCE is
// built without the modal loops that would offer runDispatchLoopUntil).
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace norvek::test
{

// Runs the message loop on this (the message) thread until `done` returns
// true or timeoutMs have passed; returns what `done` returned last.
inline bool runMessageLoopUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return done();

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

// Delivers every message already posted.
inline void runPostedMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// The tuner's parameters and state, bound as the processor binds them. The
// processor is declared first, so the state (which refers to its parameters)
// goes first.
template <typename StateType>
struct BasicTunerInstance
{
    BasicTunerInstance() { state.attachParameters (processor.apvts); }

    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* p = processor.apvts.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    float plain (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }
    void setPlain (const char* id, float value) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value)); }

    juce::MemoryBlock session()
    {
        juce::MemoryBlock block;
        state.writeSession (block);
        return block;
    }

    bool read (const juce::MemoryBlock& block) { return state.readSession (block.getData(), (int) block.getSize()); }

    TestProcessor processor;
    StateType state;
};

using TunerInstance = BasicTunerInstance<TunerTestState>;

} // namespace norvek::test
