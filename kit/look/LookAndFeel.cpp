/*
 * Turns a theme's palette into the typeface and colour settings that JUCE and the kit's components
 * read, and supplies drawing helpers for buttons, menu text and tooltips. apply does the main work
 * in a fixed order: typeface, JUCE scheme, then the single colour ids. On the way selectionColours
 * picks the pair for selected text and readableOn the text of highlighted menu rows, both judged
 * by the same contrast measure. buttonFill and tooltipLayout look their colours up when called, so
 * they follow the latest apply.
 */
#include "LookAndFeel.h"

#include "Fonts.h"
#include "Text.h"

#include <cmath>

namespace norvek
{

namespace
{
double linearChannel (int c8) noexcept
{
    const auto c = c8 / 255.0;
    // The sRGB decoding curve: channel values 0 to 10 fall on its straight part, 11 and up on the
    // power part.
    return c <= 0.04045 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
}

// WCAG 2 relative luminance; alpha is ignored.
double luminance (juce::Colour c) noexcept
{
    return 0.2126 * linearChannel (c.getRed()) + 0.7152 * linearChannel (c.getGreen()) + 0.0722 * linearChannel (c.getBlue());
}

double contrast (juce::Colour a, juce::Colour b) noexcept
{
    const auto la = luminance (a);
    const auto lb = luminance (b);
    // The lighter colour goes on top, so the order of the arguments doesn't matter. The result
    // runs from 1 for equal luminance to 21 for black on white.
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}
} // namespace

namespace detail
{
// Returns the selection's background first and its text second. It gives up as little as it can:
// first it keeps both accent and text, then it changes the text, then it weakens the accent.
std::pair<Rgb, Rgb> selectionColours (Rgb menu, Rgb accent, Rgb text, Rgb background) noexcept
{
    const auto reads = [&] (Rgb c, float t)
    {
        const auto m = mix (menu, accent, t);
        // The selection must read at half strength too, because JUCE's TextEditor paints it at
        // half opacity while unfocused, here over the menu colour.
        const auto h = mix (menu, m, 0.5f);
        // Slightly stricter than the 4.5 that readableOn asks for.
        return contrast (toColour (c), toColour (m)) >= 4.6 && contrast (toColour (c), toColour (h)) >= 4.6;
    };

    if (reads (text, 1.0f))
        return { accent, text };

    // Keeps the full accent and takes the first text colour that reads on it, the theme's own
    // colours before plain black and white.
    for (const auto candidate : { menu, background, Rgb { 0, 0, 0 }, Rgb { 255, 255, 255 } })
        if (reads (candidate, 1.0f))
            return { accent, candidate };

    // Goes down from half accent in steps of one percent, so the first hit is the strongest tint
    // in that range that the normal text can be read on.
    for (int n = 50; n >= 1; --n)
    {
        const auto t = (float) n / 100.0f;
        if (reads (text, t))
            return { mix (menu, accent, t), text };
    }

    // No tint passed, so the selection is left with the plain menu colour and normal text.
    return { menu, text };
}
} // namespace detail

//==============================================================================
LookAndFeel::ScopedDisabledDim::ScopedDisabledDim (juce::Graphics& g, const juce::Component& component)
    : graphics (g), dimmed (! component.isEnabled())
{
    if (dimmed)
        graphics.beginTransparencyLayer (0.4f);
}

LookAndFeel::ScopedDisabledDim::~ScopedDisabledDim()
{
    // Uses the state stored by the constructor, so begin and end stay paired even if the component
    // is enabled or disabled in between.
    if (dimmed)
        graphics.endTransparencyLayer();
}

//==============================================================================
LookAndFeel::LookAndFeel (float s)
    : scale (s >= 0.01f ? s : 0.01f) // NaN fails the comparison too
{
    apply();
}

LookAndFeel::~LookAndFeel() = default;

// Copies the theme's values into JUCE's tables. After a change to the theme it has to run again
// before the new colours are seen.
void LookAndFeel::apply()
{
    const auto face = theme.typeface != nullptr ? theme.typeface : fonts::sans();
    setDefaultSansSerifTypeface (face);
    // This one is shared by the whole process: fonts that name no typeface are resolved through
    // the default look. With several looks alive, the last to apply decides.
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (face);

    const auto& p = palette();
    // Has to come before the loops below, because setting a scheme makes JUCE reset its standard
    // colour ids and would undo them.
    setColourScheme ({ p.background, p.menu, p.menu, p.outline, p.text, p.accent, p.background, p.accent, p.text });

    const auto& base = theme.base;
    const bool hoverFromBase = base && base->hover;
    // Without a hover colour from the base, the accent is laid over the menu colour at 43 percent:
    // a channel of 40 in the menu and 200 in the accent becomes about 109. The row's text starts
    // from a different colour in each case and then goes through readableOn.
    const auto highlight = hoverFromBase ? *base->hover : p.menu.overlaidWith (p.accent.withAlpha (0.43f));
    const auto outline = base ? base->border : p.outline;
    const auto link = base && base->link ? *base->link : p.accent;

    const auto [s1, s2] = detail::selectionColours (detail::toRgb (p.menu), detail::toRgb (p.accent),
                                                    detail::toRgb (p.text), detail::toRgb (p.background));

    const std::pair<int, juce::Colour> juceColours[] = {
        { juce::ResizableWindow::backgroundColourId, p.background },
        // Not quite opaque: JUCE makes a menu window opaque only when this
        // colour is, and the panel's rounded corners must stay clear. The
        // panel itself is painted opaque.
        { juce::PopupMenu::backgroundColourId, p.menu.withAlpha (0.99f) },
        { juce::PopupMenu::textColourId, p.text },
        { juce::PopupMenu::highlightedBackgroundColourId, highlight },
        { juce::PopupMenu::highlightedTextColourId, readableOn (hoverFromBase ? p.text : p.onHighlight, highlight) },
        { juce::Slider::rotarySliderFillColourId, p.accent },
        { juce::Slider::rotarySliderOutlineColourId, p.outline },
        { juce::Slider::thumbColourId, p.onHighlight },
        { juce::Slider::trackColourId, p.accent },
        { juce::Slider::backgroundColourId, p.outline },
        { juce::Slider::textBoxTextColourId, p.text },
        { juce::Slider::textBoxBackgroundColourId, p.menu },
        { juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack },
        { juce::Label::textWhenEditingColourId, p.text },
        { juce::Label::backgroundWhenEditingColourId, p.menu },
        { juce::TextEditor::textColourId, p.text },
        { juce::TextEditor::backgroundColourId, p.menu },
        { juce::TextEditor::highlightColourId, detail::toColour (s1) },
        { juce::TextEditor::highlightedTextColourId, detail::toColour (s2) },
        { juce::CaretComponent::caretColourId, p.text },
        { juce::Label::textColourId, p.text },
        { juce::HyperlinkButton::textColourId, link },
        { juce::TextButton::buttonColourId, p.menu },
        { juce::TextButton::buttonOnColourId, p.accent },
        { juce::TextButton::textColourOffId, p.text },
        { juce::TextButton::textColourOnId, p.background },
        { juce::ToggleButton::textColourId, p.text },
        { juce::ToggleButton::tickColourId, p.accent },
        { juce::ToggleButton::tickDisabledColourId, p.outline },
        { juce::ComboBox::backgroundColourId, p.menu },
        { juce::ComboBox::textColourId, p.text },
        { juce::ComboBox::outlineColourId, p.outline },
        { juce::ComboBox::arrowColourId, p.textDim },
        { juce::TooltipWindow::backgroundColourId, p.menu },
        { juce::TooltipWindow::textColourId, p.text },
        { juce::TooltipWindow::outlineColourId, outline },
        { juce::BubbleComponent::backgroundColourId, p.menu },
        { juce::BubbleComponent::outlineColourId, p.outline },
    };
    for (const auto& [id, colour] : juceColours)
        setColour (id, colour);

    // The lime, black and graticule colours are fixed, while the others follow the theme. The menu
    // outline uses the same value as the tooltip outline above.
    const std::pair<int, juce::Colour> kitColours[] = {
        { accentColourId, p.accent },
        { meterColourId, p.good },
        { warningColourId, p.warning },
        { clipColourId, p.danger },
        { meterWarningColourId, p.zoneWarning },
        { meterDangerColourId, p.zoneDanger },
        { limeColourId, juce::Colours::limegreen },
        { blackColourId, juce::Colours::black },
        { graticuleColourId, juce::Colour (0xff5a5a5a) },
        { reductionColourId, p.accent },
        { deepBackgroundColourId, p.background.darker (0.35f) },
        { menuOutlineColourId, outline },
        { menuSeparatorColourId, p.text.withAlpha (0.2f) },
        { accentFillColourId, p.accent },
        { dimTextFaintColourId, p.textDim.withAlpha (0.4f) },
        { backgroundVeilColourId, p.background.withAlpha (0.25f) },
        { menuOpenItemColourId, p.text.withAlpha (0.16f) },
        { activateColourId, p.activate },
        { deactivateColourId, p.deactivate },
    };
    for (const auto& [id, colour] : kitColours)
        setColour (id, colour);
}

juce::Colour LookAndFeel::readableOn (juce::Colour foreground, juce::Colour background)
{
    if (contrast (foreground, background) >= 4.5)
        return foreground;

    // Compares the contrast of black with that of white and takes the better. At a luminance of
    // 0.2 black gives 5 and white 4.2, so black wins; at 0.1 it is 3 against 7. The better one is
    // above 4.5 on any background.
    const auto lbg = luminance (background);
    return (lbg + 0.05) / 0.05 >= 1.05 / (lbg + 0.05) ? juce::Colours::black : juce::Colours::white;
}

juce::Colour LookAndFeel::shiftedForState (juce::Colour c, float amount)
{
    // Shifts towards the middle, so very light and very dark colours both have room for a visible
    // change.
    return c.getPerceivedBrightness() > 0.5f ? c.darker (amount) : c.brighter (amount);
}

juce::Colour LookAndFeel::buttonFill (const juce::Button& button, bool highlighted, bool down)
{
    const auto c = button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                               : juce::TextButton::buttonColourId);
    // Tested before the highlight because a pressed button is usually highlighted as well, and the
    // stronger shift should win.
    if (down)
        return shiftedForState (c, 0.28f);
    if (highlighted)
        return shiftedForState (c, 0.12f);
    return c;
}

