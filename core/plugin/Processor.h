#pragma once

#include "ProcessorBase.h"

namespace norvek
{

// A ProcessorBase with the product's parameter tree.
class Processor : public ProcessorBase
{
public:
    Processor (juce::String processorName, BusLayouts busLayouts,
               juce::AudioProcessorValueTreeState::ParameterLayout parameterLayout, juce::String stateType,
               juce::UndoManager* undoManager);

    // The parameter tree as XML in JUCE's binary wrapper; a state of another
    // tree type is ignored.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    juce::AudioProcessorValueTreeState apvts;
};

} // namespace norvek
