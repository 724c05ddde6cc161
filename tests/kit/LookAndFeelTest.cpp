/*
 * Checks the kit's JUCE look and feel: the colours it takes from a theme, its contrast rules, the
 * sizes of menus and tooltips, and what its drawing methods put on the pixels. Tests build a look
 * at some scale, may assign a theme and call apply(), then query colours and sizes or draw into an
 * image and probe it. Two helpers compute contrast independently of the code under test. JUCE must
 * be initialised for the tests that use components or fonts, which the fixture sees to.
 */
#include "CardMenuLook.h"
#include "FocusRing.h"
#include "Fonts.h"
#include "LookAndFeel.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace norvek
{
namespace
{

using detail::Rgb;

// The expected colours in the tests below are these entries in decimal, for example hover #35373b
// = (53, 55, 59). There is no entry for the window background, which the tests expect as (22, 23,
// 25).
const char* const tunerJson = R"({"menu":"#1f2124","text":"#dedbcf","border":"#3c4046","accent":"#dde1e6","hover":"#35373b","link":"#5ea8ee"})";

// Dereferences the parse result directly, so tunerJson has to stay valid for every test that uses
// this theme.
Theme tunerTheme() { return Theme::forProduct (*BasePalette::fromJson (tunerJson), nullptr); }

// Relative luminance from 0 for black to 1 for white. Each channel's sRGB curve is undone before
// weighting, since the weights hold for linear light. Alpha is ignored.
double luminance (juce::Colour c)
{
    const auto lin = [] (int v)
    {
        const auto x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow ((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin (c.getRed()) + 0.7152 * lin (c.getGreen()) + 0.0722 * lin (c.getBlue());
}

// The ratio is the same whichever colour comes first: 1 for equal colours, and (1 + 0.05) / (0 +
// 0.05) = 21 for white on black.
double contrast (juce::Colour a, juce::Colour b)
{
    const auto la = luminance (a), lb = luminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}

// A scale of 1 keeps one image pixel per component unit, so tests can use layout coordinates as
// pixel positions. No window is needed.
juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f);
}

class LookAndFeelTest : public ::testing::Test
{
protected:
    // Held by the base fixture, so it also outlives the members of fixtures derived from this one.
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (LookAndFeelTest, ScaleIsAtLeastOneHundredth)
{
    EXPECT_FLOAT_EQ (LookAndFeel (0.0f).scale, 0.01f);
    EXPECT_FLOAT_EQ (LookAndFeel (-3.0f).scale, 0.01f);
    // Comparisons with NaN are false, so a limit written with the wrong operand order would let it
    // through and spoil every size derived from the scale.
    EXPECT_FLOAT_EQ (LookAndFeel (std::nanf ("")).scale, 0.01f);
    EXPECT_FLOAT_EQ (LookAndFeel (1.5f).scale, 1.5f);
}

TEST_F (LookAndFeelTest, BuiltInThemeMixesTheHighlightAndUsesTheMixedOutline)
{
    LookAndFeel lf (1.0f);
    // Without a hover colour of its own the theme lays the accent over the menu colour at 43 %:
    // red is 39 + 0.43 x 162, about 109.
    const auto highlight = juce::Colour (39, 39, 41).overlaidWith (juce::Colour (201, 160, 74).withAlpha (0.43f));
    EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId), highlight);
    EXPECT_EQ (lf.findColour (LookAndFeel::menuOutlineColourId), juce::Colour (60, 60, 63));
    EXPECT_EQ (lf.findColour (juce::TooltipWindow::outlineColourId), juce::Colour (60, 60, 63));
    EXPECT_EQ (lf.findColour (juce::HyperlinkButton::textColourId), juce::Colour (201, 160, 74));
    // Almost opaque, so that JUCE leaves the menu window's corners clear.
    EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId).getAlpha(), (juce::uint8) juce::roundToInt (0.99f * 255.0f));
}

