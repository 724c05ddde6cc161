/*
 * Paints a button directly into a small transparent image and checks its colours for every role
 * the tests set, with hover, press and disabled states. The states are passed to the paint call as
 * flags, so no window or mouse is needed. Helpers pick one fill pixel and the strongest text pixel
 * out of the image, and a tolerant comparison reports both colours on a mismatch. The last test
 * checks how colours and fonts are taken over from a card and its look.
 */
#include "Fonts.h"
#include "LookAndFeel.h"
#include "RoleButton.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

const char* const tunerJson = R"({"menu":"#1f2124","text":"#dedbcf","border":"#3c4046","accent":"#dde1e6","hover":"#35373b","link":"#5ea8ee"})";

bool close (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    // The channels are promoted to int before subtracting, so a difference may be negative. Alpha
    // counts as well: equal colours of different opacity are not close.
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// Faint pixels are stored premultiplied, so their colour is only roughly kept.
::testing::AssertionResult sameColour (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    if (close (actual, expected, tolerance))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
}

class RoleButtonTest : public ::testing::Test
{
protected:
    RoleButtonTest()
    {
        button.setButtonText ("OK");
        // The size matches the image in paint(), and the probe positions below rely on it.
        button.setBounds (0, 0, 120, 40);
        button.activateColour = juce::Colour (0xff689759);
        button.deactivateColour = juce::Colour (0xffd75547);
        button.labelColour = juce::Colour (0xffdedbcf);
    }

    juce::Image paint (bool highlighted, bool down)
    {
        // The image starts out transparent, so a role that draws no fill reads as alpha 0.
        juce::Image image (juce::Image::ARGB, 120, 40, true);
        juce::Graphics g (image);
        button.paintButton (g, highlighted, down);
        return image;
    }

    // A pixel of the fill, away from the text and the corners.
    juce::Colour fillOf (bool highlighted, bool down) { return paint (highlighted, down).getPixelAt (8, 20); }

    // The strongest ink of the text, which sits in the middle: the most
    // opaque pixel without a fill, the one farthest from the fill with one.
    juce::Colour textOf (bool highlighted, bool down)
    {
        const auto image = paint (highlighted, down);
        const auto fill = image.getPixelAt (8, 20);
        const auto distance = [fill] (juce::Colour c)
        {
            return std::abs (c.getRed() - fill.getRed()) + std::abs (c.getGreen() - fill.getGreen())
                 + std::abs (c.getBlue() - fill.getBlue()) + std::abs (c.getAlpha() - fill.getAlpha());
        };
        // The search starts from the fill, so if no text was drawn the fill itself comes back. It
        // covers the middle 40 x 20 pixels, which leaves out the corners.
        juce::Colour best = fill;

        for (int y = 10; y < 30; ++y)
            for (int x = 40; x < 80; ++x)
                if (distance (image.getPixelAt (x, y)) > distance (best))
                    best = image.getPixelAt (x, y);

        return best;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    RoleButton button;
};

TEST_F (RoleButtonTest, StartsPlainWithoutAName)
{
    EXPECT_EQ (button.role, RoleButton::plain);
    EXPECT_TRUE (RoleButton().getName().isEmpty());
    EXPECT_EQ (RoleButton().labelColour, juce::Colour());
    EXPECT_EQ (RoleButton().textColour, juce::Colours::white);
    EXPECT_FLOAT_EQ (button.font.getHeight(), 14.0f);
    EXPECT_EQ (button.strongFont.getTypefacePtr(), fonts::sansMedium());
}

TEST_F (RoleButtonTest, PositiveAndNegativeFillFollowThePress)
{
    const auto activate = button.activateColour;
    button.role = RoleButton::positive;
    EXPECT_TRUE (sameColour (fillOf (false, false), activate));
    EXPECT_TRUE (sameColour (fillOf (true, false), activate.brighter (0.12f)));
    // With both flags set the press wins over the hover: the fill gets darker, not brighter.
    EXPECT_TRUE (sameColour (fillOf (true, true), activate.darker (0.14f)));

    button.role = RoleButton::negative;
    EXPECT_TRUE (sameColour (fillOf (false, false), button.deactivateColour));
    EXPECT_TRUE (sameColour (textOf (false, false), juce::Colours::white));
}

TEST_F (RoleButtonTest, ADisabledNegativeButtonIsDesaturatedAndDarkerWithFainterText)
{
    button.role = RoleButton::negative;
    button.setEnabled (false);
    const auto expected = button.deactivateColour.withMultipliedSaturation (0.4f).withMultipliedBrightness (0.75f);
    // Asking for hover and press on a disabled button has to give the plain disabled fill.
    EXPECT_TRUE (sameColour (fillOf (true, true), expected));
    EXPECT_LT (expected.getSaturation(), button.deactivateColour.getSaturation());
    EXPECT_LT (expected.getBrightness(), button.deactivateColour.getBrightness());

    // The text is white at alpha 0.6 over that fill.
    EXPECT_TRUE (sameColour (textOf (false, false), expected.interpolatedWith (juce::Colours::white, 0.6f)));
}

TEST_F (RoleButtonTest, SecondaryAndPlainUseTheLabelColour)
{
    const auto label = button.labelColour;
    button.role = RoleButton::secondary;
    // The wider tolerance covers premultiplied storage. Alpha 0.15 is stored as about 38, so one
    // stored step is worth 255 / 38, about 7 levels. At 0.08 the alpha is about 20 and a step
    // about 13 levels, hence 16 further down.
    EXPECT_TRUE (sameColour (fillOf (false, false), label.withAlpha (0.15f), 8));
    EXPECT_TRUE (sameColour (fillOf (true, false), label.withAlpha (0.2f), 8));
    EXPECT_TRUE (sameColour (fillOf (false, true), label.withAlpha (0.26f), 8));
    button.setEnabled (false);
    EXPECT_TRUE (sameColour (fillOf (false, false), label.withAlpha (0.08f), 16));

    button.setEnabled (true);
    button.role = RoleButton::plain;
    EXPECT_EQ (fillOf (true, true).getAlpha(), 0);
    // Nothing is drawn behind a plain button's text, so the strongest pixel's alpha is the opacity
    // of the text itself.
    EXPECT_NEAR (textOf (false, false).getFloatAlpha(), 0.68f, 0.02f);
    EXPECT_NEAR (textOf (true, false).getFloatAlpha(), 0.95f, 0.02f);
    EXPECT_NEAR (textOf (true, true).getFloatAlpha(), 1.0f, 0.02f);
    button.setEnabled (false);
    EXPECT_NEAR (textOf (true, true).getFloatAlpha(), 0.35f, 0.02f);
}

TEST_F (RoleButtonTest, TheThemeComesFromTheCardAndItsLook)
{
    LookAndFeel look (2.0f);
    look.theme = Theme::forProduct (*BasePalette::fromJson (tunerJson), nullptr);
    look.apply();
    juce::Component card;
    card.setLookAndFeel (&look);

    // The button is not a child of the card; the card passed in is the source of its theme. The
    // label colour is the JSON's text entry, and the look's scale of 2 turns the font height of 14
    // into 28.
    button.applyTheme (card);
    EXPECT_EQ (button.labelColour, juce::Colour (0xffdedbcf));
    EXPECT_EQ (button.activateColour, juce::Colour (0xff689759));
    EXPECT_EQ (button.deactivateColour, juce::Colour (0xffd75547));
    EXPECT_EQ (button.textColour, button.activateColour.contrasting (0.95f));
    EXPECT_FLOAT_EQ (button.font.getHeight(), 28.0f);
    EXPECT_FLOAT_EQ (button.strongFont.getHeight(), 28.0f);
    EXPECT_EQ (button.font.getTypefacePtr(), fonts::sans());
    EXPECT_EQ (button.strongFont.getTypefacePtr(), fonts::sansMedium());

    // A colour set on the card itself wins over its look's.
    card.setColour (juce::Label::textColourId, juce::Colours::orange);
    // Without the kit look the scale falls back to 1 and the height to 14, while the typefaces
    // stay those of the kit.
    card.setLookAndFeel (nullptr);
    button.applyTheme (card);
    EXPECT_EQ (button.labelColour, juce::Colours::orange);
    EXPECT_FLOAT_EQ (button.font.getHeight(), 14.0f);
    EXPECT_EQ (button.font.getTypefacePtr(), fonts::sans());
    EXPECT_EQ (button.strongFont.getTypefacePtr(), fonts::sansMedium());
}

} // namespace
} // namespace norvek
