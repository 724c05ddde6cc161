/*
 * Strokes a rounded triangle and an upright bar, then fills a dot below the bar. Each length is a
 * fraction of the area's smaller side, so the sign keeps its proportions at any size.
 */
#include "WarningGlyph.h"

#include <algorithm>

namespace norvek::glyph
{

void drawWarning (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto m = std::min (area.getWidth(), area.getHeight());

    // The negated test also turns away a NaN m.
    if (! (m > 0.0f))
        return;

    const auto t = 0.09f * m;
    const auto h = 0.9f * m;
    const auto ox = area.getCentreX() - m * 0.5f;
    const auto oy = area.getCentreY() - h * 0.5f;
    const auto cx = ox + m * 0.5f;

    juce::Path triangle;
    // Insetting by half the stroke keeps the outline within m by h: for m = 100, t is 9 and the
    // inset 4.5.
    triangle.addTriangle (cx, oy + t * 0.5f,
                          ox + m - t * 0.5f, oy + h - t * 0.5f,
                          ox + t * 0.5f, oy + h - t * 0.5f);
    triangle = triangle.createPathWithRoundedCorners (0.08f * m);

    const juce::PathStrokeType stroke (t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (colour);
    g.strokePath (triangle, stroke);

    juce::Path bar;
    bar.startNewSubPath (cx, oy + 0.36f * h);
    bar.lineTo (cx, oy + 0.64f * h);
    g.strokePath (bar, stroke);

    const auto dot = 1.15f * t;
    g.fillEllipse (cx - dot * 0.5f, oy + 0.79f * h - dot * 0.5f, dot, dot);
}

} // namespace norvek::glyph