TEST_F (LookAndFeelTest, TunerThemeTakesHoverLinkAndRawBorderFromItsBasePalette)
{
    LookAndFeel lf (1.0f);
    lf.theme = tunerTheme();
    // Has to follow the assignment: it carries the new theme into the colour ids that are read
    // below.
    lf.apply();

    // The palette's hover entry is used as it stands, with no accent mixed in as in the built-in
    // theme.
    EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (53, 55, 59));
    EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (222, 219, 207));
    EXPECT_EQ (lf.findColour (juce::HyperlinkButton::textColourId), juce::Colour (94, 168, 238));
    EXPECT_EQ (lf.findColour (LookAndFeel::menuOutlineColourId), juce::Colour (60, 64, 70));
    EXPECT_EQ (lf.findColour (juce::TooltipWindow::outlineColourId), juce::Colour (60, 64, 70));
    EXPECT_EQ (lf.findColour (juce::TooltipWindow::backgroundColourId), juce::Colour (31, 33, 36));
    EXPECT_EQ (lf.findColour (juce::PopupMenu::textColourId), juce::Colour (222, 219, 207));
    EXPECT_EQ (lf.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (22, 23, 25));
    EXPECT_EQ (lf.findColour (LookAndFeel::menuSeparatorColourId), juce::Colour (222, 219, 207).withAlpha (0.2f));
    EXPECT_EQ (lf.findColour (LookAndFeel::menuOpenItemColourId), juce::Colour (222, 219, 207).withAlpha (0.16f));
    EXPECT_EQ (lf.findColour (LookAndFeel::activateColourId), juce::Colour (0xff689759));
    // Derived from the background of (22, 23, 25), not from the darker-looking menu colour, so it
    // follows a change of background.
    EXPECT_EQ (lf.findColour (LookAndFeel::deepBackgroundColourId), juce::Colour (22, 23, 25).darker (0.35f));
    EXPECT_EQ (lf.findColour (juce::TextEditor::highlightColourId), juce::Colour (221, 225, 230));
    EXPECT_EQ (lf.findColour (juce::TextEditor::highlightedTextColourId), juce::Colours::black);
}

TEST_F (LookAndFeelTest, ApplyMakesTheKitSansTheProcessDefault)
{
    // There is no apply() call in this test: constructing a look has to be enough to change the
    // default for the whole process.
    LookAndFeel lf (1.0f);
    const juce::Font defaultFont (14.0f);
    // Compares typeface pointers, so both looks must hand out the very same shared instance and
    // not an equal copy.
    EXPECT_EQ (juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont (defaultFont).get(), fonts::sans().get());
    EXPECT_EQ (lf.getTypefaceForFont (defaultFont).get(), fonts::sans().get());
}

TEST (ReadableOnTest, KeepsTheForegroundFromContrastFourAndAHalf)
{
    // Grey pairs on both sides of the boundary, found by search so that the
    // test does not depend on a hand-picked pair.
    std::optional<std::pair<int, int>> atOrAbove, below;
    // Light backgrounds against dark foregrounds only, so the darker grey is always the foreground
    // and black is the better fallback for the pair that fails.
    for (int bg = 255; bg >= 150; --bg)
        for (int fg = 0; fg < 150; ++fg)
        {
            const juce::Colour f ((juce::uint8) fg, (juce::uint8) fg, (juce::uint8) fg);
            const juce::Colour b ((juce::uint8) bg, (juce::uint8) bg, (juce::uint8) bg);
            const auto cr = contrast (f, b);
            // Accepts a pair within 0.01 of the limit and keeps the first one found, so the two
            // results sit just on either side of 4.5.
            if (cr >= 4.5 && cr < 4.51 && ! atOrAbove)
                atOrAbove = std::make_pair (fg, bg);
            if (cr < 4.5 && cr > 4.49 && ! below)
                below = std::make_pair (fg, bg);
        }
    // Both pairs are dereferenced below, so the test has to stop here if the search missed one.
    ASSERT_TRUE (atOrAbove && below);

    const auto grey = [] (int v, float alpha = 1.0f) { return juce::Colour ((juce::uint8) v, (juce::uint8) v, (juce::uint8) v).withAlpha (alpha); };
    // The half-transparent foreground comes back unchanged, alpha included. Contrast is judged on
    // its opaque colour; blended over the background it would fall below 4.5.
    EXPECT_EQ (LookAndFeel::readableOn (grey (atOrAbove->first, 0.5f), grey (atOrAbove->second)), grey (atOrAbove->first, 0.5f));
    EXPECT_EQ (LookAndFeel::readableOn (grey (below->first), grey (below->second)), juce::Colours::black);

    // A mid grey on itself: black contrasts 4.69, white 4.48.
    EXPECT_EQ (LookAndFeel::readableOn (grey (119), grey (119)), juce::Colours::black);
    // Both greys are dark, so the foreground fails and white is the fallback with the higher
    // contrast.
    EXPECT_EQ (LookAndFeel::readableOn (grey (30), grey (20)), juce::Colours::white);
    EXPECT_EQ (LookAndFeel::readableOn (juce::Colours::white, juce::Colours::black), juce::Colours::white);
}

