#include "BorderedConstrainer.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

struct Framed : BorderedConstrainer
{
    juce::ComponentBoundsConstrainer* getWrappedConstrainer() const override { return wrapped; }
    juce::BorderSize<int> getAdditionalBorder() const override { return frame; }

    juce::ComponentBoundsConstrainer* wrapped = nullptr;
    juce::BorderSize<int> frame;
};

// An editor-like constrainer: 2:1 content between 200 x 100 and 2000 x 1000.
struct EditorLimits : juce::ComponentBoundsConstrainer
{
    EditorLimits()
    {
        setSizeLimits (200, 100, 2000, 1000);
        setFixedAspectRatio (2.0);
    }
};

TEST (BorderedConstrainer, TheEditorsLimitsApplyToTheContentInsideTheFrame)
{
    EditorLimits editor;
    Framed framed;
    framed.wrapped = &editor;
    framed.frame = { 30, 4, 4, 4 }; // title bar 30, edges 4

    struct Case
    {
        const char* what;
        juce::Rectangle<int> asked, previous;
        bool top, left, bottom, right;
        juce::Rectangle<int> expected;
    };

    const juce::Rectangle<int> previous { 100, 100, 408, 234 }; // content 400 x 200
    const Case cases[] = {
        // Dragging the right edge wider: the content keeps 2:1, the frame is added back.
        { "right edge", { 100, 100, 608, 234 }, previous, false, false, false, true, { 100, 100, 608, 334 } },
        // Dragging the bottom edge: the width follows.
        { "bottom edge", { 100, 100, 408, 334 }, previous, false, false, true, false, { 100, 100, 608, 334 } },
        // Below the minimum: content 200 x 100.
        { "too small", { 100, 100, 50, 50 }, previous, false, false, true, true, { 100, 100, 208, 134 } },
        // Above the maximum: content 2000 x 1000.
        { "too large", { 100, 100, 5000, 5000 }, previous, false, false, true, true, { 100, 100, 2008, 1034 } },
        // Dragging the top-left corner: the width follows the height and the
        // bottom-right corner stays where it was.
        { "top-left corner", { 0, 0, 508, 334 }, previous, true, true, false, false, { -100, 0, 608, 334 } },
    };

    for (const auto& c : cases)
    {
        auto bounds = c.asked;
        framed.checkBounds (bounds, c.previous, { 0, 0, 10000, 10000 }, c.top, c.left, c.bottom, c.right);
        EXPECT_EQ (bounds, c.expected) << c.what << ": " << bounds.toString();

        // The content inside the frame has exactly the editor's aspect.
        const auto content = framed.frame.subtractedFrom (bounds);
        EXPECT_EQ (content.getWidth(), 2 * content.getHeight()) << c.what;
    }
}

TEST (BorderedConstrainer, WithoutAFrameTheSizeIsTheEditorsOwnAnswer)
{
    EditorLimits editor;
    Framed framed;
    framed.wrapped = &editor;

    juce::Rectangle<int> viaFrame { 10, 10, 900, 300 }, direct = viaFrame;
    framed.checkBounds (viaFrame, { 10, 10, 400, 200 }, { 0, 0, 4000, 4000 }, false, false, false, true);
    editor.checkBounds (direct, { 10, 10, 400, 200 }, { 0, 0, 4000, 4000 }, false, false, false, true);
    EXPECT_EQ (viaFrame.getWidth(), direct.getWidth());
    EXPECT_EQ (viaFrame.getHeight(), direct.getHeight());
    // Dragging the right edge leaves the top-left corner where it was.
    EXPECT_EQ (viaFrame.getPosition(), juce::Point<int> (10, 10));
}

TEST (BorderedConstrainer, WithoutAnEditorConstrainerItIsAPlainConstrainer)
{
    Framed framed;
    framed.frame = { 30, 4, 4, 4 };
    framed.setSizeLimits (100, 100, 300, 300);

    juce::Rectangle<int> bounds { 0, 0, 1000, 50 };
    framed.checkBounds (bounds, { 0, 0, 200, 200 }, { 0, 0, 4000, 4000 }, false, false, true, true);
    EXPECT_EQ (bounds, juce::Rectangle<int> (0, 0, 300, 100));
}

// The limits the window system reads from the window's own constrainer are
// the editor's plus the frame, and follow the editor's when they change.
TEST (BorderedConstrainer, TakesTheEditorsLimitsPlusTheFrame)
{
    EditorLimits editor;
    Framed framed;
    framed.wrapped = &editor;
    framed.frame = { 30, 4, 4, 4 };

    EXPECT_TRUE (framed.takeWrappedLimits());
    EXPECT_EQ (framed.getMinimumWidth(), 208);
    EXPECT_EQ (framed.getMinimumHeight(), 134);
    EXPECT_EQ (framed.getMaximumWidth(), 2008);
    EXPECT_EQ (framed.getMaximumHeight(), 1034);
    EXPECT_FALSE (framed.takeWrappedLimits()) << "nothing changed";

    editor.setSizeLimits (300, 150, 1200, 600);
    EXPECT_TRUE (framed.takeWrappedLimits());
    EXPECT_EQ (framed.getMinimumWidth(), 308);
    EXPECT_EQ (framed.getMaximumHeight(), 634);

    // Without an editor constrainer its own limits stay as they are.
    Framed plain;
    plain.setSizeLimits (10, 20, 30, 40);
    EXPECT_FALSE (plain.takeWrappedLimits());
    EXPECT_EQ (plain.getMinimumWidth(), 10);
    EXPECT_EQ (plain.getMaximumHeight(), 40);
}

TEST (BorderedConstrainer, AContentSizeIsWithinTheEditorsLimitsOrNot)
{
    EditorLimits editor;
    Framed framed;
    framed.wrapped = &editor;
    framed.frame = { 30, 4, 4, 4 }; // the frame plays no part: the size is the content's

    struct Case
    {
        int width, height;
        bool within;
    };

    const Case cases[] = {
        { 200, 100, true },   { 2000, 1000, true }, { 400, 200, true }, { 400, 900, true }, // the aspect is not asked
        { 199, 100, false },  { 200, 99, false },   { 2001, 1000, false }, { 2000, 1001, false },
        { 1, 1, false },      { 30000, 30000, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (framed.contentSizeWithinLimits (c.width, c.height), c.within) << c.width << " x " << c.height;

    Framed plain;
    EXPECT_TRUE (plain.contentSizeWithinLimits (30000, 1)) << "no editor, no limits";
}

} // namespace
} // namespace norvek
