#pragma once

#include "ParameterBackend.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace norvek::detail
{

// The parameter backend over a processor's juce::AudioProcessorValueTreeState,
// which must outlive it.
class ApvtsBackend : public ParameterBackend
{
public:
    explicit ApvtsBackend (juce::AudioProcessorValueTreeState& parameterState);

    juce::ValueTree copyState() override;
    void replaceState (const juce::ValueTree& tree) override;
    juce::RangedAudioParameter* find (juce::StringRef id) override;

    // The stored value is limited to the parameter's range before it becomes a
    // float, so a damaged session cannot reach the host with a value out of
    // range; a non-finite value is refused (false, nothing changes).
    bool applyStored (juce::StringRef id, const juce::var& stored) override;

    // The stored value as a float; 0 for one that is not finite or not a float.
    float storedToDenormalised (juce::StringRef id, const juce::var& stored) override;

    // The processor's flat parameter list in order; entries that are not
    // ranged parameters are skipped.
    void forEach (const Visitor& fn) override;

private:
    juce::AudioProcessorValueTreeState& apvts;

    JUCE_DECLARE_NON_COPYABLE (ApvtsBackend)
};

} // namespace norvek::detail