TEST (SelectionColoursTest, TunerPaletteTakesTheAccentWithBlack)
{
    // The arguments are menu, accent, text and background, in that order. The text is nearly as
    // light as the accent, a contrast of about 1.06, so it cannot serve as the ink.
    const auto [highlight, ink] = detail::selectionColours ({ 31, 33, 36 }, { 221, 225, 230 }, { 222, 219, 207 }, { 22, 23, 25 });
    EXPECT_EQ (highlight, (Rgb { 221, 225, 230 }));
    EXPECT_EQ (ink, (Rgb { 0, 0, 0 }));
}

TEST (SelectionColoursTest, BuiltInPaletteEndsInTheStepwiseSearch)
{
    // Worked by hand. At full strength the mix is the accent (201, 160, 74)
    // and its half mix (120, 100, 58): the text gives 1.27 and 2.97 against
    // them, the menu 6.11 and 2.62, the background 7.05 and 3.02, black 8.61
    // and 3.68, white 2.44 and 5.70, so none reads on both. Stepping down
    // from one half, the text first reads at 0.28: the mix (84, 73, 50) gives
    // 4.604 and its half mix (62, 56, 46) 6.04; at 0.29 the mix (86, 74, 51)
    // gives only 4.52.
    const auto [highlight, ink] = detail::selectionColours ({ 39, 39, 41 }, { 201, 160, 74 }, { 186, 187, 190 },
                                                            { 27, 27, 29 });
    // The mix at 0.28 from menu towards accent: 39 + 0.28 x 162 = 84.4, 39 + 0.28 x 121 = 72.9 and
    // 41 + 0.28 x 33 = 50.2, each rounded.
    EXPECT_EQ (highlight, (Rgb { 84, 73, 50 }));
    EXPECT_EQ (ink, (Rgb { 186, 187, 190 }));
}

TEST_F (LookAndFeelTest, ButtonFillDarkensLightColoursAndBrightensDarkOnes)
{
    juce::TextButton button;
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffe0e0e0));
    const auto light = button.findColour (juce::TextButton::buttonColourId);
    EXPECT_EQ (LookAndFeel::buttonFill (button, false, false), light);
    EXPECT_EQ (LookAndFeel::buttonFill (button, true, false), light.darker (0.12f));
    // Pressed while highlighted gives the pressed step of 0.28 alone; the two steps do not add up.
    EXPECT_EQ (LookAndFeel::buttonFill (button, true, true), light.darker (0.28f));

    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff202020));
    EXPECT_EQ (LookAndFeel::buttonFill (button, true, false), juce::Colour (0xff202020).brighter (0.12f));
    EXPECT_EQ (LookAndFeel::buttonFill (button, false, true), juce::Colour (0xff202020).brighter (0.28f));

    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff102030));
    // A toggled button starts from its "on" colour, which replaces the normal one set above.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (LookAndFeel::buttonFill (button, false, false), juce::Colour (0xff102030));
}

TEST_F (LookAndFeelTest, DisabledControlsDrawWholeAtFortyPercent)
{
    LookAndFeel lf (1.0f);
    lf.theme = tunerTheme();
    lf.apply();

    // Without texts: the body of each is drawn by one operation, whose layer
    // holds every overlapping part (a text is a child component or a second
    // operation with a layer of its own).
    juce::TextButton button;
    juce::ComboBox box;
    juce::Label label;
    // A plain label paints no body, so it gets a background to leave opaque pixels to compare.
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff405060));
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    juce::ToggleButton toggle;
    toggle.setToggleState (true, juce::dontSendNotification);

    juce::Component* controls[] = { &button, &box, &label, &slider, &toggle };
    for (auto* c : controls)
    {
        c->setLookAndFeel (&lf);
        c->setBounds (0, 0, 120, 30);
        // The same control is drawn twice, before and after disabling, so its own enabled image is
        // the reference and no colours need to be known here.
        const auto enabled = snapshot (*c);
        c->setEnabled (false);
        const auto disabled = snapshot (*c);
        c->setEnabled (true);
        c->setLookAndFeel (nullptr);

        // Every pixel's alpha is 40 % of the enabled one: one layer for the
        // whole control, not a dimmed colour per part.
        int compared = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x)
            {
                const auto a = enabled.getPixelAt (x, y).getAlpha();
                // Skips clear pixels and faint antialiased edges, leaving the body. An opaque
                // pixel of 255 should come out at 102.
                if (a < 200)
                    continue;
                EXPECT_NEAR (disabled.getPixelAt (x, y).getAlpha(), 0.4 * a, 2.0) << c->getName() << " at " << x << "," << y;
                ++compared;
            }
        // Guards against a control that drew almost nothing, for which the loop above would pass
        // without comparing a thing.
        EXPECT_GT (compared, 20) << typeid (*c).name();
    }
}

