/*
 * Paints a text button from colours and fonts that applyTheme copies out of another component and
 * its look-and-feel. Because they are copies, applyTheme has to run again after a theme or scale
 * change. paintButton picks fill, ink and font by role, then draws the text in one place for every
 * role.
 */
#include "RoleButton.h"

#include "Fonts.h"
#include "LookAndFeel.h"
#include "Text.h"

namespace norvek
{

namespace
{

juce::Font kitFont (juce::Typeface::Ptr typeface, float height)
{
    return juce::Font (typeface).withHeight (height);
}

} // namespace

// The action and label colours start as transparent black, so applyTheme should come before the
// first paint.
RoleButton::RoleButton()
    : juce::Button ({}),
      strongFont (kitFont (fonts::sansMedium(), 14.0f))
{
}

void RoleButton::applyTheme (const juce::Component& from)
{
    labelColour = from.findColour (juce::Label::textColourId);
    activateColour = from.findColour (LookAndFeel::activateColourId);
    deactivateColour = from.findColour (LookAndFeel::deactivateColourId);
    // Chosen to contrast with the activate colour, yet used on the deactivate fill as well.
    textColour = activateColour.contrasting (0.95f);

    // Another look-and-feel has no theme or scale, so the fonts then fall back to an unscaled 14.
    // With a scale of 1.5 the themed height is 21.
    if (auto* look = dynamic_cast<const LookAndFeel*> (&from.getLookAndFeel()))
    {
        font = look->theme.font (14.0f * look->scale);
        strongFont = look->theme.strongFont (14.0f * look->scale);
    }
    else
    {
        font = kitFont (fonts::sans(), 14.0f);
        strongFont = kitFont (fonts::sansMedium(), 14.0f);
    }

    repaint();
}

void RoleButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto enabled = isEnabled();
    constexpr auto corner = 6.0f;

    juce::Colour ink;
    const juce::Font* face = &strongFont;

    if (role == positive || role == negative)
    {
        auto fill = role == positive ? activateColour : deactivateColour;

        // The order sets the priority: disabled wins over down, and down over highlighted. The
        // other roles follow the same order in their alphas.
        if (! enabled)
            fill = fill.withMultipliedSaturation (0.4f).withMultipliedBrightness (0.75f);
        else if (down)
            fill = fill.darker (0.14f);
        else if (highlighted)
            fill = fill.brighter (0.12f);

        g.setColour (fill);
        g.fillRoundedRectangle (bounds, corner);
        ink = textColour.withAlpha (enabled ? 1.0f : 0.6f);
    }
    else if (role == secondary)
    {
        const auto alpha = ! enabled ? 0.08f : (down ? 0.26f : (highlighted ? 0.2f : 0.15f));
        g.setColour (labelColour.withAlpha (alpha));
        g.fillRoundedRectangle (bounds, corner);
        ink = labelColour.withAlpha (enabled ? 0.95f : 0.5f);
    }
    else
    {
        // Any role value other than the three above ends here: no fill, and the lighter font.
        ink = labelColour.withAlpha (! enabled ? 0.35f : (down ? 1.0f : (highlighted ? 0.95f : 0.68f)));
        face = &font;
    }

    g.setColour (ink);
    text::drawFitted (g, *face, getButtonText(), bounds, juce::Justification::centred);
}

} // namespace norvek
