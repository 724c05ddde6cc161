#pragma once

#include "WithFactory.h"

#include <memory>
#include <optional>

namespace norvek::params
{

// A float parameter whose text is the value with `decimals` decimals (a whole
// number for 0), followed by a blank and the label when there is one; text
// is read up to the label (any case) as a number. The factory value defaults
// to the default value.
std::unique_ptr<WithFactory<juce::AudioParameterFloat>> makeFloat (const juce::String& id, const juce::String& name,
                                                                   juce::NormalisableRange<float> range,
                                                                   float defaultValue, const juce::String& label,
                                                                   int decimals, std::optional<float> factoryValue);

// An on/off parameter shown as the off and on texts; the on text in any case,
// or a number of at least 0.5, reads as on. The factory value defaults to the
// default value.
std::unique_ptr<WithFactory<juce::AudioParameterBool>> toggle (const juce::String& id, const juce::String& name,
                                                               bool defaultValue, const juce::String& offText,
                                                               const juce::String& onText,
                                                               std::optional<bool> factoryValue);

// The number a typed text holds: 0 for a text without one, and for "nan",
// which would otherwise reach the host as a parameter value.
float parseNumber (const juce::String& text);

} // namespace norvek::params
