#include "CanvasTestLayout.h"
#include "CanvasGeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace norvek
{
namespace
{

using test::canvasTestLayout;

const CanvasPanel noPanel;

TEST (CanvasLayoutTest, AnEmptyLayoutDividesByNothing)
{
    const CanvasLayout empty;
    EXPECT_EQ (empty.heightFor (100), 0);
    EXPECT_DOUBLE_EQ (empty.aspect(), 1.0);
    EXPECT_FLOAT_EQ (detail::canvasScale (empty, { 0, 0, 100, 100 }), 0.01f);
}

TEST (CanvasGeometryTest, WindowSizeWithAPanel)
{
    const auto layout = canvasTestLayout();
    struct Case { CanvasPanel panel; juce::Point<int> size; };
    const Case cases[] = {
        { { 1, 0, 0 },     { 1215, 392 } },
        { { 1, 120, 0 },   { 1215, 512 } },  // below: taller
        { { 0, 200, 0 },   { 1415, 392 } },  // beside: wider, canvas height
        { { 0, 200, 500 }, { 1415, 500 } },  // beside: at least its minimum height
    };

    for (const auto& c : cases)
        EXPECT_EQ (detail::windowSizeFor (layout, c.panel, 1215), c.size)
            << c.panel.placement << " " << c.panel.size << " " << c.panel.minHeight;
}

TEST (CanvasGeometryTest, MaximumWidthFollowsTheLargestDisplay)
{
    const auto layout = canvasTestLayout();
    struct Case { juce::Rectangle<int> area; int maxWidth; };
    const Case cases[] = {
        { { 0, 0, 2430, 783 },   2430 }, // just big enough for the scale limit
        { { 0, 0, 3840, 2160 },  2430 }, // never above the scale limit
        { { 0, 0, 1440, 900 },   1440 }, // fit 900 x 4960 / 1598 = 2793, cut to the width
        { { 0, 0, 800, 600 },    1215 }, // never below the base width
        { { 0, 0, 0, 0 },        2430 }, // no display
        { { 10, 20, 1440, 0 },   2430 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (detail::maxCanvasWidth (layout, c.area), c.maxWidth) << c.area.toString();
}

TEST (CanvasGeometryTest, LargestAreaTakesTheFirstOfEqualSurfaces)
{
    juce::Array<juce::Rectangle<int>> areas;
    areas.add ({ 0, 0, 1000, 500 });
    areas.add ({ 1000, 0, 500, 1000 });
    areas.add ({ 0, 0, 1440, 900 });
    EXPECT_EQ (detail::largestArea (areas), juce::Rectangle<int> (0, 0, 1440, 900));

    areas.remove (2);
    EXPECT_EQ (detail::largestArea (areas), juce::Rectangle<int> (0, 0, 1000, 500));
    EXPECT_TRUE (detail::largestArea ({}).isEmpty());
}

TEST (CanvasGeometryTest, StartWidthWithoutSizeMemory)
{
    const auto layout = canvasTestLayout();
    EXPECT_EQ (detail::displayStartWidth (layout, std::nullopt), 1215);
    EXPECT_EQ (detail::displayStartWidth (layout, juce::Rectangle<int> (0, 0, 1920, 1080)), 1215);
    // 90 % of 1200 is 1080, below the base width.
    EXPECT_EQ (detail::displayStartWidth (layout, juce::Rectangle<int> (0, 0, 1200, 1000)), 1080);
    // Smaller than the minimum width allows: the minimum.
    EXPECT_EQ (detail::displayStartWidth (layout, juce::Rectangle<int> (0, 0, 800, 400)), 911);
}

TEST (CanvasGeometryTest, HostLimits)
{
    const auto layout = canvasTestLayout();

    const auto plain = detail::hostLimits (layout, noPanel, 1440);
    EXPECT_EQ (plain.minWidth, 911);
    EXPECT_EQ (plain.maxWidth, 1440);
    EXPECT_EQ (plain.minHeight, 294);
    EXPECT_EQ (plain.maxHeight, layout.heightFor (1440));
    EXPECT_DOUBLE_EQ (plain.aspect, 4960.0 / 1598.0);

    // Before opening (no maximum yet) the scale limit holds.
    EXPECT_EQ (detail::hostLimits (layout, noPanel, 0).maxWidth, 2430);

    const auto beside = detail::hostLimits (layout, { 0, 200, 0 }, 2430);
    EXPECT_EQ (beside.minWidth, 1111);
    EXPECT_EQ (beside.maxWidth, 2630);
    EXPECT_EQ (beside.aspect, 0.0);

    const auto below = detail::hostLimits (layout, { 1, 100, 0 }, 2430);
    EXPECT_EQ (below.minWidth, 911);
    EXPECT_EQ (below.minHeight, 394);
    EXPECT_EQ (below.maxHeight, 883);
    EXPECT_EQ (below.aspect, 0.0);
}

// The largest window the editor is drawn at is the scale limit's, with the
// panel, whatever the displays allow; a wider maximum (a layout whose default
// lies above its scale limit) widens it.
TEST (CanvasGeometryTest, LargestWindow)
{
    const auto layout = canvasTestLayout();

    struct Case
    {
        const char* what;
        CanvasPanel panel;
        int maxWidth;
        juce::Point<int> expected;
    };
    const Case cases[] = {
        { "a small display", noPanel, 1440, { 2430, 783 } },
        { "not opened yet", noPanel, 0, { 2430, 783 } },
        { "wider than the scale limit", noPanel, 3000, { 3000, layout.heightFor (3000) } },
        { "a panel beside", { 0, 200, 900 }, 1440, { 2630, 900 } },
        { "a panel below", { 1, 100, 0 }, 1440, { 2430, 883 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (detail::largestWindow (layout, c.panel, c.maxWidth), c.expected) << c.what;
}

TEST (CanvasGeometryTest, ConstrainingProposedWindows)
{
    const auto layout = canvasTestLayout();
    using Edges = detail::DraggedEdges;
    const Edges bottom { false, false, true, false };
    const Edges top { true, false, false, false };
    const Edges right { false, false, false, true };
    const Edges corner { false, false, true, true };
    const Edges topLeft { true, true, false, false };

    struct Case
    {
        const char* what;
        juce::Rectangle<int> proposed;
        Edges edges;
        bool fromCode;
        int maxWidth;
        juce::Rectangle<int> expected;
    };

    const Case cases[] = {
        { "bottom edge to 500", { 0, 0, 1215, 500 }, bottom, false, 2430, { 0, 0, 1552, 501 } },
        { "top edge to 500", { 30, 40, 1215, 500 }, top, false, 2430, { 30, 40, 1552, 501 } },
        { "bottom edge while sizing from code", { 0, 0, 1215, 500 }, bottom, true, 2430, { 0, 0, 1215, 392 } },
        { "right edge", { 0, 0, 1400, 392 }, right, false, 2430, { 0, 0, 1400, layout.heightFor (1400) } },
        { "corner follows the width", { 0, 0, 1300, 900 }, corner, false, 2430, { 0, 0, 1300, 419 } },
        { "top-left corner keeps the position", { 5, 6, 1300, 200 }, topLeft, false, 2430, { 5, 6, 1300, 419 } },
        { "below the minimum", { 0, 0, 800, 392 }, right, false, 2430, { 0, 0, 911, 294 } },
        { "above the maximum", { 0, 0, 3000, 392 }, right, false, 2430, { 0, 0, 2430, 783 } },
        { "above a display's maximum", { 0, 0, 2000, 700 }, corner, false, 1440, { 0, 0, 1440, layout.heightFor (1440) } },
        { "bottom edge far down", { 0, 0, 1215, 5000 }, bottom, false, 2430, { 0, 0, 2430, 783 } },
        { "no edges: fitted within", { 7, 8, 1700, 392 }, {}, false, 2430, { 7, 8, 1216, 392 } },
        { "no edges: too short for the minimum", { 0, 0, 1552, 10 }, {}, false, 2430, { 0, 0, 911, 294 } },
        { "no edges while sizing from code", { 0, 0, 1215, 700 }, {}, true, 2430, { 0, 0, 1215, 392 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (detail::constrainWindow (layout, noPanel, c.maxWidth, c.proposed, c.edges, c.fromCode), c.expected)
            << c.what;
}

TEST (CanvasGeometryTest, ConstrainingWithAPanel)
{
    const auto layout = canvasTestLayout();
    const detail::DraggedEdges bottom { false, false, true, false };

    // Panel below: the dragged height less the panel gives the canvas width.
    EXPECT_EQ (detail::constrainWindow (layout, { 1, 100, 0 }, 2430, { 0, 0, 1215, 600 }, bottom, false),
               juce::Rectangle<int> (0, 0, 1552, 601));
    // Panel beside: the proposed width less the panel is the canvas width.
    const detail::DraggedEdges right { false, false, false, true };
    EXPECT_EQ (detail::constrainWindow (layout, { 0, 200, 0 }, 2430, { 0, 0, 1415, 300 }, right, false),
               juce::Rectangle<int> (0, 0, 1415, 392));

    // A size to fill: the canvas and its panel fitted within it.
    struct Case
    {
        const char* what;
        CanvasPanel panel;
        juce::Point<int> within, expected;
    };

    const Case cases[] = {
        { "below", { 1, 100, 0 }, { 1700, 492 }, { 1216, 492 } },
        { "below, narrow", { 1, 100, 0 }, { 1215, 900 }, { 1215, 492 } },
        { "beside", { 0, 200, 0 }, { 1415, 300 }, { 1131, 300 } },
        { "beside, its minimum height fits", { 0, 200, 900 }, { 1600, 1000 }, { 1600, 900 } },
        { "beside, its minimum height does not fit", { 0, 200, 900 }, { 1600, 800 }, { 1111, 900 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (detail::fittedWindow (layout, c.panel, 2430, c.within), c.expected) << c.what;
}

// A host or a window manager gives the window another shape: the canvas is
// fitted within it, whole, as large as it fits, in its own shape. Sizes from
// the default's width or height (as a host's frame drag leaves them) and the
// limits' corners.
TEST (CanvasGeometryTest, AWindowOfAnotherShapeHoldsTheLargestCanvasThatFits)
{
    const auto layout = canvasTestLayout();

    struct Case
    {
        juce::Point<int> within, expected;
    };

    const Case cases[] = {
        { { 1700, 392 }, { 1216, 392 } }, { { 1215, 700 }, { 1215, 392 } }, { { 1400, 392 }, { 1216, 392 } },
        { { 1500, 600 }, { 1500, 484 } }, { { 1215, 392 }, { 1215, 392 } }, { { 911, 294 }, { 911, 294 } },
        { { 911, 783 }, { 911, 294 } },   { { 2430, 294 }, { 912, 294 } },   { { 2430, 783 }, { 2430, 783 } },
        { { 2430, 600 }, { 1862, 600 } }, { { 2000, 783 }, { 2000, 645 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.within.toString());
        const auto fitted = detail::fittedWindow (layout, noPanel, 2430, c.within);
        EXPECT_EQ (fitted, c.expected);

        // Whole and in the canvas's shape, and one point wider would not fit.
        EXPECT_LE (fitted.x, c.within.x);
        EXPECT_LE (fitted.y, c.within.y);
        EXPECT_EQ (fitted.y, layout.heightFor (fitted.x));
        EXPECT_TRUE (fitted.x == c.within.x || layout.heightFor (fitted.x + 1) > c.within.y);

        // The canvas drawn in the fitted window is within a point of the
        // scale that fills the window the user sees.
        const auto best = std::min ((float) c.within.x / 4960.0f, (float) c.within.y / 1598.0f);
        const auto scale = detail::canvasScale (layout, { fitted.x, fitted.y });
        EXPECT_LE (scale, best);
        EXPECT_GE (scale, best - 1.0f / 4960.0f);
    }

    // Beyond the limits: the largest, or the smallest, that there is.
    EXPECT_EQ (detail::fittedWindow (layout, noPanel, 2430, { 30000, 30000 }), juce::Point<int> (2430, 783));
    EXPECT_EQ (detail::fittedWindow (layout, noPanel, 1600, { 30000, 30000 }), juce::Point<int> (1600, 516));
    EXPECT_EQ (detail::fittedWindow (layout, noPanel, 2430, { 1, 1 }), juce::Point<int> (911, 294));
    EXPECT_EQ (detail::fittedWindow (layout, noPanel, 2430, { -5, std::numeric_limits<int>::min() }),
               juce::Point<int> (911, 294));
    EXPECT_EQ (detail::fittedWindow (layout, noPanel, 2430, { std::numeric_limits<int>::max(), 500 }),
               juce::Point<int> (1551, 500));
}

TEST (CanvasGeometryTest, CanvasScaleAndMargin)
{
    const auto layout = canvasTestLayout();

    EXPECT_FLOAT_EQ (detail::canvasScale (layout, { 0, 0, 1215, 392 }), 1215.0f / 4960.0f);
    EXPECT_FLOAT_EQ (detail::canvasScale (layout, { 0, 0, 1215, 100 }), 100.0f / 1598.0f);
    EXPECT_FLOAT_EQ (detail::canvasScale (layout, { 0, 0, 0, 0 }), 0.01f);
    EXPECT_FLOAT_EQ (detail::canvasScale (layout, { 0, 0, 10, 10 }), 0.01f);

    EXPECT_EQ (detail::marginOffset (layout, 1215.0f / 4960.0f), 12); // 12.25
    EXPECT_EQ (detail::marginOffset (layout, 0.25f), 13);              // 12.5 rounds away from zero
}

TEST (CanvasGeometryTest, CanvasAreaLeavesThePanelOut)
{
    const juce::Rectangle<int> local { 0, 0, 1215, 500 };
    EXPECT_EQ (detail::canvasArea ({ 1, 0, 0 }, local), local);
    EXPECT_EQ (detail::canvasArea ({ 1, 108, 0 }, local), juce::Rectangle<int> (0, 0, 1215, 392));
    EXPECT_EQ (detail::canvasArea ({ 0, 200, 0 }, local), juce::Rectangle<int> (0, 0, 1015, 500));
    EXPECT_EQ (detail::canvasArea ({ 1, 900, 0 }, local), juce::Rectangle<int> (0, 0, 1215, 0));
}

TEST (CanvasGeometryTest, LookAndDialogScales)
{
    const auto layout = canvasTestLayout();
    EXPECT_NEAR (detail::canvasLookScale (layout), 4.0823045f, 1.0e-5f);

    struct Case { int editorWidth; float layerScale; };
    const Case cases[] = {
        { 1215, 1.4f },
        { 911, 1.4f * 911.0f / 1215.0f },
        { 2430, 2.8f },
        { 4000, 2.8f }, // stops at 2.8
        { 50, 0.1f },   // never below 0.1
    };

    for (const auto& c : cases)
    {
        const auto scale = detail::canvasScale (layout, { 0, 0, c.editorWidth, layout.heightFor (c.editorWidth) });
        EXPECT_NEAR (detail::layerScaleFor (detail::dialogUiScale (layout, scale)), c.layerScale, 1.0e-4f)
            << c.editorWidth;
    }

    EXPECT_EQ (detail::layerBounds (1215, 392, 1.4f), juce::Rectangle<int> (0, 0, 868, 280));
}

TEST (CanvasGeometryTest, NoticesAreCentredOnTheCanvas)
{
    const auto layout = canvasTestLayout();
    const auto anchor = detail::noticeAnchor (layout, 1215.0f / 4960.0f);
    EXPECT_EQ (anchor, juce::Point<int> (608, 0)); // 607.5 takes the even neighbour

    EXPECT_EQ (detail::noticeBounds (anchor, 1215, 1.4f), juce::Rectangle<int> (1, 0, 1214, 52));
    EXPECT_EQ (detail::noticeBounds (anchor, 1215, 1.0f), juce::Rectangle<int> (1, 0, 1214, 37));
    // An editor narrower than the anchor leaves nothing to the right.
    EXPECT_EQ (detail::noticeBounds (anchor, 500, 1.0f).getWidth(), 0);
    EXPECT_EQ (detail::noticeBounds ({ 0, 0 }, 500, 1.0f).getWidth(), 0);
}

} // namespace
} // namespace norvek
