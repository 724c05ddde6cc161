// The face geometry in the generator's terms: JUCE rectangles, and the LEDs
// with the names of their art files. The numbers live in FaceGeometry.h,
// which the editor reads too.
#pragma once

#include "FaceGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vxart
{
namespace face = norvek::tuner::face;

constexpr int faceWidth = face::kWidth;
constexpr int faceHeight = face::kHeight;

using LedPlace = face::Led;

// Left (flat end, -50 cents) to right (sharp end, +50 cents).
inline const std::array<LedPlace, 21>& ledPlaces() { return face::kLeds; }

inline juce::String ledFileName (const LedPlace& p)
{
    return "Led_" + juce::String (p.key) + "_" + juce::String (p.nameWidth) + "x" + juce::String (p.nameHeight) + "px.png";
}

inline juce::Rectangle<float> rectOf (const face::Area& a) { return { a.x, a.y, a.w, a.h }; }
inline juce::Rectangle<float> ledRect (const LedPlace& p) { return { p.x, p.y, p.w, p.h }; }

// Controls and windows, top-left corner and size.
inline const juce::Rectangle<float> noteFrameRect = rectOf (face::kNoteFrame);
inline const juce::Rectangle<float> noteScreenRect = rectOf (face::kNoteScreen);
inline const juce::Rectangle<float> inTuneArrowRect = rectOf (face::kArrow);
inline const juce::Rectangle<float> centsWindowRect = rectOf (face::kCentsWindow);
inline const juce::Rectangle<float> referenceRect = rectOf (face::kReference);
inline const juce::Rectangle<float> responseRect = rectOf (face::kResponse);
inline const juce::Rectangle<float> muteRect = rectOf (face::kMute);
inline const juce::Rectangle<float> strobeRect = rectOf (face::kStrobe);
inline const juce::Rectangle<float> cogRect = rectOf (face::kCog);
inline const juce::Rectangle<float> sourceRect = rectOf (face::kSource);

// Inside a control: the pressed art of the oblong and round keys, the
// reference arrows and the response knob's travel.
inline const juce::Rectangle<float> oblongPressedBounds = rectOf (face::kOblongPressed);
inline const juce::Rectangle<float> roundPressedBounds = rectOf (face::kRoundPressed);
inline const juce::Rectangle<float> upArrowBounds = rectOf (face::kUpArrow);
inline const juce::Rectangle<float> downArrowBounds = rectOf (face::kDownArrow);
constexpr float knobTravelStart = face::kKnobLeftAtMinimum; // knob x at response 0
constexpr float knobTravel = face::kKnobTravel;             // knob x grows by this up to response 1
constexpr float knobSize = face::kKnobSize;

// Key faces, shared by the key art and the recesses in the face.
inline const juce::Rectangle<float> oblongFace { 24.0f, 6.0f, 440.0f, 146.0f };
constexpr float oblongCorner = 64.0f;   // nearly a pill, like the hover veil the button draws
constexpr float oblongTravel = 7.5f;      // how far a held key sinks
inline const juce::Point<float> roundCentre { 105.5f, 102.0f };
constexpr float roundFaceDiameter = 182.0f;
constexpr float roundTravel = 3.5f;
} // namespace vxart
