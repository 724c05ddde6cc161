// The editor's design layout through the kit's canvas arithmetic: the window
// widths and heights a user and a host see.

#include "CanvasGeometry.h"
#include "PluginEditor.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

TEST (CanvasLayoutTest, TunerWidthsAndHeights)
{
    const auto layout = VX750Editor::canvasLayout();
    EXPECT_EQ (layout.canvasWidth(), 4960);
    EXPECT_EQ (layout.canvasHeight(), 1598);
    EXPECT_EQ (layout.baseWidth(), 1215);
    EXPECT_EQ (layout.minWidth(), 911);
    EXPECT_EQ (layout.scaleLimitWidth(), 2430);

    const CanvasPanel noPanel;
    struct Case { int width, height; };
    for (auto c : { Case { 1215, 392 }, Case { 911, 294 }, Case { 2430, 783 }, Case { 1552, 501 } })
    {
        EXPECT_EQ (layout.heightFor (c.width), c.height) << c.width;
        EXPECT_EQ (detail::windowSizeFor (layout, noPanel, c.width), juce::Point<int> (c.width, c.height));
    }
}

} // namespace
} // namespace norvek
