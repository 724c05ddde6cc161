/*
 * Paints a card's fill and gradient border on whole pixels, whatever fractional position or scale
 * the card has. snappedBounds rounds the corners in global coordinates and maps them back, and
 * paint then insets the result by half the border.
 */
#include "CardChrome.h"

#include <cmath>

namespace norvek
{

juce::Rectangle<float> CardChrome::snappedBounds (const juce::Component& card)
{
    const auto local = card.getLocalBounds().toFloat();
    const auto roundPoint = [] (juce::Point<float> p) { return juce::Point<float> (std::round (p.x), std::round (p.y)); };

    // Rounding has to happen in global space: a local corner at (0, 0) looks whole even when it
    // sits at (100.4, 50.6) on screen.
    const auto topLeft = card.getLocalPoint (nullptr, roundPoint (card.localPointToGlobal (local.getTopLeft())));
    const auto bottomRight = card.getLocalPoint (nullptr, roundPoint (card.localPointToGlobal (local.getBottomRight())));
    return juce::Rectangle<float> (topLeft, bottomRight);
}

void CardChrome::paint (juce::Graphics& g, const juce::Component& card, juce::Colour fill, juce::Colour border)
{
    // The floor keeps the division below from blowing up: the line is at most 20 units.
    const auto k = std::max (0.1f, juce::Component::getApproximateScaleFactorForComponent (&card));
    const auto line = 2.0f / k; // two physical pixels
    const auto snapped = snappedBounds (card);

    // A stroke is centred on its path, so this keeps it within the snapped edges. At a scale of 2
    // the line is 1 and the inset 0.5.
    const auto inset = line * 0.5f;
    const juce::Rectangle<float> r (snapped.getX() + inset, snapped.getY() + inset,
                                    std::max (0.0f, snapped.getWidth() - line),
                                    std::max (0.0f, snapped.getHeight() - line));

    g.setColour (fill);
    g.fillRoundedRectangle (r, kCornerRadius);

    g.setGradientFill (juce::ColourGradient (border.withAlpha (0.6f), r.getTopRight(),
                                             border.withAlpha (0.22f), r.getBottomLeft(), false));
    g.drawRoundedRectangle (r, kCornerRadius, line);
}

} // namespace norvek