TEST_F (LookAndFeelTest, ToggleBoxIsEighteenPixelsAtMostAndCentred)
{
    LookAndFeel lf (1.0f);
    juce::ToggleButton toggle;
    toggle.setLookAndFeel (&lf);
    // The toggle is off, so its box is filled with this colour and no tick covers the probe in the
    // middle.
    const auto boxColour = lf.findColour (juce::ToggleButton::tickDisabledColourId);

    // The box takes the full height up to 18: a row of 30 gives 18, a row of 10 gives 10.
    for (const auto& [height, box] : { std::pair { 30, 18 }, std::pair { 10, 10 } })
    {
        toggle.setBounds (0, 0, 60, height);
        const auto image = snapshot (toggle);
        // The box's middle row: filled from x = 0 to the box size.
        const auto midY = height / 2;
        EXPECT_EQ (image.getPixelAt (box / 2, midY), boxColour) << height;
        EXPECT_EQ (image.getPixelAt (box + 2, midY).getAlpha(), 0) << height;
        // Centred vertically: the rows just outside the box are clear.
        if (height > box)
        {
            // For height 30 the box spans rows 6 to 24, so rows 5 and 25 are read.
            EXPECT_EQ (image.getPixelAt (box / 2, (height - box) / 2 - 1).getAlpha(), 0);
            EXPECT_EQ (image.getPixelAt (box / 2, (height + box) / 2 + 1).getAlpha(), 0);
        }
    }
    toggle.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, ComboBoxTextLabelKeepsItsMargins)
{
    LookAndFeel lf (2.0f);
    juce::ComboBox box;
    box.setLookAndFeel (&lf);
    for (const int width : { 120, 300 })
    {
        box.setBounds (0, 0, width, 28);
        auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
        ASSERT_NE (label, nullptr);
        // Called directly so that the result does not depend on when the box lays itself out.
        lf.positionComboBoxText (box, *label);
        // Only the width follows the box: 120 gives 86 and 300 gives 266, leaving 26 px clear on
        // the right. The height is 28 less one pixel above and below.
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (8, 1, width - 34, 26));
        // The combo box font is 13 high at scale 1, hence 26 at scale 2.
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), 26.0f);
    }
    box.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, MenuItemSizesAtScaleOne)
{
    LookAndFeel lf (1.0f);
    int w = 0, h = 0;

    // The popup font is 20 high: items 29.0, separators 14.5, which JUCE's
    // roundToInt takes to the even neighbour 14 (a half-away rounding would
    // give 15).
    lf.getIdealPopupMenuItemSize ("x", true, 99, w, h);
    // A separator's width is fixed and does not come from its text. The standard height of 99
    // passed in must not show in the result either.
    EXPECT_EQ (w, 50);
    EXPECT_EQ (h, 14);

    const juce::String text = "Remember Settings";
    lf.getIdealPopupMenuItemSize (text, false, 99, w, h);
    EXPECT_EQ (h, 29);
    const auto regular = std::ceil (text::stringBounds (lf.getPopupMenuFont(), text).getWidth());
    const auto strong = std::ceil (text::stringBounds (lf.theme.strongFont (20.0f), text).getWidth());
    EXPECT_GT (strong, regular); // Medium is wider, so a ticked item would not fit a regular-measured menu
    // The padding of 34 is 2 x 12 + 10 at scale 1. The strong width counts although this item is
    // not ticked, so ticking it later needs no wider menu.
    EXPECT_EQ (w, (int) strong + 34);

    // At scale 1.5 the item is 43.5 high: to the even neighbour 44; and the
    // width padding 3 x 12 + 15 = 51.
    LookAndFeel big (1.5f);
    big.getIdealPopupMenuItemSize (text, false, 99, w, h);
    EXPECT_EQ (h, 44);
    big.getIdealPopupMenuItemSize (text, true, 99, w, h);
    EXPECT_EQ (h, 22); // 21.75
}

