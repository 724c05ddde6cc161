#pragma once

#include "ParameterProviders.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace norvek::params
{

namespace detail
{
    // Store a normalised value (finite, 0..1) the way the JUCE class's own
    // setValue does; the caller then calls valueChanged as it would. Any
    // thread, lock-free.
    void storeNormalised (juce::AudioParameterFloat& parameter, float normalised) noexcept;
    void storeNormalised (juce::AudioParameterBool& parameter, float normalised) noexcept;
} // namespace detail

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

    // Every write reaches the parameter here: from the host, automation, the
    // editor's attachments and session reads. A value that is not finite
    // keeps the last good one (a NaN would never compare equal, and the
    // controls following it would never settle); others are limited to 0..1,
    // as JUCE's float parameter does. Any thread, lock-free.
    void setValue (float newValue) override
    {
        if (! std::isfinite (newValue))
            return;

        detail::storeNormalised (*this, std::clamp (newValue, 0.0f, 1.0f));
        this->valueChanged (P::get());
    }

private:
    float factoryValue;
};

} // namespace norvek::params
