/*
 * Derives the colours and fonts of the look from a few base values. BasePalette::fromJson reads
 * the base colours strictly, giving either a complete palette or nothing, and Palette::from mixes
 * the remaining shades from them. Theme holds one palette for dark and one for light mode, and
 * hands out regular and strong fonts with the kit's own faces as fallback. The mixing is done on
 * plain integer channels, so alpha plays no part in it.
 */
#include "Theme.h"

#include "Fonts.h"

#include <algorithm>
#include <cmath>

namespace norvek
{

namespace detail
{

namespace
{
// Returns -1 for anything that is not a hex digit, which parseHex uses as its failure signal.
int hexDigit (char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int mixChannel (int a, int b, float t) noexcept
{
    // Rounds to the nearest step, and the clamp below holds the result in range even for t outside
    // 0 to 1: from 100 to 0 at 0.3 gives 70.
    const auto v = std::lroundf ((float) (b - a) * t + (float) a);
    return (int) std::clamp (v, 0L, 255L);
}
} // namespace

std::optional<Rgb> parseHex (std::string_view text) noexcept
{
    // The length is checked first, which makes the fixed indices below valid. Short forms and
    // forms with alpha are refused; #ff8000 gives 255, 128, 0.
    if (text.size() != 7 || text[0] != '#')
        return std::nullopt;

    int v[6] {};
    for (size_t i = 0; i < 6; ++i)
        if ((v[i] = hexDigit (text[i + 1])) < 0)
            return std::nullopt;

    return Rgb { v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5] };
}

Rgb mix (Rgb a, Rgb b, float t) noexcept
{
    return { mixChannel (a.r, b.r, t), mixChannel (a.g, b.g, t), mixChannel (a.b, b.b, t) };
}

Rgb toRgb (juce::Colour c) noexcept
{
    return { c.getRed(), c.getGreen(), c.getBlue() };
}

juce::Colour toColour (Rgb c) noexcept
{
    // Gives an opaque colour. Channels must be within 0 to 255, since the casts would wrap other
    // values.
    return juce::Colour ((juce::uint8) c.r, (juce::uint8) c.g, (juce::uint8) c.b);
}

} // namespace detail

//==============================================================================
std::optional<BasePalette> BasePalette::fromJson (const juce::String& json)
{
    // parsed keeps the object alive, so it must outlive the raw pointer and the lambda that
    // captures it. Text that fails to parse, or whose root is not an object, gives a null pointer.
    const auto parsed = juce::JSON::parse (json);
    auto* object = parsed.getDynamicObject();
    if (object == nullptr)
        return std::nullopt;

    const auto colourOf = [object] (const char* key) -> std::optional<juce::Colour>
    {
        // A value that is not a string is turned into text first and then fails parseHex, unless
        // that text happens to have the right form.
        const auto text = object->getProperty (key).toString().toStdString();
        if (auto rgb = detail::parseHex (text))
            return detail::toColour (*rgb);
        return std::nullopt;
    };

    BasePalette p;
    juce::Colour* required[] = { &p.menu, &p.text, &p.border, &p.accent };
    const char* requiredKeys[] = { "menu", "text", "border", "accent" };
    // The two arrays run in parallel, so a new key needs its target at the same index, and the
    // count checked at the end must grow with it.
    for (size_t i = 0; i < 4; ++i)
    {
        if (! object->hasProperty (requiredKeys[i]))
            return std::nullopt;
        const auto c = colourOf (requiredKeys[i]);
        if (! c)
            return std::nullopt;
        *required[i] = *c;
    }

    std::optional<juce::Colour>* optional[] = { &p.activate, &p.deactivate, &p.hover, &p.link };
    const char* optionalKeys[] = { "activate", "deactivate", "hover", "link" };
    int present = 0;
    for (size_t i = 0; i < 4; ++i)
    {
        // An absent optional key is fine, but one with a bad colour rejects the whole palette.
        if (! object->hasProperty (optionalKeys[i]))
            continue;
        const auto c = colourOf (optionalKeys[i]);
        if (! c)
            return std::nullopt;
        *optional[i] = *c;
        ++present;
    }

    // Any other key (a typo, a comment field) makes the file unusable.
    if (object->getProperties().size() != 4 + present)
        return std::nullopt;

    return p;
}

//==============================================================================
Palette Palette::from (const BasePalette& base) noexcept
{
    using namespace detail;
    const auto menu = toRgb (base.menu);
    const auto text = toRgb (base.text);
    const auto accent = toRgb (base.accent);

    Palette p;
    // Each mix starts at the menu colour, so the shades follow a dark or a light menu alike. A
    // menu channel of 100 gives a background of 70.
    p.background = toColour (mix (menu, Rgb { 0, 0, 0 }, 0.3f));
    p.menu = toColour (menu);
    p.accent = toColour (accent);
    p.text = toColour (text);
    p.textDim = toColour (mix (menu, text, 0.64f));
    p.outline = toColour (mix (menu, toRgb (base.border), 0.6f));

    const auto h = mix (menu, accent, 0.43f);
    // Weighted brightness of a shade 43% of the way from menu to accent, which decides between
    // white and black text. A grey menu of 40 and a grey accent of 140 give 83, about 0.33, hence
    // white.
    const auto brightness = (0.299 * h.r + 0.587 * h.g + 0.114 * h.b) / 255.0;
    p.onHighlight = brightness <= 0.5 ? juce::Colours::white : juce::Colours::black;

    // The status colours are fixed and do not follow the base palette; only activate and
    // deactivate can be overridden by it.
    p.good = juce::Colour (0xff5fd35f);
    p.warning = juce::Colour (0xfff2c14e);
    p.danger = juce::Colour (0xffe0544a);
    p.zoneWarning = juce::Colour (0xfff2c14e);
    p.zoneDanger = juce::Colour (0xffe05545);
    p.activate = base.activate.value_or (juce::Colour (0xff689759));
    p.deactivate = base.deactivate.value_or (juce::Colour (0xffd75547));
    return p;
}

bool Palette::operator== (const Palette& o) const noexcept
{
    // Each field is compared by hand, so a new one must be added here, or palettes that differ
    // only in it would count as equal.
    return background == o.background && menu == o.menu && accent == o.accent && text == o.text
        && textDim == o.textDim && outline == o.outline && onHighlight == o.onHighlight && good == o.good
        && warning == o.warning && danger == o.danger && zoneWarning == o.zoneWarning
        && zoneDanger == o.zoneDanger && activate == o.activate && deactivate == o.deactivate;
}

//==============================================================================
Theme::Theme()
    : dark (Palette::from (BasePalette {})),
      light (lightDefault())
{
}

Palette Theme::lightDefault() noexcept
{
    Palette p;
    p.background = juce::Colour (0xfff2f2f4);
    p.menu = juce::Colour (0xffffffff);
    p.accent = juce::Colour (0xff6a6a70);
    p.text = juce::Colour (0xff1d1d1f);
    p.textDim = juce::Colour (0xff6a6a70);
    p.outline = juce::Colour (0xffd0d0d6);
    p.onHighlight = juce::Colour (0xff1d1d1f);
    p.good = juce::Colour (0xff37a637);
    p.warning = juce::Colour (0xffc89a2e);
    p.danger = juce::Colour (0xffd23b2c);
    p.zoneWarning = juce::Colour (0xffc89a2e);
    p.zoneDanger = juce::Colour (0xffd23b2c);
    p.activate = juce::Colour (0xff689759);
    p.deactivate = juce::Colour (0xffd75547);
    return p;
}

Theme Theme::forProduct (const BasePalette& b, juce::ReferenceCountedObjectPtr<juce::Typeface> face)
{
    // Starts from the default theme, so whatever is not assigned below keeps its default,
    // including the strong typeface.
    Theme t;
    t.dark = Palette::from (b);
    t.light = t.dark; // a product theme looks the same in either mode
    t.lightMode = 0;
    t.typeface = std::move (face);
    t.base = b;
    return t;
}

juce::Font Theme::font (float height) const
{
    // A theme without a typeface, also one made by forProduct with a null face, uses the kit's
    // sans.
    const auto face = typeface != nullptr ? typeface : fonts::sans();
    return juce::Font (face).withHeight (height);
}

juce::ReferenceCountedObjectPtr<juce::Typeface> Theme::strongSans() const
{
    if (strongTypeface != nullptr)
        return strongTypeface;

    // Compares the face itself, so a product that passes in the kit's own sans still gets its
    // medium companion.
    if (typeface == nullptr || typeface.get() == fonts::sans().get())
        return fonts::sansMedium();

    // A product font without a strong companion stays as it is.
    return typeface;
}

juce::Font Theme::strongFont (float height) const
{
    return juce::Font (strongSans()).withHeight (height);
}

} // namespace norvek
