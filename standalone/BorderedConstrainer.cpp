/*
 * Converts between a window's outer size and its content size, so that limits stated for the
 * content hold for the window. Each method fetches the wrapped constrainer and the border afresh,
 * so a change in either counts from the next call. takeWrappedLimits copies their sum into the
 * base class's limits and has to be called again after such a change, while checkBounds asks the
 * wrapped constrainer directly.
 */
#include "BorderedConstrainer.h"

namespace norvek
{

bool BorderedConstrainer::takeWrappedLimits()
{
    auto* wrapped = getWrappedConstrainer();

    if (wrapped == nullptr)
        return false;

    const auto border = getAdditionalBorder();
    const auto across = border.getLeftAndRight();
    const auto down = border.getTopAndBottom();
    // A content minimum of 400 x 300 inside a border of 8 across and 34 down gives a window
    // minimum of 408 x 334.
    const auto minWidth = wrapped->getMinimumWidth() + across;
    const auto minHeight = wrapped->getMinimumHeight() + down;
    const auto maxWidth = wrapped->getMaximumWidth() + across;
    const auto maxHeight = wrapped->getMaximumHeight() + down;

    if (minWidth == getMinimumWidth() && minHeight == getMinimumHeight() && maxWidth == getMaximumWidth()
        && maxHeight == getMaximumHeight())
        return false;

    setSizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    return true;
}

bool BorderedConstrainer::contentSizeWithinLimits (int width, int height) const
{
    auto* wrapped = getWrappedConstrainer();

    if (wrapped == nullptr)
        return true;

    return width >= wrapped->getMinimumWidth() && width <= wrapped->getMaximumWidth()
        && height >= wrapped->getMinimumHeight() && height <= wrapped->getMaximumHeight();
}

void BorderedConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                       const juce::Rectangle<int>& limits, bool isStretchingTop,
                                       bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    auto* wrapped = getWrappedConstrainer();

    if (wrapped == nullptr)
    {
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop,
                                                       isStretchingLeft, isStretchingBottom, isStretchingRight);
        return;
    }

    const auto border = getAdditionalBorder();
    const auto requested = bounds;

    border.subtractFrom (bounds);
    wrapped->checkBounds (bounds, border.subtractedFrom (previousBounds), limits, isStretchingTop,
                          isStretchingLeft, isStretchingBottom, isStretchingRight);
    border.addTo (bounds);
    // With no edge stretched, the asked position stands. Otherwise the lines below move the
    // resized window without changing its size: with the right edge at 500, the left dragged to
    // 300 and 8 of border across, a content width of 192 is raised to a minimum of 400, the window
    // becomes 408 wide and its left edge lands at 92.
    bounds = bounds.withPosition (requested.getPosition());

    // The edge opposite the one being dragged stays put.
    if (isStretchingTop && ! isStretchingBottom)
        bounds = bounds.withBottomY (previousBounds.getBottom());

    if (! isStretchingTop && isStretchingBottom)
        bounds = bounds.withY (previousBounds.getY());

    if (isStretchingLeft && ! isStretchingRight)
        bounds = bounds.withRightX (previousBounds.getRight());

    if (! isStretchingLeft && isStretchingRight)
        bounds = bounds.withX (previousBounds.getX());
}

} // namespace norvek
