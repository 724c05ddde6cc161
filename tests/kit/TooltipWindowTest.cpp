/*
 * Hovers over a button in a real window, waits for its tooltip, then checks the tip's position on
 * screen and the colours in a snapshot of it. The whole test runs once for each interface scale,
 * and expected distances and pixel counts grow with that scale.
 */
#include "LookAndFeel.h"
#include "UiBench.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

using namespace uitest;

const char* const tunerJson = R"({"menu":"#1f2124","text":"#dedbcf","border":"#3c4046","accent":"#dde1e6","hover":"#35373b","link":"#5ea8ee"})";
// These repeat the menu, text and border values of the JSON above and must change together with
// it.
const juce::Colour menuColour (0xff1f2124), textColour (0xffdedbcf), borderColour (0xff3c4046);

class TooltipWindowTest : public ::testing::TestWithParam<float>
{
protected:
    TooltipWindowTest()
        : look (GetParam())
    {
        look.theme = Theme::forProduct (*BasePalette::fromJson (tunerJson), nullptr);
        look.apply();
        reference.setTooltip ("Pitch of A4 the tuner measures against");
        content.addAndMakeVisible (reference);
        reference.setBounds (30, 30, 100, 40);
        tips.setLookAndFeel (&look);
        // The tip's corners are rounded: like menus, the window must not be
        // opaque (the product's tooltip window does the same).
        tips.setOpaque (false);
    }

    ~TooltipWindowTest() override
    {
        // Takes the pointer off the button so that it does not stay hovered after this test.
        moveMouseAway();
        tips.setLookAndFeel (nullptr);
    }

    // Declared first and so destroyed last: the window and the tooltip window below both point to
    // it.
    LookAndFeel look;
    juce::Component content;
    juce::TextButton reference { "440" };
    TestWindow window { content, 600, 400, &look };
    // With no parent the tip gets its own desktop window. It appears 700 ms after the pointer
    // comes to rest, so the test has to poll for it.
    juce::TooltipWindow tips { nullptr, 700 };
};

TEST_P (TooltipWindowTest, HoveringShowsTheTipBelowRightInTheTunerColours)
{
    const auto s = GetParam();
    EXPECT_EQ (tooltip (reference), "Pitch of A4 the tuner measures against");

    moveMouse (reference, juce::Point<int> (50, 20));
    ASSERT_TRUE (pumpUntil ([] { return visibleTooltip() != nullptr; }, 4000));
    auto* tip = visibleTooltip();

    // Away from the nearer screen edges: 12 x scale right of and below the pointer.
    const auto pointer = reference.localPointToGlobal (juce::Point<int> (50, 20));
    const auto bounds = screenBounds (*tip);
    // At scale 2 the offset is 24 pixels in each direction.
    EXPECT_EQ (bounds.getX(), pointer.x + juce::roundToInt (12.0f * s));
    EXPECT_EQ (bounds.getY(), pointer.y + juce::roundToInt (12.0f * s));

    const auto image = snapshot (*tip);
    savePng (image, "tooltip-scale" + juce::String ((int) s));
    const auto h = image.getHeight();
    EXPECT_GT (image.getWidth(), 100.0f * s);
    // Halfway down, column 0 is clear of the rounded corners and shows the border. The next
    // sample, 4 x scale further in, is past the border.
    EXPECT_TRUE (coloursClose (image.getPixelAt (0, h / 2), borderColour)) << image.getPixelAt (0, h / 2).toDisplayString (true);
    EXPECT_TRUE (coloursClose (image.getPixelAt ((int) (4 * s), h / 2), menuColour));
    // Ink grows with the area, hence the square: more than 80 pixels at scale 1 and 320 at scale
    // 2.
    EXPECT_GT (countPixels (image, textColour, 8), 80 * s * s);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // a rounded corner
}

INSTANTIATE_TEST_SUITE_P (Scales, TooltipWindowTest, ::testing::Values (1.0f, 2.0f));

} // namespace
} // namespace norvek
