#pragma once

#include "Traits.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>

namespace juce
{
class RangedAudioParameter;
}

namespace norvek::detail
{

// The adapter through which a State reaches the host parameters, so that the
// store itself does not depend on the parameter store's class.
class ParameterBackend
{
public:
    using Visitor = std::function<void (juce::RangedAudioParameter&, std::optional<Traits>, std::optional<float>)>;

    virtual ~ParameterBackend() = default;

    // A copy of the whole parameter state tree.
    virtual juce::ValueTree copyState() = 0;

    // Makes the tree the parameter state; the parameters follow it.
    virtual void replaceState (const juce::ValueTree& tree) = 0;

    // The parameter with this id, or null.
    virtual juce::RangedAudioParameter* find (juce::StringRef id) = 0;

    // Sets a parameter from a stored plain value, notifying the host; false
    // when there is no such parameter.
    virtual bool applyStored (juce::StringRef id, const juce::var& stored) = 0;

    // A stored value as a plain float.
    virtual float storedToDenormalised (juce::StringRef id, const juce::var& stored) = 0;

    // Every ranged parameter with its declared traits and normalised factory value.
    virtual void forEach (const Visitor& fn) = 0;
};

} // namespace norvek::detail
