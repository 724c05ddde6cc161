#pragma once

#include "MessagePump.h"
#include "TemporaryHome.h"
#include "TestProcessor.h"
#include "TestState.h"

namespace norvek::test
{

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
