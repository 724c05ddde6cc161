/*
 * Checks the path from palette text to finished theme. parseHex reads one colour,
 * BasePalette::fromJson accepts or rejects a whole set, Palette::from derives the remaining
 * colours from it, and Theme combines dark and light palettes with typefaces. Expected colours are
 * written out as numbers worked out by hand, so a changed factor or rounding rule shows up as a
 * failed comparison. The font tests compare typeface pointers, because the kit faces must be
 * shared objects and not equal copies.
 */
#include "Fonts.h"
#include "Theme.h"

#include <gtest/gtest.h>

#include <array>

namespace norvek
{
namespace detail
{
// GoogleTest finds this through the argument's namespace, so it has to stay in the one that holds
// Rgb. It makes a failed comparison print the channel values.
inline void PrintTo (const Rgb& c, std::ostream* os) { *os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }
} // namespace detail

namespace
{

using detail::Rgb;

// Rgb carries no alpha, so comparisons made through this say nothing about opacity. The tuner test
// checks that separately.
Rgb rgb (juce::Colour c) { return detail::toRgb (c); }


// Has the four required keys plus hover and link. Leaving out activate and deactivate lets the
// tests below see absent optionals and the default action colours.
const char* const tunerJson = R"({"menu":"#1f2124","text":"#dedbcf","border":"#3c4046","accent":"#dde1e6","hover":"#35373b","link":"#5ea8ee"})";

TEST (ParseHexTest, AcceptsOnlyNumberSignAndSixHexDigits)
{
    struct Case
    {
        const char* text;
        std::optional<Rgb> expected;
    };
    // Each pair of digits is one channel: 1f is 31, 21 is 33 and 24 is 36. The two texts with a
    // plus or minus sign have the right length and would get past a general number parser that
    // allows a sign, so each character has to be checked as a hex digit.
    const Case cases[] = {
        { "#1f2124", Rgb { 31, 33, 36 } },
        { "#1F2124", Rgb { 31, 33, 36 } },
        { "#AbCdEf", Rgb { 171, 205, 239 } },
        { "#000000", Rgb { 0, 0, 0 } },
        { "#ffffff", Rgb { 255, 255, 255 } },
        { "1f2124", std::nullopt },
        { "#fff", std::nullopt },
        { "#1f2124ff", std::nullopt },
        { " #1f2124", std::nullopt },
        { "#1f2124 ", std::nullopt },
        { "#+f2124", std::nullopt },
        { "#-12124", std::nullopt },
        { "#1g2124", std::nullopt },
        { "", std::nullopt },
    };

    for (const auto& c : cases)
    {
        const auto got = detail::parseHex (c.text);
        // Stops the test on a mismatch, so the code below never dereferences an expected value
        // that is absent.
        ASSERT_EQ (got.has_value(), c.expected.has_value()) << c.text;
        if (got)
        {
            EXPECT_EQ (*got, *c.expected) << c.text;
        }
    }
}

TEST (BasePaletteTest, FromJsonAcceptsRequiredAndOptionalKeysOnly)
{
    // Left without its closing brace so that one case can close it as it is and another can add a
    // ninth key first.
    const auto all = juce::String (R"({"menu":"#111111","text":"#222222","border":"#333333","accent":"#444444",)")
                   + R"("activate":"#555555","deactivate":"#666666","hover":"#777777","link":"#888888")";
    struct Case
    {
        juce::String json;
        bool accepted;
        const char* what;
    };
    // Acceptance is all or nothing. An optional key may be missing, but if present it must hold a
    // valid colour: an empty hover or a named link colour rejects the whole palette instead of
    // being ignored. The number 2040100 equals 0x1f2124, so that case fails for its type and not
    // for its value.
    const Case cases[] = {
        { tunerJson, true, "the tuner's palette" },
        { R"({"menu":"#1F2124","text":"#DEDBCF","border":"#3C4046","accent":"#DDE1E6"})", true, "upper case, required only" },
        { all + "}", true, "all eight keys" },
        { all + R"(,"comment":"#000000"})", false, "an extra key" },
        { R"({"menu":"#1f2124","text":"#dedbcf","border":"#3c4046"})", false, "a missing required key" },
        { R"({"menu":"1f2124","text":"#dedbcf","border":"#3c4046","accent":"#dde1e6"})", false, "no number sign" },
        { R"({"menu":"#fff","text":"#dedbcf","border":"#3c4046","accent":"#dde1e6"})", false, "three digits" },
        { R"({"menu":"#1f2124ff","text":"#dedbcf","border":"#3c4046","accent":"#dde1e6"})", false, "eight digits" },
        { R"({"menu":" #1f2124","text":"#dedbcf","border":"#3c4046","accent":"#dde1e6"})", false, "a leading space" },
        { R"({"menu":2040100,"text":"#dedbcf","border":"#3c4046","accent":"#dde1e6"})", false, "a number value" },
        { R"({"menu":"#1f2124","text":"#dedbcf","border":"#3c4046","accent":"#dde1e6","hover":""})", false, "an empty optional" },
        { R"({"menu":"#1f2124","text":"#dedbcf","border":"#3c4046","accent":"#dde1e6","link":"blue"})", false, "a malformed optional" },
        { R"(["#1f2124"])", false, "not an object" },
        { "{\"menu\":", false, "not JSON" },
        { "", false, "empty text" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (BasePalette::fromJson (c.json).has_value(), c.accepted) << c.what;
}

TEST (BasePaletteTest, FromJsonKeepsAbsentOptionalsAbsent)
{
    const auto p = BasePalette::fromJson (tunerJson);
    // Ends the test if parsing failed, since the lines below read through the optional.
    ASSERT_TRUE (p.has_value());
    EXPECT_EQ (p->menu, juce::Colour (0xff1f2124));
    EXPECT_EQ (p->text, juce::Colour (0xffdedbcf));
    EXPECT_EQ (p->border, juce::Colour (0xff3c4046));
    EXPECT_EQ (p->accent, juce::Colour (0xffdde1e6));
    ASSERT_TRUE (p->hover.has_value());
    EXPECT_EQ (*p->hover, juce::Colour (0xff35373b));
    ASSERT_TRUE (p->link.has_value());
    EXPECT_EQ (*p->link, juce::Colour (0xff5ea8ee));
    // A missing key stays empty here instead of being filled with a default. Palette::from
    // supplies the default later, so the base still shows what the product really set.
    EXPECT_FALSE (p->activate.has_value());
    EXPECT_FALSE (p->deactivate.has_value());
}

TEST (PaletteTest, TunerPaletteDerivesTheColoursComputedByHand)
{
    // Red worked through: background 31 x 0.7 = 21.7, so 22; textDim 31 + 191 x 0.64 = 153.24, so
    // 153; outline 31 + 29 x 0.6 = 48.4, so 48.
    const auto p = Palette::from (*BasePalette::fromJson (tunerJson));
    // background: each channel x 0.7; textDim: menu + (text - menu) x 0.64;
    // outline: menu + (border - menu) x 0.6; the highlight mix (113, 116, 119)
    // has brightness 0.453, so white reads on it.
    EXPECT_EQ (rgb (p.background), (Rgb { 22, 23, 25 }));
    EXPECT_EQ (rgb (p.menu), (Rgb { 31, 33, 36 }));
    EXPECT_EQ (rgb (p.accent), (Rgb { 221, 225, 230 }));
    EXPECT_EQ (rgb (p.text), (Rgb { 222, 219, 207 }));
    EXPECT_EQ (rgb (p.textDim), (Rgb { 153, 152, 145 }));
    EXPECT_EQ (rgb (p.outline), (Rgb { 48, 52, 56 }));
    EXPECT_EQ (p.onHighlight, juce::Colours::white);
    // The JSON names neither action colour, so both fall back to the defaults. The two status
    // colours below are the same as in the built-in dark palette, although the base differs.
    EXPECT_EQ (p.activate, juce::Colour (0xff689759));
    EXPECT_EQ (p.deactivate, juce::Colour (0xffd75547));
    EXPECT_EQ (p.good, juce::Colour (0xff5fd35f));
    EXPECT_EQ (p.zoneDanger, juce::Colour (0xffe05545));
    // The checks through rgb() cannot see alpha, so the derived colours are tested for full
    // opacity here.
    EXPECT_TRUE (p.background.isOpaque() && p.textDim.isOpaque() && p.outline.isOpaque());
}

TEST (PaletteTest, BuiltInPaletteDerivesTheColoursComputedByHand)
{
    const auto p = Palette::from (BasePalette {});
    EXPECT_EQ (rgb (p.background), (Rgb { 27, 27, 29 })); // 27.3, 27.3, 28.7
    // Menu (39, 39, 41) moves 0.64 of the way to text (186, 187, 190), giving 133.08, 133.72 and
    // 136.36.
    EXPECT_EQ (rgb (p.textDim), (Rgb { 133, 134, 136 }));
    EXPECT_EQ (rgb (p.outline), (Rgb { 60, 60, 63 }));
    EXPECT_EQ (p.onHighlight, juce::Colours::white);
}

TEST (PaletteTest, MixRoundsHalvesAwayFromZeroAndClamps)
{
    // Rounding halves to the even number would give 0, 2 and 2 instead.
    EXPECT_EQ (detail::mix ({ 0, 0, 0 }, { 1, 3, 5 }, 0.5f), (Rgb { 1, 2, 3 })); // 0.5, 1.5, 2.5 all up
    // An amount above 1 must not push a channel out of range: 10 + (0 - 10) x 2 would be -10, and
    // 250 + 5 x 3 in the next line would be 265.
    EXPECT_EQ (detail::mix ({ 10, 10, 10 }, { 0, 0, 0 }, 2.0f), (Rgb { 0, 0, 0 }));
    EXPECT_EQ (detail::mix ({ 250, 250, 250 }, { 255, 255, 255 }, 3.0f), (Rgb { 255, 255, 255 }));
}

TEST (PaletteTest, OptionalActionColoursReplaceTheDefaults)
{
    BasePalette base;
    // Both values differ from the defaults, so the test can tell a colour that was passed through
    // from a fallback.
    base.activate = juce::Colour (0xff102030);
    base.deactivate = juce::Colour (0xff405060);
    const auto p = Palette::from (base);
    EXPECT_EQ (p.activate, juce::Colour (0xff102030));
    EXPECT_EQ (p.deactivate, juce::Colour (0xff405060));
}

class ThemeFontsTest : public ::testing::Test
{
protected:
    // Sets JUCE up before a test asks for typefaces and takes it down afterwards.
    juce::ScopedJuceInitialiser_GUI juce;

    // A palette's fourteen colours in field order.
    static std::array<juce::uint32, 14> argb (const Palette& p)
    {
        // The order must match the expected lists in the default theme test. A colour added to
        // Palette goes unnoticed by that test until it is added here and the array size is raised.
        return { p.background.getARGB(), p.menu.getARGB(),        p.accent.getARGB(),      p.text.getARGB(),
                 p.textDim.getARGB(),    p.outline.getARGB(),     p.onHighlight.getARGB(), p.good.getARGB(),
                 p.warning.getARGB(),    p.danger.getARGB(),      p.zoneWarning.getARGB(), p.zoneDanger.getARGB(),
                 p.activate.getARGB(),   p.deactivate.getARGB() };
    }
};

TEST_F (ThemeFontsTest, DefaultThemeUsesTheBuiltInPaletteAndTheKitFaces)
{
    const Theme t;
    // Field order: background, menu, accent, text, textDim, outline,
    // onHighlight, good, warning, danger, zoneWarning, zoneDanger, activate,
    // deactivate. The dark one is derived from the built-in base palette
    // (menu 272729, text babbbe, border 4a4a4e, accent c9a04a).
    EXPECT_EQ (argb (t.dark), (std::array<juce::uint32, 14> { 0xff1b1b1d, 0xff272729, 0xffc9a04a, 0xffbabbbe, 0xff858688,
                                                              0xff3c3c3f, 0xffffffff, 0xff5fd35f, 0xfff2c14e, 0xffe0544a,
                                                              0xfff2c14e, 0xffe05545, 0xff689759, 0xffd75547 }));
    // The light palette does not follow the derivation used for the dark one: 0.7 of its white
    // menu would be a mid grey near 178, while its background is f2f2f4.
    EXPECT_EQ (argb (t.light), (std::array<juce::uint32, 14> { 0xfff2f2f4, 0xffffffff, 0xff6a6a70, 0xff1d1d1f, 0xff6a6a70,
                                                               0xffd0d0d6, 0xff1d1d1f, 0xff37a637, 0xffc89a2e, 0xffd23b2c,
                                                               0xffc89a2e, 0xffd23b2c, 0xff689759, 0xffd75547 }));
    EXPECT_EQ (Theme::lightDefault(), t.light);
    EXPECT_EQ (t.lightMode, 0);
    EXPECT_FALSE (t.base.has_value());
    // With no typeface set, the strong face is the kit's medium one. Comparing pointers shows it
    // is the shared face itself.
    EXPECT_EQ (t.strongSans().get(), fonts::sansMedium().get());
    EXPECT_EQ (t.font (20.0f).getTypefacePtr().get(), fonts::sans().get());
    EXPECT_FLOAT_EQ (t.font (20.0f).getHeight(), 20.0f);
    EXPECT_EQ (t.strongFont (13.0f).getTypefacePtr().get(), fonts::sansMedium().get());
}

TEST_F (ThemeFontsTest, KitFacesAreMontserratMadeOnce)
{
    ASSERT_NE (fonts::sans(), nullptr);
    ASSERT_NE (fonts::sansMedium(), nullptr);
    // Two separate calls must return the same object, which shows the face is not created anew
    // each time.
    EXPECT_EQ (fonts::sans().get(), fonts::sans().get());
    EXPECT_EQ (fonts::sans()->getName(), "Montserrat");
    EXPECT_EQ (fonts::sans()->getStyle(), "Regular");
    EXPECT_EQ (fonts::sansMedium()->getStyle(), "Medium");
    // The faces really carry glyphs: a capital has an outline.
    juce::GlyphArrangement arrangement;
    // A typeface can report the right name and still have no outlines. The path would then be
    // empty, with a height of 0, and fail the check below.
    arrangement.addLineOfText (juce::Font (fonts::sans()).withHeight (20.0f), "H", 0.0f, 0.0f);
    juce::Path outline;
    arrangement.createPath (outline);
    EXPECT_GT (outline.getBounds().getHeight(), 10.0f);
}

TEST_F (ThemeFontsTest, ProductThemeLooksTheSameInEitherMode)
{
    const auto base = *BasePalette::fromJson (tunerJson);
    auto t = Theme::forProduct (base, nullptr);
    // A product has one palette, used for both modes, so switching between dark and light changes
    // nothing.
    EXPECT_EQ (t.dark, t.light);
    EXPECT_EQ (t.dark, Palette::from (base));
    ASSERT_TRUE (t.base.has_value());
    // Hover is not among the palette's fourteen colours, so the theme has to keep the base for it
    // to remain available.
    EXPECT_EQ (t.base->hover, base.hover);
    EXPECT_EQ (t.typeface, nullptr);
    EXPECT_EQ (t.strongTypeface, nullptr);
    EXPECT_EQ (t.strongSans().get(), fonts::sansMedium().get());
}

TEST_F (ThemeFontsTest, StrongSansOfAProductFontIsThatFont)
{
    // Any face other than the kit sans counts as a product font.
    auto productFace = fonts::sansMedium();
    auto t = Theme::forProduct (BasePalette {}, productFace);
    EXPECT_EQ (t.strongSans().get(), productFace.get());

    // Setting the kit sans explicitly counts as having no product font, so the strong face goes
    // back to the kit's medium one.
    t.typeface = fonts::sans();
    EXPECT_EQ (t.strongSans().get(), fonts::sansMedium().get());

    // An explicit strong typeface wins over that fallback, even when it is the regular kit face.
    // Each step changes the same theme, so the order of these checks matters.
    t.strongTypeface = fonts::sans();
    EXPECT_EQ (t.strongSans().get(), fonts::sans().get());
}

} // namespace
} // namespace norvek
