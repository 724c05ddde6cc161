/*
 * Builds the parameter layout that the processor hands to its value tree state. Each parameter is
 * created first and then moved into its group, so the layout ends up owning them all.
 */
#include "TunerParameters.h"

#include "ParameterFactories.h"
#include "ResponseParameter.h"

namespace norvek::tuner
{

juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout (bool withBypass)
{
    // Runs from 415 to 466 Hz in steps of 1 Hz.
    auto reference = params::makeFloat ("reference", "Reference", { 415.0f, 466.0f, 1.0f, 1.0f }, 440.0f, "Hz", 0,
                                        std::nullopt);

    // Two decimals show every step of the 0.01 interval exactly.
    const auto responseAttributes = juce::AudioParameterFloatAttributes()
                                        .withAutomatable (true)
                                        .withStringFromValueFunction ([] (float value, int)
                                                                      { return juce::String (value, 2); })
                                        .withValueFromStringFunction ([] (const juce::String& text)
                                                                      { return params::parseNumber (text); });

    // The first argument is the normalised factory value, kResponseDefault the plain default. They
    // must agree: (0.5 - 0) / (1 - 0) = 0.5, so a change to the range or default needs both
    // checked.
    auto response = std::make_unique<ResponseParameter> (
        0.5f, juce::ParameterID { "response", 1 }, "Response",
        juce::NormalisableRange<float> { kResponseMin, kResponseMax, 0.01f, 1.0f }, kResponseDefault,
        responseAttributes);

    auto mute = params::toggle ("mute", "Mute", false, "Off", "On", std::nullopt);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioProcessorParameterGroup> ("tuner", "Tuner", "|", std::move (reference),
                                                                      std::move (response), std::move (mute)));

    // Added last, so leaving it out shifts no other parameter's index.
    if (withBypass)
    {
        auto bypass = params::toggle ("bypass", "Bypass", false, "Off", "On", std::nullopt);
        layout.add (std::make_unique<juce::AudioProcessorParameterGroup> ("global", "Global", "|", std::move (bypass)));
    }

    return layout;
}

} // namespace norvek::tuner
