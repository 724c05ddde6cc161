#pragma once

#include "CanvasGeometry.h"

namespace norvek::test
{

// The tuner's design layout, the canvas the kit's numbers are checked on:
// 4860 x 1498 art pixels with a 50-pixel margin, 0.75x to 2x.
inline CanvasLayout tunerLayout()
{
    CanvasLayout layout;
    layout.artWidth = 4860;
    layout.artHeight = 1498;
    layout.margin = 50;
    layout.artPxPerPoint = 4.0823045f;
    layout.defaultScale = 1.0f;
    layout.minScale = 0.75f;
    layout.maxScale = 2.0f;
    layout.background = juce::Colours::black;
    return layout;
}

} // namespace norvek::test
