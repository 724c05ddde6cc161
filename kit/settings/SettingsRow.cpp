/*
 * Draws one row of a settings card and handles its input, along with the small link under a row's
 * label and the card's footer text link. The row's kind steers both clicked and paintButton: a
 * choice opens a menu, a toggle calls setOn, and a plain value ignores the click. State is read
 * through the functions in the row's setting, and after a change the card's refreshRows is called.
 * Those functions may tear down rows or the card, so safe pointers are taken before such calls.
 * Label, link and hit areas derive from the same helpers, so painting and layout stay aligned.
 */
#include "SettingsCard.h"

#include "AutomationIds.h"
#include "Button.h"
#include "FocusRing.h"
#include "Menu.h"
#include "Text.h"

#include <algorithm>
#include <cmath>

namespace norvek
{
namespace
{

// Serves as the link's button name, its painted text and the text measured in resized, so the
// link's width follows any change here.
const juce::String kMakeDefault ("Make default");

// The green of a switched-on toggle and its knob.
const juce::Colour kSwitchOn (0xff689759);
const juce::Colour kKnobOn (0xfff4f4f4);

// Line heights of a row with a link: the label line and the link line.
struct LinkLines
{
    float label; // font (15) height x 1.2
    float link;  // font (13) height x 1.3
    float start; // top of the label line: both lines centred in the row
};

LinkLines linkLines (const SettingsCard& card, float rowHeight)
{
    // With font heights 15 and 13 the lines are 18 and 16.9 high, so a row 50 high starts them at
    // 25 - 17.45 = 7.55. In a row lower than both lines together, start turns negative and they
    // overhang equally at top and bottom.
    LinkLines l;
    l.label = card.font (15.0f).getHeight() * 1.2f;
    l.link = card.font (13.0f).getHeight() * 1.3f;
    l.start = rowHeight * 0.5f - (l.link + l.label) * 0.5f;
    return l;
}

// The label drawn in the rectangle cut at the right edge reach.
juce::Rectangle<float> cutAt (juce::Rectangle<float> r, float reach)
{
    // An area starting at 0 with reach 128 becomes 128 wide. A reach left of the area gives zero
    // width at reach, never a negative width.
    const auto x = std::min (reach, r.getX());
    return { x, r.getY(), std::max (reach - r.getX(), 0.0f), r.getHeight() };
}

} // namespace

//==============================================================================
SettingsCard::Row::Row (SettingsCard& owner, SettingsSwitch s, bool isNotLast)
    : juce::Button (s.label),
      card (owner),
      setting (std::move (s)),
      notLast (isNotLast)
{
    // Read from setting, not s: the initialiser list has already moved s away. The base class
    // could still use s.label because bases are initialised before members.
    setTitle (setting.label);
    setDescription (card.getSpec().resolveTip (setting.tip));

    // A click must not flip the button by itself. clicked() relies on getToggleState() still
    // holding the old state, whose opposite it hands to setOn.
    setClickingTogglesState (false);
    if (setting.setOn != nullptr)
        setToggleable (true);

    if (hasLink (setting))
    {
        // Created only now because the link's constructor reads this row's setting for its test
        // id.
        link = std::make_unique<DefaultLink> (*this);
        addAndMakeVisible (*link);
    }

    // The anchor only gives the menu a position and width. It lets clicks through, so pressing the
    // value still clicks the row beneath.
    menuAnchor.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (menuAnchor);

    setMouseClickGrabsKeyboardFocus (false);
    setWantsKeyboardFocus (true);
    e2e::setTestId (*this, "settings." + e2e::slug (setting.label));
}

// The anchor keeps the card's menu look to the end: the card declares that
// look before its rows, so it is still alive when the anchor goes.
SettingsCard::Row::~Row() = default;

// Also reached from the keyboard through triggerClick. A value row does nothing here; if it has a
// link, that is a child button with its own clicked().
void SettingsCard::Row::clicked()
{
    switch (kind())
    {
        case SettingsRowKind::choice:
            showChoices();
            break;

        case SettingsRowKind::toggle:
        {
            // setOn may rebuild the card's rows, this one among them.
            juce::Component::SafePointer<Row> self (this);
            auto& owner = card;
            setting.setOn (! getToggleState());
            if (self != nullptr)
                owner.refreshRows();
            break;
        }

        case SettingsRowKind::value:
            break;
    }
}

// Return and space both act as a click. triggerClick only posts the click, so clicked() runs later
// from the message loop and not inside this call. A disabled row returns false, which leaves the
// key to its parents.
bool SettingsCard::Row::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    if (key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey)
    {
        triggerClick();
        return true;
    }
    return false;
}

