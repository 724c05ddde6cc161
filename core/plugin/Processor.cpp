/*
 * Saves and restores the parameter tree as the plug-in's state. Saving turns a copy of the tree
 * into XML and then binary; loading reverses this and replaces the tree only if the root tag
 * matches its type. Changing the state type therefore makes earlier saved states be ignored.
 */
#include "Processor.h"

namespace norvek
{

Processor::Processor (juce::String processorName, BusLayouts busLayouts,
                      juce::AudioProcessorValueTreeState::ParameterLayout parameterLayout, juce::String stateType,
                      juce::UndoManager* undoManager)
    : ProcessorBase (std::move (processorName), std::move (busLayouts)),
      apvts (*this, undoManager, juce::Identifier (stateType), std::move (parameterLayout))
{
}

void Processor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void Processor::setStateInformation (const void* data, int sizeInBytes)
{
    // Another product's state, or anything else that is not ours, changes nothing.
    if (auto xml = getXmlFromBinary (data, sizeInBytes); xml != nullptr && xml->hasTagName (apvts.state.getType()))
        apvts.replaceState (juce::ValueTree::fromXml (*xml));
}

} // namespace norvek