void LookAndFeel::drawMenuText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font)
{
    // The baseline that centres the line: in an area from 0 to 20, a font of height 14 and ascent
    // 11 gives 10 - 7 + 11 = 14.
    auto y = area.getY() + area.getHeight() * 0.5f - font.getHeight() * 0.5f + font.getAscent();
    const auto s = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Rounds the baseline to a whole physical pixel step: 14.3 at a scale of 2 is 28.6, rounds to
    // 29 and becomes 14.5. The test avoids dividing by zero.
    if (s > 0.0f)
        y = (float) std::lround (y * s) / s;

    // The String parameter doesn't hide the namespace of the same name, since lookup before ::
    // ignores variables.
    if (text::hasGlyphs (text))
    {
        text::drawLine (g, font, text, area.getX(), y);
        return;
    }

    // The fallback uses the same x and baseline, so both ways of drawing line up.
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText (font, text, area.getX(), y);
    arrangement.draw (g);
}

juce::TextLayout LookAndFeel::tooltipLayout (const juce::String& text) const
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centredLeft);
    s.append (text, theme.font (13.0f * scale), findColour (juce::TooltipWindow::textColourId));

    juce::TextLayout layout;
    // The width is where lines wrap, and it grows with the font: at a scale of 1.5 the text size
    // is 19.5 and the limit 420.
    layout.createLayout (s, 280.0f * scale);
    return layout;
}

// Draws nothing, so JUCE's usual frame around a resizable window doesn't appear.
void LookAndFeel::drawResizableFrame (juce::Graphics&, int, int, const juce::BorderSize<int>&)
{
}

} // namespace norvek