TEST_F (LookAndFeelTest, ComboBoxMenusUseTheComboBoxFontAndRestoreTheOverride)
{
    LookAndFeel lf (1.0f);
    juce::ComboBox box;
    juce::Component other;
    int w = 0, h = 0;

    // The target component decides the font: a combo box gets its own 13-high font for this one
    // measurement, through the look's menuFont override.
    lf.getIdealPopupMenuItemSizeWithOptions ("Item", false, -1, w, h, juce::PopupMenu::Options().withTargetComponent (&box));
    EXPECT_EQ (h, juce::roundToInt (13.0f * 1.45f)); // 18.85
    // An override left behind would make the next ordinary menu measure with the combo box font.
    EXPECT_FALSE (lf.menuFont.has_value());

    lf.getIdealPopupMenuItemSizeWithOptions ("Item", false, -1, w, h, juce::PopupMenu::Options().withTargetComponent (&other));
    EXPECT_EQ (h, 29);

    // An override in force before the call comes back after it.
    lf.menuFont = juce::Font (30.0f);
    lf.getIdealPopupMenuItemSizeWithOptions ("Item", false, -1, w, h, juce::PopupMenu::Options());
    // The override of 30 is set aside for this call too: it would have given 43.5, so 44, instead
    // of 29.
    EXPECT_EQ (h, 29);
    ASSERT_TRUE (lf.menuFont.has_value());
    EXPECT_FLOAT_EQ (lf.menuFont->getHeight(), 30.0f);
}

TEST_F (LookAndFeelTest, MenuBorderAndSubMenuOverlapFollowTheScale)
{
    juce::Component parent;
    LookAndFeel one (1.0f), two (2.0f);
    // A menu inside a parent component gets a border of 6 times the scale; one in a window of its
    // own keeps the standard size, as the third check shows.
    EXPECT_EQ (one.getPopupMenuBorderSizeWithOptions (juce::PopupMenu::Options().withParentComponent (&parent)), 6);
    EXPECT_EQ (two.getPopupMenuBorderSizeWithOptions (juce::PopupMenu::Options().withParentComponent (&parent)), 12);
    EXPECT_EQ (one.getPopupMenuBorderSizeWithOptions (juce::PopupMenu::Options()), 2); // JUCE's standard
    EXPECT_EQ (one.getPopupSubMenuOverlap(), 4);
    EXPECT_EQ (two.getPopupSubMenuOverlap(), 8);
}

// Gives the item tests a look with the tuner theme already applied. The base fixture is built
// first, so JUCE is running before lf is constructed.
class MenuItemDrawingTest : public LookAndFeelTest
{
protected:
    MenuItemDrawingTest()
    {
        lf.theme = tunerTheme();
        lf.apply();
    }

    // Draws one item on a transparent image of 200 x 29, the item height at scale 1. Whatever the
    // item leaves unpainted stays at alpha 0, which the tests rely on to find the row's edges and
    // its text.
    juce::Image drawItem (bool active, bool highlighted, bool ticked, const juce::String& text, bool subMenuOpen = false)
    {
        juce::Image image (juce::Image::ARGB, 200, 29, true);
        juce::Graphics g (image);
        juce::PopupMenu::Item item (text);
        item.isEnabled = active;
        item.isTicked = ticked;
        lf.drawPopupMenuItemWithSubMenuState (g, { 0, 0, 200, 29 }, highlighted, subMenuOpen, item, juce::PopupMenu::Options());
        return image;
    }

    // Scans column by column from the left and returns the first x with a pixel unlike the
    // background, or -1 if there is none. The alpha limit of 40 passes over faint antialiasing.
    static int leftmostInk (const juce::Image& image, juce::Colour background)
    {
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y) != background && image.getPixelAt (x, y).getAlpha() > 40)
                    return x;
        return -1;
    }

    LookAndFeel lf { 1.0f };
};

