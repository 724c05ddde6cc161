/*
 * Builds automatable float and on/off parameters that carry a normalised factory value beside
 * their default, with the functions that turn values into text and typed text back into values.
 * Typed numbers of both kinds go through parseNumber, so NaN is handled in one place.
 */
#include "ParameterFactories.h"

#include <cmath>

namespace norvek::params
{

float parseNumber (const juce::String& text)
{
    const auto value = text.getFloatValue();
    // NaN compares false with everything, so a later range check might not catch it.
    return std::isnan (value) ? 0.0f : value;
}

std::unique_ptr<WithFactory<juce::AudioParameterFloat>> makeFloat (const juce::String& id, const juce::String& name,
                                                                   juce::NormalisableRange<float> range,
                                                                   float defaultValue, const juce::String& label,
                                                                   int decimals, std::optional<float> factoryValue)
{
    // The factory value is given in plain units: in a linear range of -60 to 0, -15 becomes 0.75.
    const auto factoryNormalised = range.convertTo0to1 (factoryValue.value_or (defaultValue));

    // Captures copies, since the parameter keeps the function after this call's references are
    // gone. With label dB, 3.7 becomes "4 dB" at 0 decimals and "3.70 dB" at 2.
    auto toText = [label, decimals] (float value, int)
    {
        auto text = decimals > 0 ? juce::String (value, decimals) : juce::String (juce::roundToInt (value));
        return label.isEmpty() ? text : text + " " + label;
    };

    auto fromText = [label] (const juce::String& text)
    {
        // Text without the label is read whole, so "12" and "12 dB" both give 12. An empty label
        // must skip the search: it would match at the start and leave nothing to read.
        return parseNumber (label.isEmpty() ? text : text.upToFirstOccurrenceOf (label, false, true));
    };

    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withAutomatable (true)
                                .withLabel (label)
                                .withStringFromValueFunction (std::move (toText))
                                .withValueFromStringFunction (std::move (fromText));

    return std::make_unique<WithFactory<juce::AudioParameterFloat>> (factoryNormalised, juce::ParameterID { id, 1 },
                                                                      name, range, defaultValue, attributes);
}

std::unique_ptr<WithFactory<juce::AudioParameterBool>> toggle (const juce::String& id, const juce::String& name,
                                                               bool defaultValue, const juce::String& offText,
                                                               const juce::String& onText,
                                                               std::optional<bool> factoryValue)
{
    // value_or tests presence, not truth: an explicit false wins over a default of true and gives
    // 0.
    const auto factoryNormalised = factoryValue.value_or (defaultValue) ? 1.0f : 0.0f;

    auto toText = [offText, onText] (bool value, int) { return value ? onText : offText; };

    // The off text needs no test of its own: a word such as "Off" holds no number, reads as 0 and
    // so means off.
    auto fromText = [onText] (const juce::String& text)
    { return text.trim().equalsIgnoreCase (onText) || parseNumber (text) >= 0.5f; };

    const auto attributes = juce::AudioParameterBoolAttributes()
                                .withAutomatable (true)
                                .withStringFromValueFunction (std::move (toText))
                                .withValueFromStringFunction (std::move (fromText));

    return std::make_unique<WithFactory<juce::AudioParameterBool>> (factoryNormalised, juce::ParameterID { id, 1 }, name,
                                                                    defaultValue, attributes);
}

} // namespace norvek::params
