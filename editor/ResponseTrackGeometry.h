#pragma once

#include "FaceGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <utility>

// Where the response control's knob sits and how its track feels, in design
// pixels of the track (1408 x 142). The groove and its end words are in the
// face art; these numbers put the knob on that groove.
namespace norvek::tuner::response
{

inline constexpr float kKnobSize = face::kKnobSize;
inline constexpr float kKnobLeftAtMinimum = face::kKnobLeftAtMinimum; // the knob's x at "response" 0
inline constexpr float kKnobTravel = face::kKnobTravel;               // how far it moves from 0 to 1

// A press farther than this from the knob centre makes the knob jump to it.
inline constexpr float kJumpThreshold = 85.2f;
inline constexpr float kDragScale = 0.78f;
inline constexpr int kDragSensitivity = 269;

// The knob's rectangle for a value's proportion of length (0 to 1).
// Any thread: pure.
inline juce::Rectangle<float> knobBounds (double proportion) noexcept
{
    return { static_cast<float> (proportion) * kKnobTravel + kKnobLeftAtMinimum, 0.0f, kKnobSize, kKnobSize };
}

// The knob centre's x at proportion 0 and at 1: the track ends through which
// the slider maps a press to a value. Any thread: pure.
inline std::pair<float, float> trackEnds() noexcept
{
    return { kKnobLeftAtMinimum + kKnobSize * 0.5f, kKnobLeftAtMinimum + kKnobTravel + kKnobSize * 0.5f };
}

} // namespace norvek::tuner::response