TEST_F (MenuItemDrawingTest, HighlightFillsTheRowOnlyForActiveItems)
{
    const auto hover = juce::Colour (53, 55, 59);
    // The row is inset 2 and 1: (2, 1) to (198, 28).
    const auto highlighted = drawItem (true, true, false, "Item");
    EXPECT_EQ (highlighted.getPixelAt (10, 14), hover);
    // Column 1 lies left of the inset row and row 0 above it, so both must stay clear.
    EXPECT_EQ (highlighted.getPixelAt (1, 14).getAlpha(), 0);
    EXPECT_EQ (highlighted.getPixelAt (10, 0).getAlpha(), 0);

    const auto inactive = drawItem (false, true, false, "Item");
    EXPECT_EQ (inactive.getPixelAt (10, 14).getAlpha(), 0);

    // Sub-menu open: the faint fill whether highlighted or not, ordinary text.
    for (const bool h : { true, false })
    {
        const auto open = drawItem (true, h, false, "Item", true);
        const auto faint = juce::Colour (222, 219, 207).withAlpha (0.16f);
        const auto got = open.getPixelAt (10, 14);
        // 0.16 x 255 is about 41. Images store colours multiplied by alpha, so at so low an alpha
        // the channels read back a few units off.
        EXPECT_NEAR (got.getAlpha(), faint.getAlpha(), 1) << h;
        EXPECT_NEAR (got.getRed(), faint.getRed(), 3) << h;
        EXPECT_NEAR (got.getBlue(), faint.getBlue(), 3) << h;
    }
    // The look holds the open state in a member while it draws an item. Left set, it would give
    // the next item the faint fill as well.
    EXPECT_FALSE (lf.subMenuOpen);
}

TEST_F (MenuItemDrawingTest, InactiveTextIsDrawnAtFortyPercent)
{
    // The greatest alpha in the image belongs to a fully covered text pixel, provided that no row
    // fill is drawn.
    const auto strongestAlpha = [] (const juce::Image& image)
    {
        int best = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                best = std::max (best, (int) image.getPixelAt (x, y).getAlpha());
        return best;
    };
    EXPECT_EQ (strongestAlpha (drawItem (true, false, false, "Item")), 255);
    // 0.4 x 255 = 102. Highlighting is asked for but must not show on an inactive item; its opaque
    // fill would read 255.
    EXPECT_NEAR (strongestAlpha (drawItem (false, true, false, "Item")), 102, 2);
}

TEST_F (MenuItemDrawingTest, TextStartsTwentyPixelsInAndTickedTextIsStrong)
{
    // 2 (row inset) + 8 (padding) + 10 (tick column); "I" has a small left
    // side bearing in Montserrat.
    const auto plain = drawItem (true, false, false, "III");
    const auto x = leftmostInk (plain, juce::Colours::transparentBlack);
    EXPECT_GE (x, 20);
    EXPECT_LE (x, 23);

    // The ticked item draws its tick left of the text column and the text in
    // Montserrat Medium, which has more ink.
    const auto ticked = drawItem (true, false, true, "III");
    // Ink left of 20 can only be the tick, since the text column starts there.
    EXPECT_LT (leftmostInk (ticked, juce::Colours::transparentBlack), 20);
    const auto ink = [] (const juce::Image& image, int fromX)
    {
        double sum = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int col = fromX; col < image.getWidth(); ++col)
                sum += image.getPixelAt (col, y).getAlpha();
        return sum;
    };
    // Counting from column 20 leaves the tick out, so the extra ink has to come from the heavier
    // text. The 5 % margin keeps rounding from deciding the result.
    EXPECT_GT (ink (ticked, 20), ink (plain, 20) * 1.05);
}

TEST_F (MenuItemDrawingTest, SectionHeadersLineUpWithItemTextInCapitals)
{
    juce::Image image (juce::Image::ARGB, 200, 29, true);
    {
        juce::Graphics g (image);
        // The area already starts at x = 2, where an item applies that inset itself. The header
        // therefore adds only 18 to reach the same column 20.
        lf.drawPopupMenuSectionHeader (g, { 2, 0, 196, 29 }, "iii");
    }
    const auto x = leftmostInk (image, juce::Colours::transparentBlack);
    EXPECT_GE (x, 20);
    EXPECT_LE (x, 23);
}

