/*
 * Draws a centred pill holding a warning glyph, a notice and an optional action text, and runs the
 * action on a click. setNotice stores the content; pill measures it with the current scale and
 * font, and both hitTest and paintButton ask pill again, so the clickable area matches what is
 * drawn. paintButton then lays the pieces out from left to right with the same sizes that pill
 * added up, so the two must be changed together.
 */
#include "NoticePill.h"

#include "LookAndFeel.h"
#include "MenuPresentation.h"
#include "Text.h"
#include "WarningGlyph.h"

#include <algorithm>
#include <cmath>

namespace norvek
{

namespace
{

float textWidth (const juce::Font& f, const juce::String& s)
{
    return text::stringBounds (f, s).getWidth();
}

// Draws one left-aligned line, vertically centred, clipped to its area.
void drawClipped (juce::Graphics& g, const juce::Font& f, const juce::String& s, juce::Rectangle<float> area)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    // Restores the clip on return; otherwise the action text would be clipped to the notice's
    // area.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());
    text::drawFitted (g, f, s, area, juce::Justification::centredLeft);
}

} // namespace

NoticePill::NoticePill (const juce::String& name)
    : juce::Button (name)
{
}

bool NoticePill::hasAction() const noexcept
{
    return notice.isNotEmpty() && actionText.isNotEmpty();
}

void NoticePill::setNotice (const juce::String& newNotice, const juce::String& newActionText,
                            std::function<void()> newAction)
{
    // Replaced before the early return below: std::function can't be compared, and the new one may
    // hold other captures even when the texts are equal.
    action = std::move (newAction);

    if (newNotice == notice && newActionText == actionText)
        return;

    notice = newNotice;
    actionText = newActionText;
    setMouseCursor (actionText.isNotEmpty() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

float NoticePill::scale() const
{
    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* presentation = dynamic_cast<MenuPresentation*> (c))
            if (auto* layer = presentation->dialogContainer())
                return std::sqrt (std::abs (layer->getTransform().getDeterminant()));

    // Otherwise the dialogs would go to the editor or the top-level
    // component, which are no dialog layer.
    return 1.0f;
}

juce::Font NoticePill::font() const
{
    const auto s = scale();

    if (auto* look = dynamic_cast<const LookAndFeel*> (&getLookAndFeel()))
        return look->theme.font (14.0f * s * look->scale);

    return juce::Font (14.0f * s);
}

juce::Rectangle<float> NoticePill::pill() const
{
    const auto s = scale();
    const auto f = font();
    // The glyph's side, rounded to a whole unit; paintButton computes the same value.
    const auto g = std::round (f.getHeight() * 0.95f);

    // At scale 1 with a font height of 14 the glyph is 13, so a notice 100 wide gives 4 + 28 + 13
    // + 10 + 100 = 155. An action 50 wide adds 16 + 50, making 221.
    auto width = 4.0f * s + (28.0f * s + g + 10.0f * s + textWidth (f, notice));

    if (actionText.isNotEmpty())
        width += 1.6f * 10.0f * s + textWidth (f, actionText);

    // A component narrower than the pill gives a negative x, so the pill overhangs equally on both
    // sides.
    return { ((float) getWidth() - width) * 0.5f, 6.0f * s, width, 30.0f * s };
}

bool NoticePill::hitTest (int x, int y)
{
    // Clicks beside the pill but inside the component also pass through.
    return hasAction() && pill().contains ((float) x, (float) y);
}

void NoticePill::clicked()
{
    // Checked again because a key press or triggerClick gets here without hitTest, and calling an
    // empty std::function throws.
    if (hasAction() && action)
        action();
}

void NoticePill::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    if (notice.isEmpty())
        return;

    const auto s = scale();
    const auto f = font();
    const auto glyphSize = std::round (f.getHeight() * 0.95f);
    const auto r = pill();
    const auto ink = findColour (juce::Label::textColourId);
    const auto radius = r.getHeight() * 0.5f;

    g.setColour (findColour (juce::ResizableWindow::backgroundColourId).withAlpha (0.96f));
    g.fillRoundedRectangle (r, radius);

    // Inset by half the line, so the one-unit stroke stays inside the filled shape.
    const auto edge = r.reduced (std::min (0.5f, r.getWidth() * 0.5f), std::min (0.5f, r.getHeight() * 0.5f));
    g.setGradientFill ({ ink.withAlpha (0.6f), r.getTopRight(), ink.withAlpha (0.22f), r.getBottomLeft(), false });
    g.drawRoundedRectangle (edge, radius, 1.0f);

    auto left = r.getX() + 14.0f * s;
    // From here left grows by what available loses, so no text runs into the right padding. In the
    // 221 example 193 is available: 13 goes to the glyph, 10 to the gap and 101 to the notice,
    // then 16 to the second gap, which leaves 53 for the action's 50.
    auto available = std::max (r.getWidth() - 28.0f * s, 0.0f);

    const auto box = std::min (glyphSize, available);
    const auto glyphArea = juce::Rectangle<float> (glyphSize, glyphSize)
                               .withCentre ({ left + box * 0.5f, r.getCentreY() });
    glyph::drawWarning (g, glyphArea, glyph::warningColour);
    left += box;
    available -= box;

    const auto gap = std::min (available, 10.0f * s);
    left += gap;
    available -= gap;

    // The extra unit comes out of the 4 x scale that pill adds as slack.
    const auto noticeWidth = std::min (available, textWidth (f, notice) + 1.0f);
    g.setColour (ink);
    drawClipped (g, f, notice, { left, r.getY(), noticeWidth, r.getHeight() });
    left += noticeWidth;
    available -= noticeWidth;

    if (actionText.isNotEmpty())
    {
        const auto actionGap = std::min (available, 16.0f * s);
        left += actionGap;
        available -= actionGap;

        g.setColour (highlighted ? glyph::warningColour.withMultipliedBrightness (1.2f) : glyph::warningColour);
        drawClipped (g, f, actionText, { left, r.getY(), available, r.getHeight() });
    }
}

} // namespace norvek