void SettingsCard::Row::focusGained (FocusChangeType cause)
{
    FocusRing::sourced (*this, cause);
}

void SettingsCard::Row::focusLost (FocusChangeType)
{
    // The focus ring is part of paintButton, so losing focus needs a repaint to remove it.
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> SettingsCard::Row::createAccessibilityHandler()
{
    return detail::makeButtonAccessibilityHandler (*this);
}

void SettingsCard::Row::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    card.hoverTip (card.getSpec().resolveTip (setting.tip));
}

void SettingsCard::Row::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    card.hoverTip ({});
}

juce::Rectangle<int> SettingsCard::Row::menuAnchorBounds() const
{
    // Sized for the widest choice, not the current one, so the menu keeps its place as the
    // selection changes. With a widest text of 60 and a font height of 17 the anchor is 60 + 68 =
    // 128 wide; in a row of 200 it starts at 72, or at 0 with per-column widths, where values are
    // left-aligned. It never exceeds the row.
    const auto strong = card.font (14.0f, true);
    float widest = 0.0f;
    for (const auto& c : setting.choices)
        widest = std::max (widest, text::stringWidth (strong, c));

    const auto w = std::min (getWidth(), juce::roundToInt (widest + 4.0f * strong.getHeight()));
    const auto x = card.getMetrics().perColumnWidths ? 0 : getWidth() - w;
    return { x, 0, w, getHeight() };
}

void SettingsCard::Row::showChoices()
{
    menuAnchor.setLookAndFeel (&card.menuLook.at (card, card.font (14.0f)));

    Menu<int> menu;
    // -1 equals no index, so no entry is then marked as current.
    const auto current = setting.selected != nullptr ? setting.selected() : -1;
    for (int i = 0; i < setting.choices.size(); ++i)
        menu.item (setting.choices[i], i, i == current, true);
    menu.minWidthFromTarget = true;

    juce::Component::SafePointer<Row> safeRow (this);
    const auto opened = MenuAutoDismiss::menusOpenedBy (&menuAnchor, [&]
    {
        menu.showAsync (&menuAnchor, [safeRow] (const int& chosen)
        {
            if (safeRow == nullptr)
                return;

            if (safeRow->setting.select != nullptr)
                safeRow->setting.select (chosen);
            safeRow->card.refreshRows();
        }, std::nullopt, nullptr);
    });

    // The card closes these before this row goes.
    auto& menus = card.choiceMenus;
    // Entries whose window has gone read as null; dropping them at each opening keeps the list
    // from growing.
    menus.erase (std::remove_if (menus.begin(), menus.end(), [] (const auto& w) { return w == nullptr; }), menus.end());
    menus.insert (menus.end(), opened.begin(), opened.end());
}

void SettingsCard::Row::resized()
{
    if (kind() == SettingsRowKind::choice)
        menuAnchor.setBounds (menuAnchorBounds());

    if (link != nullptr)
    {
        const auto lines = linkLines (card, (float) getHeight());
        // Must pick the same text as DefaultLink::paintButton, since the link is only as wide as
        // this text plus 4.
        const auto linkText = setting.action != nullptr ? setting.actionLabel : kMakeDefault;
        const auto width = text::stringBounds (card.font (13.0f), linkText).getWidth() + 4.0f;
        link->setBounds (0, juce::roundToInt (lines.start + std::max (lines.label, 0.0f)),
                         juce::roundToInt (width), juce::roundToInt (lines.link));
    }
}

