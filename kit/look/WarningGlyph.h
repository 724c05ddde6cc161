#pragma once

#include <juce_graphics/juce_graphics.h>

namespace norvek::glyph
{

// The amber of the warning glyph and of notice action links.
inline const juce::Colour warningColour { 0xffe8c15a };

// A warning sign (a rounded triangle with an exclamation mark) in a square of
// the area's smaller side, centred in the area. Message thread.
void drawWarning (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

} // namespace norvek::glyph
