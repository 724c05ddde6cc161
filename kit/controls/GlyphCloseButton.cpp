/*
 * Draws two crossing strokes about the button's centre, sized from its shorter side so that the
 * cross keeps its shape in a box that is not square. When the button is both down and highlighted,
 * the down look wins.
 */
#include "GlyphCloseButton.h"

#include <algorithm>

namespace norvek
{

GlyphCloseButton::GlyphCloseButton (const juce::String& name)
    : juce::Button (name)
{
}

void GlyphCloseButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto s = std::min (bounds.getWidth(), bounds.getHeight());
    const auto c = bounds.getCentre();

    if (down || highlighted)
    {
        const auto d = 0.71f * s;
        g.setColour (glyphColour.withAlpha (down ? 0.16f : 0.1f));
        g.fillEllipse (c.x - d * 0.5f, c.y - d * 0.5f, d, d);
    }

    // Half the extent of the cross: with s = 100 the strokes reach 13 to each side, inside the
    // disc's radius of 35.5.
    const auto a = 0.13f * s;
    juce::Path cross;
    cross.startNewSubPath (c.x - a, c.y - a);
    cross.lineTo (c.x + a, c.y + a);
    cross.startNewSubPath (c.x - a, c.y + a);
    cross.lineTo (c.x + a, c.y - a);

    g.setColour (glyphColour.withAlpha (down ? 1.0f : (highlighted ? 0.9f : 0.5f)));
    g.strokePath (cross, juce::PathStrokeType (0.041f * s, juce::PathStrokeType::mitered,
                                               juce::PathStrokeType::rounded));
}

} // namespace norvek