juce::Rectangle<float> SettingsCard::Row::labelArea() const
{
    // Without a link the label is centred in the whole row; with one it keeps to its own line so
    // that the link fits below.
    if (link == nullptr)
        return getLocalBounds().toFloat();

    const auto lines = linkLines (card, (float) getHeight());
    return { 0.0f, lines.start, (float) getWidth(), std::max (lines.label, 0.0f) };
}

juce::String SettingsCard::Row::valueText() const
{
    // A missing or out-of-range index yields an empty text instead of reading past the choices.
    const auto i = setting.selected != nullptr ? setting.selected() : -1;
    return card.shownValue (i >= 0 && i < setting.choices.size() ? setting.choices[i] : juce::String());
}

void SettingsCard::Row::drawChevron (juce::Graphics& g, juce::Colour colour, juce::Point<float> centre) const
{
    // A downward arrow half as high as it is wide: with s = 8 it runs from 4 left and 2 above the
    // centre, to 2 below, to 4 right and 2 above.
    const auto s = card.getMetrics().chevronWidth;
    juce::Path p;
    p.startNewSubPath (centre.x - s / 2.0f, centre.y - s / 4.0f);
    p.lineTo (centre.x, centre.y + s / 4.0f);
    p.lineTo (centre.x + s / 2.0f, centre.y - s / 4.0f);

    g.setColour (colour.withAlpha (0.55f));
    g.strokePath (p, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Paints the separator, then label and control by kind, and the focus ring last so that it lies on
// top. The hover and press flags are unused; the link paints itself as a child.
void SettingsCard::Row::paintButton (juce::Graphics& g, bool, bool)
{
    const auto& m = card.getMetrics();
    const auto c = findColour (juce::Label::textColourId);
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto f15 = card.font (15.0f);
    const auto f14 = card.font (14.0f);
    const auto f13 = card.font (13.0f);

    if (notLast)
    {
        // One physical pixel.
        const auto t = 1.0f / std::max (juce::Component::getApproximateScaleFactorForComponent (this), 0.1f);
        g.setColour (c.withAlpha (0.075f));
        g.fillRect (juce::Rectangle<float> (0.0f, h - t, w, t));
    }

    const auto drawLabel = [&] (juce::Rectangle<float> area, bool ellipsis)
    {
        g.setColour (c);
        g.setFont (f15);
        g.drawText (setting.label, area, juce::Justification::centredLeft, ellipsis);
    };

    switch (kind())
    {
        case SettingsRowKind::choice:
        {
            const auto value = valueText();
            const auto chevronSpace = 6.0f + m.chevronWidth;

            if (m.perColumnWidths)
            {
                const auto s = card.stackedBlockH();
                const auto top = (h - s) * 0.5f;
                // The label line takes at most the whole block, so the value's height s - a cannot
                // become negative.
                const auto a = std::min (s, f13.getHeight() * 1.15f);

                g.setColour (c.withAlpha (0.55f));
                g.setFont (f13);
                g.drawText (setting.label, juce::Rectangle<float> (0.0f, top, w, a), juce::Justification::centredLeft, false);

                g.setColour (c);
                text::drawFitted (g, f14, value, { 0.0f, top + a, std::max (w - chevronSpace, 0.0f), s - a },
                                  juce::Justification::centredLeft);
                drawChevron (g, c, { w - m.chevronWidth * 0.5f, top + a + (s - a) * 0.5f });
            }
            else
            {
                // The value is measured first and the label gets what remains. In a row of 200
                // with a chevron of 8, q is 186; a value 50 wide then ends the label at 128.
                const auto valueWidth = text::stringWidth (f14, value);
                const auto q = std::max (w - chevronSpace, 0.0f);
                drawLabel (cutAt (labelArea(), q - valueWidth - 8.0f), true);

                g.setColour (c);
                text::drawFitted (g, f14, value, { 0.0f, 0.0f, q, h }, juce::Justification::centredRight);
                drawChevron (g, c, { w - m.chevronWidth * 0.5f, h * 0.5f });
            }
            break;
        }

        case SettingsRowKind::toggle:
        {
            const auto x = w - m.switchWidth;
            drawLabel (cutAt (labelArea(), x - 8.0f), true);

            const juce::Rectangle<float> track (x, h * 0.5f - m.switchHeight * 0.5f, m.switchWidth, m.switchHeight);
            const auto on = getToggleState();
            g.setColour (on ? kSwitchOn : c.withAlpha (0.2f));
            g.fillRoundedRectangle (track, m.switchHeight * 0.5f);

            // The knob fills the track's height less the inset on both sides. A 36 x 20 switch
            // with inset 2 in a row of 200 starts at 164 and has a knob of 16, at 166 when off and
            // 182 when on.
            const auto d = m.switchHeight - 2.0f * m.knobInset;
            const auto knobX = on ? x + m.switchWidth - m.knobInset - d : x + m.knobInset;
            g.setColour (on ? kKnobOn : c.withAlpha (0.7f));
            g.fillEllipse (knobX, track.getY() + m.knobInset, d, d);
            break;
        }

        case SettingsRowKind::value:
        {
            const auto value = setting.value != nullptr ? setting.value() : juce::String();
            const auto v = text::stringBounds (f14, value).getWidth();
            // The gap of 8 counts only when there is a value; an empty one leaves the label the
            // full width.
            const auto reach = v > 0.0f ? w - (v + 8.0f) : w;
            const auto area = cutAt (labelArea(), reach);

            const auto labelFont = m.perColumnWidths && link != nullptr ? f13 : f15;
            g.setColour (m.perColumnWidths && link != nullptr ? c.withAlpha (0.55f) : c);
            g.setFont (labelFont);
            if (setting.middleTrimLabel)
                g.drawText (text::middleTrim (setting.label, f15, area.getWidth()), area, juce::Justification::centredLeft, false);
            else
                g.drawText (setting.label, area, juce::Justification::centredLeft, true);

            g.setColour (c.withAlpha (0.55f));
            g.setFont (f14);
            g.drawText (value, getLocalBounds().toFloat(), juce::Justification::centredRight, false);
            break;
        }
    }

    if (FocusRing::isVisible (*this))
    {
        const auto t = std::max (h * 0.03f, 1.0f);
        // Inset by half the stroke so the whole line stays inside the row; the next line keeps
        // tiny rows from giving a negative size.
        auto ring = getLocalBounds().toFloat().reduced (t / 2.0f);
        ring.setSize (std::max (ring.getWidth(), 0.0f), std::max (ring.getHeight(), 0.0f));
        g.setColour (c.withAlpha (0.6f));
        g.drawRoundedRectangle (ring, 2.0f * t, t);
    }
}

//==============================================================================
SettingsCard::Row::DefaultLink::DefaultLink (Row& owner)
    : juce::Button (kMakeDefault),
      row (owner)
{
    setMouseClickGrabsKeyboardFocus (false);
    const auto& s = row.setting;
    e2e::setTestId (*this, "settings." + e2e::slug (s.label)
                               + (s.action != nullptr ? "." + e2e::slug (s.actionLabel) : juce::String (".makeDefault")));
}

SettingsCard::Row::DefaultLink::~DefaultLink() = default;

// A custom action rules this state out, and an empty isDefault counts as not default, so the link
// stays clickable.
bool SettingsCard::Row::DefaultLink::isDefaultState() const
{
    const auto& s = row.setting;
    return s.action == nullptr && s.isDefault != nullptr && s.isDefault();
}

void SettingsCard::Row::DefaultLink::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    // Chosen on each entry because the default state can change while the link exists.
    setMouseCursor (isDefaultState() ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor);

    if (row.setting.action == nullptr)
        row.card.hoverTip (row.card.getSpec().resolveTip (row.card.getSpec().makeDefaultTip));
}

void SettingsCard::Row::DefaultLink::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    row.card.hoverTip ({});
}

