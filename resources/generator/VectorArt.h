// The vector art: the note display's 14-segment letter, the readout's
// 7-segment digit with the plus bar, and the sharp and flat signs, written as
// SVG text with the element ids the product reads.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vxart
{
juce::String noteGlyphSvg();          // 148 x 216, "seg a" ... "seg n" in group "Glyph"
juce::String centsDigitSvg();         // 48.62 x 68, "seg a" ... "seg g" and "seg v"
juce::String noteSharpSvg();          // 66 x 62, "sharp" in group "#"
juce::String noteFlatSvg();           // 66 x 62, "flat" in group "b"
juce::String accidentalsTextSvg();    // 66 x 62, "sharp" and "flat" for text

// The same outlines as paths, in their 66 x 62 (signs) or 148 x 216 (glyph)
// boxes, for drawing on the face and in the preview.
juce::String sharpPathData();
juce::String flatPathData();
juce::String glyphSegmentData (int index);   // 0 = "a" ... 13 = "n"
juce::String digitSegmentData (int index);   // 0 = "a" ... 6 = "g", 7 = "v"
} // namespace vxart
