#pragma once

#include "CanvasLayout.h"

namespace norvek::test
{

// The kit tests' own design layout, the canvas their numbers are worked out
// on: 4860 x 1498 art pixels with a 50-pixel margin, 4.0823045 art pixels per
// point, 0.75x to 2x; the default scale (1x) and background (black) are the
// layout's defaults.
inline CanvasLayout canvasTestLayout()
{
    CanvasLayout layout;
    layout.artWidth = 4860;
    layout.artHeight = 1498;
    layout.margin = 50;
    layout.artPxPerPoint = 4.0823045f;
    layout.minScale = 0.75f;
    layout.maxScale = 2.0f;
    return layout;
}

} // namespace norvek::test