void SettingsCard::Row::DefaultLink::clicked()
{
    const auto& s = row.setting;
    if (s.action != nullptr)
    {
        // Nothing follows a custom action: no refresh is made here, and the link is not touched
        // again.
        s.action();
        return;
    }

    if (isDefaultState())
        return;

    // Watches the card rather than this link, so the refresh still happens when makeDefault
    // replaces the rows. Only owner is used after the call.
    juce::Component::SafePointer<SettingsCard> owner (&row.card);
    if (s.makeDefault != nullptr)
        s.makeDefault();
    if (owner != nullptr)
        owner->refreshRows();
}

void SettingsCard::Row::DefaultLink::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    g.setFont (row.card.font (13.0f));

    if (isDefaultState())
    {
        g.setColour (findColour (juce::Label::textColourId).withAlpha (0.55f));
        g.drawText ("Default", getLocalBounds().toFloat(), juce::Justification::centredLeft, false);
        return;
    }

    // Hovering brightens the link by a quarter, for example from 0.6 to 0.75. The muted "Default"
    // text above returns earlier and so does not react.
    const auto linkColour = detail::settingsLinkColour (*this);
    g.setColour (linkColour.withBrightness (linkColour.getBrightness() * (highlighted ? 1.25f : 1.0f)));
    const auto& s = row.setting;
    g.drawText (s.action != nullptr ? s.actionLabel : kMakeDefault, getLocalBounds().toFloat(),
                juce::Justification::centredLeft, false);
}