TEST_F (LookAndFeelTest, TooltipsOpenAwayFromTheNearerEdgeAndStayInside)
{
    LookAndFeel lf (1.0f);
    const juce::Rectangle<int> parent (0, 0, 400, 300);
    const auto size = lf.getTooltipBounds ("Tip", { 10, 10 }, parent).getWidth();

    const auto left = lf.getTooltipBounds ("Tip", { 10, 10 }, parent);
    EXPECT_EQ (left.getPosition(), juce::Point<int> (22, 22)); // 12 right and below

    const auto right = lf.getTooltipBounds ("Tip", { 390, 290 }, parent);
    // The pointer is right of and below the centre (200, 150), so the tip's far corner sits 12 px
    // before the pointer on both axes.
    EXPECT_EQ (right.getRight(), 390 - 12);
    EXPECT_EQ (right.getBottom(), 290 - 12);

    // At the centre itself the tip still opens right and below.
    const auto centre = lf.getTooltipBounds ("Tip", { 200, 150 }, parent);
    EXPECT_EQ (centre.getPosition(), juce::Point<int> (212, 162));

    // Pushed back inside near an edge.
    const auto nearTop = lf.getTooltipBounds ("Tip", { 390, 2 }, { 0, 0, 400, 30 });
    // The pointer is above the middle of 15, so the tip would open at y = 14. If it is too tall
    // for the 16 rows left it moves up, but not past the top.
    EXPECT_GE (nearTop.getY(), 0);

    // Wider than the parent: cut to its width and pinned to its left.
    const auto longTip = lf.getTooltipBounds ("A tooltip far too long for the small window it appears in", { 50, 10 }, { 100, 0, 120, 300 });
    // The parent starts at x = 100, so the limits have to be taken from its own edges and not from
    // zero.
    EXPECT_EQ (longTip.getX(), 100);
    EXPECT_EQ (longTip.getWidth(), 120);
    // The padding alone takes 16, so a larger width shows that the text was measured.
    EXPECT_GT (size, 16);
}

TEST_F (LookAndFeelTest, TooltipTextWrapsAtTwoHundredEightyScaled)
{
    LookAndFeel lf (1.0f);
    const auto tip = juce::String ("How quickly the readout follows the note: relaxed steadies a held note, fast tracks every move");
    const auto bounds = lf.getTooltipBounds (tip, { 10, 10 }, { 0, 0, 2000, 2000 });
    // 280 of text, 16 of padding and 1 for rounding up: 297 at most.
    EXPECT_LE (bounds.getWidth(), 280 + 16 + 1);
    EXPECT_GT (bounds.getHeight(), 2 * 13);
    LookAndFeel two (2.0f);
    const auto twice = two.getTooltipBounds (tip, { 10, 10 }, { 0, 0, 2000, 2000 });
    // The text has to wrap at twice the width as well. Glyph measuring and rounding differ a
    // little between the font sizes, hence the tolerance of 4.
    EXPECT_NEAR (twice.getWidth(), 2 * bounds.getWidth(), 4);
}

TEST_F (LookAndFeelTest, MeterBarsFillTheirZones)
{
    LookAndFeel lf (1.0f);
    juce::Image image (juce::Image::ARGB, 100, 10, true);
    {
        juce::Graphics g (image);
        // On a bar 100 wide the limits 0.6 and 0.9 fall at x = 60 and 90, so the probes at 30, 75
        // and 95 each lie well inside one zone.
        lf.drawMeterBar (g, { 0.0f, 0.0f, 100.0f, 10.0f }, 1.0f, { 1, 0.6f, 0.9f }, false);
    }
    EXPECT_EQ (image.getPixelAt (30, 5), lf.findColour (LookAndFeel::meterColourId));
    EXPECT_EQ (image.getPixelAt (75, 5), lf.findColour (LookAndFeel::meterWarningColourId));
    EXPECT_EQ (image.getPixelAt (95, 5), lf.findColour (LookAndFeel::meterDangerColourId));

    juce::Image empty (juce::Image::ARGB, 100, 10, true);
    {
        juce::Graphics g (empty);
        lf.drawMeterBar (g, { 0.0f, 0.0f, 100.0f, 10.0f }, 0.0f, {}, false);
    }
    for (int x = 0; x < 100; ++x)
        ASSERT_EQ (empty.getPixelAt (x, 5).getAlpha(), 0);

    // A vertical reduction bar hangs from the top.
    juce::Image hanging (juce::Image::ARGB, 10, 100, true);
    {
        juce::Graphics g (hanging);
        lf.drawReductionBar (g, { 0.0f, 0.0f, 10.0f, 100.0f }, 0.3f, {}, true);
    }
    // A reduction of 0.3 fills 30 of the 100 rows from the top: row 10 is covered and row 50 is
    // clear.
    EXPECT_EQ (hanging.getPixelAt (5, 10), lf.findColour (LookAndFeel::reductionColourId));
    EXPECT_EQ (hanging.getPixelAt (5, 50).getAlpha(), 0);
}

