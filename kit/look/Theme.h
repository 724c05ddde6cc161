#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <string_view>

namespace norvek
{

namespace detail
{

// 8-bit red, green and blue channels, each 0 to 255: the value type of the
// kit's colour arithmetic.
struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;

    bool operator== (const Rgb& o) const noexcept { return r == o.r && g == o.g && b == o.b; }
    bool operator!= (const Rgb& o) const noexcept { return ! operator== (o); }
};

// "#rrggbb" with hexadecimal digits of either case; anything else is empty.
// Any thread.
std::optional<Rgb> parseHex (std::string_view text) noexcept;

// Per channel: clamp (round ((b - a) * t + a), 0, 255), in single precision,
// halves away from zero. Any thread.
Rgb mix (Rgb a, Rgb b, float t) noexcept;

Rgb toRgb (juce::Colour c) noexcept;
juce::Colour toColour (Rgb c) noexcept; // opaque

} // namespace detail

// A product's base colours, as its palette.json gives them. A default value
// is the kit's built-in palette. A plain value; any thread.
struct BasePalette
{
    juce::Colour menu { 0xff272729 };
    juce::Colour text { 0xffbabbbe };
    juce::Colour border { 0xff4a4a4e };
    juce::Colour accent { 0xffc9a04a };
    std::optional<juce::Colour> activate;
    std::optional<juce::Colour> deactivate;
    std::optional<juce::Colour> hover;
    std::optional<juce::Colour> link;

    // The palette.json text: exactly the four required keys plus any of the
    // optional ones, each "#rrggbb". Empty on any fault, an unknown key
    // included. Message thread (juce::var is not thread-safe to share).
    static std::optional<BasePalette> fromJson (const juce::String& json);
};

// The fourteen interface colours derived from a base palette. A plain value.
struct Palette
{
    juce::Colour background;
    juce::Colour menu;
    juce::Colour accent;
    juce::Colour text;
    juce::Colour textDim;
    juce::Colour outline;
    juce::Colour onHighlight;
    juce::Colour good;
    juce::Colour warning;
    juce::Colour danger;
    juce::Colour zoneWarning;
    juce::Colour zoneDanger;
    juce::Colour activate;
    juce::Colour deactivate;

    // Any thread.
    static Palette from (const BasePalette& base) noexcept;

    bool operator== (const Palette& o) const noexcept;
    bool operator!= (const Palette& o) const noexcept { return ! operator== (o); }
};

// The look of a product's interface. Copies share the typeface objects.
// Message thread.
struct Theme
{
    Theme();

    Palette dark;
    Palette light;
    int lightMode = 0; // 0 selects dark, anything else light
    juce::ReferenceCountedObjectPtr<juce::Typeface> typeface;       // null: the kit sans
    juce::ReferenceCountedObjectPtr<juce::Typeface> strongTypeface; // null: derived
    std::optional<BasePalette> base; // kept for hover, link and the raw border

    static Palette lightDefault() noexcept;

    // Both palettes from the base, the given regular typeface (may be null)
    // and a copy of the base.
    static Theme forProduct (const BasePalette& base, juce::ReferenceCountedObjectPtr<juce::Typeface> typeface);

    // The regular font of height h pixels (already scaled by the caller).
    juce::Font font (float height) const;

    // The emphasised typeface: strongTypeface when set; Montserrat Medium when
    // the regular face is the kit sans; otherwise the regular face itself.
    juce::ReferenceCountedObjectPtr<juce::Typeface> strongSans() const;

    juce::Font strongFont (float height) const;
};

} // namespace norvek
