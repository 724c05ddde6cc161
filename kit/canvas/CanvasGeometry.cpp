/*
 * Computes the sizes and places of a canvas window from one free quantity, the canvas width.
 * windowSizeFor derives the height from that width, and hostLimits, fittedWindow and
 * constrainWindow take their sizes from it, so the limits a host gets and the sizes the
 * constrainer returns follow one rule. canvasArea and canvasScale go the other way, from the
 * editor's bounds to the art's scale, which marginOffset, dialogUiScale and noticeAnchor start
 * from. Nothing here keeps state.
 */
#include "CanvasGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace norvek::detail
{

namespace
{
    int sidePanelWidth (const CanvasPanel& panel) noexcept
    {
        return panel.placement == 0 ? panel.size : 0;
    }

    int bottomPanelHeight (const CanvasPanel& panel) noexcept
    {
        return panel.placement == 1 ? panel.size : 0;
    }
} // namespace

juce::Point<int> windowSizeFor (const CanvasLayout& layout, const CanvasPanel& panel, int w)
{
    const auto canvasHeight = layout.heightFor (w);
    int height = canvasHeight;

    // A canvas height of 500 becomes 580 with a panel of 80 below. A side panel adds no height but
    // lifts it to minHeight, so a minimum of 600 gives 600.
    if (panel.size != 0)
        height = panel.placement == 1 ? canvasHeight + panel.size
                                      : std::max (canvasHeight, panel.minHeight);

    return { w + sidePanelWidth (panel), height };
}

juce::Rectangle<int> largestArea (const juce::Array<juce::Rectangle<int>>& userAreas)
{
    juce::Rectangle<int> best;
    std::int64_t bestSurface = -1;

    for (const auto& area : userAreas)
    {
        const auto surface = (std::int64_t) area.getWidth() * (std::int64_t) area.getHeight();

        if (surface > bestSurface)
        {
            best = area;
            bestSurface = surface;
        }
    }

    return best;
}

int maxCanvasWidth (const CanvasLayout& layout, juce::Rectangle<int> largestUserArea)
{
    const auto base = layout.baseWidth();
    const auto limit = layout.scaleLimitWidth();

    // Without a usable display area only the scale limit applies; the test also keeps the division
    // below from a zero height.
    if (largestUserArea.getWidth() <= 0 || largestUserArea.getHeight() <= 0 || layout.canvasHeight() <= 0)
        return limit;

    // A 1000 x 500 canvas on a 1920 x 1040 area fits 1040 * 1000 / 500 = 2080 by height and is
    // then cut to 1920.
    const auto fit = (std::int64_t) largestUserArea.getHeight() * layout.canvasWidth() / layout.canvasHeight();
    const auto width = (int) std::min<std::int64_t> (fit, largestUserArea.getWidth());
    // The upper bound is raised to base because std::clamp needs ordered bounds; a display
    // narrower than base still gives base.
    return std::clamp (width, base, std::max (base, limit));
}

int displayStartWidth (const CanvasLayout& layout, std::optional<juce::Rectangle<int>> primaryUserArea)
{
    const auto base = layout.baseWidth();

    if (! primaryUserArea.has_value())
        return base;

    const auto minWidth = layout.minWidth();
    const auto fitting = std::floor (std::min (0.9 * primaryUserArea->getWidth(),
                                               0.9 * primaryUserArea->getHeight() * layout.aspect()));
    // With an area of 1000 x 600 and an aspect of 2, fitting is min (900, 1080) = 900: a base of
    // 1200 opens at 900, one of 800 stays.
    return std::clamp (base, minWidth, std::max (minWidth, (int) fitting));
}

CanvasHostLimits hostLimits (const CanvasLayout& layout, const CanvasPanel& panel, int maxWidth)
{
    const auto minWidth = layout.minWidth();
    const auto extra = sidePanelWidth (panel);
    const auto largest = std::max (maxWidth > 0 ? maxWidth : layout.scaleLimitWidth(), minWidth);

    CanvasHostLimits limits;
    limits.minWidth = minWidth + extra;
    limits.maxWidth = largest + extra;
    limits.minHeight = windowSizeFor (layout, panel, minWidth).y;
    limits.maxHeight = windowSizeFor (layout, panel, largest).y;
    // A panel's pixels don't scale with the canvas, so a window with one has no fixed ratio to
    // promise.
    limits.aspect = panel.size == 0 ? layout.aspect() : 0.0;
    return limits;
}

juce::Point<int> largestWindow (const CanvasLayout& layout, const CanvasPanel& panel, int maxWidth)
{
    const auto limits = hostLimits (layout, panel, std::max (maxWidth, layout.scaleLimitWidth()));
    return { limits.maxWidth, limits.maxHeight };
}

juce::Point<int> fittedWindow (const CanvasLayout& layout, const CanvasPanel& panel, int maxWidth,
                               juce::Point<int> within)
{
    const auto minWidth = layout.minWidth();
    const auto largest = std::max (maxWidth, minWidth);
    auto wanted = (double) within.x - sidePanelWidth (panel);

    // heightFor rounds up: the widest canvas no taller than the height left.
    if (layout.canvasHeight() > 0)
    {
        // The tiny addition mirrors the one heightFor subtracts: for a 1000 x 500 canvas with 301
        // left, 602 is allowed, and heightFor (602) is 301.
        const auto height = (double) within.y - bottomPanelHeight (panel);
        wanted = std::min (wanted, std::floor ((height + 0.000001) * layout.canvasWidth() / layout.canvasHeight()));
    }

    // Clamped as a double, since wanted is negative when a side panel alone is wider than the
    // space.
    auto w = (int) std::clamp (wanted, (double) minWidth, (double) largest);

    // A side panel's minimum height, or rounding, may still leave it too tall.
    while (w > minWidth && windowSizeFor (layout, panel, w).y > within.y)
        --w;

    return windowSizeFor (layout, panel, w);
}

juce::Rectangle<int> constrainWindow (const CanvasLayout& layout, const CanvasPanel& panel, int maxWidth,
                                      juce::Rectangle<int> proposed, DraggedEdges edges,
                                      bool sizingFromCode)
{
    if (! (edges.top || edges.left || edges.bottom || edges.right))
    {
        const auto fitted = fittedWindow (layout, panel, maxWidth, { proposed.getWidth(), proposed.getHeight() });
        return proposed.withSize (fitted.x, fitted.y);
    }

    const auto extraW = sidePanelWidth (panel);
    const auto extraH = bottomPanelHeight (panel);

    const auto verticalDrag = (edges.top || edges.bottom) && ! (edges.left || edges.right);

    int w = 0;

    // A height of 580 less a bottom panel of 80, at an aspect of 2, asks for a width of 1000. A
    // corner drag isn't vertical and follows the width.
    if (verticalDrag && ! sizingFromCode)
        w = juce::roundToInt ((double) (proposed.getHeight() - extraH) * layout.aspect());
    else
        w = proposed.getWidth() - extraW;

    const auto minWidth = layout.minWidth();
    w = std::clamp (w, minWidth, std::max (maxWidth, minWidth));

    const auto size = windowSizeFor (layout, panel, w);
    return proposed.withSize (size.x, size.y);
}

juce::Rectangle<int> canvasArea (const CanvasPanel& panel, juce::Rectangle<int> localBounds)
{
    if (panel.size <= 0)
        return localBounds;

    if (panel.placement != 0)
        return localBounds.withTrimmedBottom (std::min (panel.size, localBounds.getHeight()));

    return localBounds.withTrimmedRight (std::min (panel.size, localBounds.getWidth()));
}

float canvasScale (const CanvasLayout& layout, juce::Rectangle<int> area)
{
    const auto wc = (float) layout.canvasWidth();
    const auto hc = (float) layout.canvasHeight();

    if (wc <= 0.0f || hc <= 0.0f)
        return 0.01f;

    // The smaller ratio lets the whole canvas fit: 1000 x 500 in 800 x 300 gives min (0.8, 0.6) =
    // 0.6.
    return std::max (0.01f, std::min ((float) area.getWidth() / wc, (float) area.getHeight() / hc));
}

int marginOffset (const CanvasLayout& layout, float scale)
{
    return (int) std::lround ((double) layout.margin * (double) scale);
}

float canvasLookScale (const CanvasLayout& layout)
{
    return (float) layout.canvasWidth() / (float) std::max (1, std::min (972, layout.baseWidth())) * 0.8f;
}

float dialogUiScale (const CanvasLayout& layout, float scale)
{
    const auto reference = (float) std::max (1, std::min (972, layout.baseWidth()));
    // The cap applies after the factor 1.12, which is then divided out, because layerScaleFor
    // multiplies by it again: the largest result is 2.8 / 1.12 = 2.5.
    return std::min (2.8f, scale * (float) layout.canvasWidth() / reference * 1.12f) / 1.12f;
}

float layerScaleFor (float uiScale)
{
    return juce::jlimit (0.1f, 2.8f, uiScale * 1.12f);
}

juce::Rectangle<int> layerBounds (int hostWidth, int hostHeight, float layerScale)
{
    // Rounded up so the scaled layer leaves no strip bare: 1001 at scale 2 gives 501 units,
    // covering 1002.
    return { 0, 0,
             (int) std::ceil ((float) hostWidth / layerScale),
             (int) std::ceil ((float) hostHeight / layerScale) };
}

juce::Point<int> noticeAnchor (const CanvasLayout& layout, float scale)
{
    return { juce::roundToInt ((double) layout.canvasWidth() * (double) scale * 0.5), 0 };
}

juce::Rectangle<int> noticeBounds (juce::Point<int> anchor, int editorWidth, float pillScale)
{
    // The shorter side sets both halves: an anchor at 300 in a width of 700 gives a strip from 0
    // to 600. An anchor outside the editor gives zero width.
    const auto half = std::max (0, std::min (editorWidth - anchor.x, anchor.x));
    const auto height = (int) std::ceil (36.0f * pillScale) + 1;
    return { anchor.x - half, anchor.y, 2 * half, height };
}

} // namespace norvek::detail
