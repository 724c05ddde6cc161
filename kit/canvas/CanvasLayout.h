#pragma once

#include <juce_graphics/juce_graphics.h>

namespace norvek
{

// The design layout a product gives its canvas editor: the art's size, the
// empty margin around it and the window scales. A plain value; any thread.
struct CanvasLayout
{
    int artWidth = 0;           // art pixels
    int artHeight = 0;          // art pixels
    int margin = 0;             // art pixels on every side
    float artPxPerPoint = 1.0f; // art pixels per point at the default scale
    float defaultScale = 1.0f;
    float minScale = 1.0f;
    float maxScale = 1.0f;
    juce::Colour background = juce::Colours::black;

    // The canvas is the art plus its margin, in art pixels.
    int canvasWidth() const noexcept { return artWidth + 2 * margin; }
    int canvasHeight() const noexcept { return artHeight + 2 * margin; }

    // Width over height of the canvas; 1 for an empty layout.
    double aspect() const noexcept;

    // The window width in points at window scale k.
    int widthAt (float k) const noexcept;

    int baseWidth() const noexcept { return widthAt (defaultScale); }
    int minWidth() const noexcept { return widthAt (minScale); }
    int scaleLimitWidth() const noexcept { return widthAt (maxScale); }

    // The canvas height in points for a canvas width w (rounded up).
    int heightFor (int w) const noexcept;
};

} // namespace norvek
