#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace norvek::tuner
{

// The tuner's host parameters: group "tuner" with "reference", "response" and
// "mute", then group "global" with "bypass", so the flat parameter order is
// reference, response, mute, bypass. Without "bypass" for LV2, whose own
// bypass is the host's enabled port (see VX750Processor::getBypassParameter).
juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout (bool withBypass = true);

} // namespace norvek::tuner
