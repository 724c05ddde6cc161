/*
 * Reads and writes a processor's parameters through its value tree state, turning stored values of
 * unknown quality into numbers a parameter can take. Both conversions go through finiteNumber
 * first, then differ: applyStored limits the value to the parameter's range, while
 * storedToDenormalised knows no range and falls back to 0.
 */
#include "ApvtsBackend.h"

#include "ParameterProviders.h"

#include <cmath>
#include <limits>

namespace norvek::detail
{

namespace
{
    // The number a stored value holds; none for one that is not finite.
    std::optional<double> finiteNumber (const juce::var& stored)
    {
        // Text without a number converts to 0, which is finite and so passes as a value.
        const auto d = (double) stored;
        if (! std::isfinite (d))
            return std::nullopt;
        return d;
    }
} // namespace

ApvtsBackend::ApvtsBackend (juce::AudioProcessorValueTreeState& parameterState) : apvts (parameterState) {}

juce::ValueTree ApvtsBackend::copyState() { return apvts.copyState(); }

void ApvtsBackend::replaceState (const juce::ValueTree& tree) { apvts.replaceState (tree); }

juce::RangedAudioParameter* ApvtsBackend::find (juce::StringRef id) { return apvts.getParameter (id); }

bool ApvtsBackend::applyStored (juce::StringRef id, const juce::var& stored)
{
    auto* parameter = apvts.getParameter (id);
    if (parameter == nullptr)
        return false;

    const auto value = finiteNumber (stored);
    if (! value.has_value())
        return false;

    // Limiting happens in double because narrowing a number beyond float's range is undefined. The
    // host call takes a normalised value: on a linear range of 0 to 10, a stored 25 becomes 10 and
    // is sent as 1.0.
    const auto& range = parameter->getNormalisableRange();
    const auto plain = juce::jlimit ((double) range.start, (double) range.end, *value);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) plain));
    return true;
}

float ApvtsBackend::storedToDenormalised (juce::StringRef, const juce::var& stored)
{
    const auto value = finiteNumber (stored);
    // A finite double can still be too large for a float: 1e39 gives 0.
    if (! value.has_value() || std::abs (*value) > (double) std::numeric_limits<float>::max())
        return 0.0f;
    return (float) *value;
}

void ApvtsBackend::forEach (const Visitor& fn)
{
    for (auto* p : apvts.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
            continue;

        // Stays empty when the parameter does not implement the provider interface, so the visitor
        // can tell that from a declared value; factory below works the same way.
        std::optional<Traits> traits;
        if (const auto* provider = dynamic_cast<const ParameterTraitsProvider*> (ranged))
            traits = provider->declaredTraits();

        std::optional<float> factory;
        if (const auto* provider = dynamic_cast<const FactoryDefaultProvider*> (ranged))
            factory = provider->factoryNormalised();

        fn (*ranged, traits, factory);
    }
}

} // namespace norvek::detail
