#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace norvek::tuner
{

// The tuner's host parameters: group "tuner" with "reference", "response" and
// "mute", then group "global" with "bypass", so the flat parameter order is
// reference, response, mute, bypass.
juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout();

} // namespace norvek::tuner
