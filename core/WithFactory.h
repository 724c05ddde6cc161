#pragma once

#include "ParameterProviders.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>

namespace norvek::params
{

// Holds the traits a parameter declares; empty means the store's defaults.
class DeclaredTraits : public ParameterTraitsProvider
{
public:
    explicit DeclaredTraits (std::optional<Traits> declared = std::nullopt) : traits (declared) {}

    std::optional<Traits> declaredTraits() const override { return traits; }

private:
    std::optional<Traits> traits;
};

// A JUCE parameter (juce::AudioParameterFloat or juce::AudioParameterBool)
// with a normalised factory value and declared traits.
template <typename P>
class WithFactory : public P, public FactoryDefaultProvider, public DeclaredTraits
{
public:
    // The normalised factory value first, then P's constructor arguments.
    template <typename... Args>
    explicit WithFactory (float factoryNormalisedValue, Args&&... args)
        : P (std::forward<Args> (args)...), factoryValue (factoryNormalisedValue)
    {
    }

    float factoryNormalised() const override { return factoryValue; }

private:
    float factoryValue;
};

} // namespace norvek::params