TEST_F (LookAndFeelTest, RotaryAtZeroDrawsNoFillArc)
{
    LookAndFeel lf (1.0f);
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::red);
    // Counts strongly red pixels. Only the fill colour is set to red, so the count measures the
    // fill arc apart from the rest of the knob.
    const auto countRed = [&] (float position)
    {
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        juce::Graphics g (image);
        lf.drawRotarySlider (g, 0, 0, 100, 100, position, -2.4f, 2.4f, slider);
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
            {
                const auto c = image.getPixelAt (x, y);
                n += (c.getRed() > 200 && c.getGreen() < 60) ? 1 : 0;
            }
        return n;
    };
    // At zero the arc has no length, but stroking it with rounded ends could still leave a dot, so
    // not one red pixel is allowed.
    EXPECT_EQ (countRed (0.0f), 0);
    EXPECT_GT (countRed (0.5f), 100);
}

TEST_F (LookAndFeelTest, FocusRingShowsAfterTabAndGoesAfterAClick)
{
    // The mode is shared by the whole process, so it is reset here in case an earlier test left it
    // on.
    FocusRing::keyboardMode() = false;
    juce::Component c;
    FocusRing::sourced (c, juce::Component::focusChangedByTabKey);
    EXPECT_TRUE (FocusRing::keyboardMode());
    EXPECT_TRUE ((bool) c.getProperties()[FocusRing::visibleProperty()]);

    FocusRing::sourced (c, juce::Component::focusChangedDirectly);
    // A direct focus change, made by code, keeps the current mode: on after a tab, and still off
    // after the click below.
    EXPECT_TRUE (FocusRing::keyboardMode());

    FocusRing::sourced (c, juce::Component::focusChangedByMouseClick);
    EXPECT_FALSE (FocusRing::keyboardMode());
    EXPECT_FALSE ((bool) c.getProperties()[FocusRing::visibleProperty()]);

    FocusRing::sourced (c, juce::Component::focusChangedDirectly);
    EXPECT_FALSE (FocusRing::keyboardMode());

    // Without the keyboard focus no ring shows.
    EXPECT_FALSE (FocusRing::isVisible (c));
}

TEST_F (LookAndFeelTest, CardMenuLookFollowsTheCardFontHeight)
{
    CardMenuLook card;
    juce::Component owner;
    LookAndFeel ownerLook (1.0f);
    ownerLook.theme = tunerTheme();
    ownerLook.apply();
    // The card's look takes its theme from the owner's look, so the owner must have one before
    // at() is called.
    owner.setLookAndFeel (&ownerLook);

    auto& first = card.at (owner, juce::Font (14.0f));
    // The scale is the card font's height over the 20 px menu font: 14 / 20 = 0.7, and 28 / 20 =
    // 1.4 below.
    EXPECT_FLOAT_EQ (first.scale, 0.7f);
    EXPECT_FLOAT_EQ (first.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_EQ (first.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (53, 55, 59));
    // The same height returns the same object, so menus already using the look are not left behind
    // by a repeated call.
    EXPECT_EQ (&card.at (owner, juce::Font (14.0f)), &first);

    // A new height replaces the look, so the reference first must not be used from here on.
    auto& second = card.at (owner, juce::Font (28.0f));
    EXPECT_FLOAT_EQ (second.scale, 1.4f);
    // Nothing used the first look, so it went at once.
    EXPECT_EQ (CardMenuLook::retiredLooksAlive(), 0);
    // The owner was declared before ownerLook and is destroyed after it, so it has to let go of
    // the look first.
    owner.setLookAndFeel (nullptr);
}

} // namespace
} // namespace norvek