//==============================================================================
SettingsCard::TextAction::TextAction (SettingsCard& owner)
    : juce::Button (owner.getSpec().textAction->label),
      card (owner)
{
    // The spec must have a textAction: the base initialiser has already dereferenced it, so this
    // button may only be made for a card with one.
    const auto& label = card.getSpec().textAction->label;
    setTitle (label);
    setMouseClickGrabsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    e2e::setTestId (*this, "settings." + e2e::slug (label));
}

SettingsCard::TextAction::~TextAction() = default;

void SettingsCard::TextAction::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    card.hoverTip (card.getSpec().resolveTip (card.getSpec().textAction->tip));
}

void SettingsCard::TextAction::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    card.hoverTip ({});
}

void SettingsCard::TextAction::clicked()
{
    // Copied: the action may replace the card's sections, never the spec's footer.
    const auto action = card.getSpec().textAction->onClick;
    // The action may also end the card, and this button with it; the refresh is then skipped.
    juce::Component::SafePointer<SettingsCard> owner (&card);
    if (action != nullptr)
        action();
    if (owner != nullptr)
        owner->refreshRows();
}

void SettingsCard::TextAction::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto c = findColour (juce::Label::textColourId);
    if (highlighted || down)
    {
        g.setColour (c.withAlpha (down ? 0.30f : 0.18f));
        // The half-point offset keeps the one-point outline inside the bounds: a 100 x 24 button
        // gets a 99 x 23 rectangle.
        g.drawRoundedRectangle ({ 0.5f, 0.5f, std::max ((float) getWidth() - 1.0f, 0.0f),
                                  std::max ((float) getHeight() - 1.0f, 0.0f) }, 6.0f, 1.0f);
    }

    g.setColour (detail::settingsLinkColour (*this));
    g.setFont (card.font (14.0f));
    g.drawText (getButtonText(), getLocalBounds().toFloat(), juce::Justification::centred, false);
}

} // namespace norvek
