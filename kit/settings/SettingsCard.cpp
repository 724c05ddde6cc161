/*
 * Turns a spec into a live card: it builds child components for rows, section contents and footer
 * actions, measures their text in the current fonts and lets the layout functions compute the
 * rectangles that resized applies. Construction, new sections and a change of parent or look all
 * pass through relayout, which fixes the column widths and the card's size before the children are
 * placed. A timer keeps re-reading the toggle states, because the settings live behind the spec's
 * functions and not in the card. Closing goes through onClose, which showSettingsCard connects to
 * the overlay's modal state.
 */
#include "SettingsCard.h"

#include "AutomationIds.h"
#include "CardChrome.h"
#include "DialogOverlay.h"
#include "Fonts.h"
#include "LookAndFeel.h"
#include "Text.h"

#include <algorithm>
#include <cmath>

namespace norvek
{
namespace
{

// A setting changed elsewhere shows in its row after about this long at most.
constexpr int kRefreshMs = 200;

float widthOf (const juce::Font& font, const juce::String& text)
{
    return text::stringBounds (font, text).getWidth();
}

} // namespace

//==============================================================================
SettingsCard* showSettings (juce::Component* parent, SettingsSpec spec, SettingsCardMetrics metrics)
{
    if (parent == nullptr)
        return nullptr;

    return showSettingsCard (*parent, std::make_unique<SettingsCard> (std::move (spec), metrics));
}

SettingsCard* showSettingsCard (juce::Component& parent, std::unique_ptr<SettingsCard> owned)
{
    // Taken before the move below empties the pointer; the caller gets a plain pointer and owns
    // nothing.
    auto* card = owned.get();

    DialogOverlayOptions options;
    options.dimAlpha = 0.65f;
    options.closeOnOutsideClick = true;

    // The callback looks up onClose when it runs, so it finds the handler assigned further down,
    // or one that a caller sets later.
    juce::Component::SafePointer<SettingsCard> safeCard (card);
    auto* overlay = DialogOverlay::launch (&parent, std::move (owned), options, {}, [safeCard]
    {
        if (safeCard != nullptr && safeCard->onClose != nullptr)
            safeCard->onClose();
    });

    // Copies of onClose can outlive the overlay; the safe pointer then reads null and a late call
    // does nothing.
    juce::Component::SafePointer<DialogOverlay> safeOverlay (overlay);
    card->onClose = [safeOverlay]
    {
        if (safeOverlay != nullptr)
            safeOverlay->exitModalState (0);
    };

    return card;
}

//==============================================================================
SettingsCard::SettingsCard (SettingsSpec specToUse, SettingsCardMetrics metricsToUse)
    : spec (std::move (specToUse)),
      metrics (metricsToUse),
      tips ([this] { repaintFootnote(); })
{
    closeButton.glyphColour = juce::Colours::white;
    // A click on the glyph leaves keyboard focus with the card, which needs it for Escape.
    closeButton.setWantsKeyboardFocus (false);

    e2e::setTestId (*this, "dialog");
    setTitle (spec.title);
    setWantsKeyboardFocus (true);

    closeButton.onClick = [this]
    {
        if (onClose != nullptr)
            onClose();
    };
    e2e::setTestId (closeButton, "dialog.close");
    addAndMakeVisible (closeButton);

    buildRows();

    if (spec.primary.has_value())
    {
        primaryButton = std::make_unique<RoleButton>();
        primaryButton->role = 2; // secondary
        primaryButton->setButtonText (spec.primary->label);
        primaryButton->setTitle (spec.primary->label);
        primaryButton->setMouseClickGrabsKeyboardFocus (false);
        e2e::setTestId (*primaryButton, "settings." + e2e::slug (spec.primary->label));
        // Brings the button's enter and exit events to the card's own mouseEnter and mouseExit,
        // which turn them into tips.
        primaryButton->addMouseListener (this, false);

        primaryButton->onClick = [this]
        {
            // Everything the action needs is copied out first: closing may
            // destroy this card, and the action then runs after it is gone.
            auto action = spec.primary->onClick;
            // With keepOpen the action runs inside the click, while the card is still there;
            // otherwise it is posted after closing.
            if (spec.primary->keepOpen)
            {
                if (action != nullptr)
                    action();
                return;
            }

            auto close = onClose;
            if (close != nullptr)
                close();

            // Uses only locals, since members may be gone by now. Posting also lets the click
            // handler unwind before the action starts.
            if (action != nullptr)
                juce::MessageManager::callAsync (std::move (action));
        };
        addAndMakeVisible (*primaryButton);
    }

    if (spec.textAction.has_value())
    {
        textActionButton = std::make_unique<TextAction> (*this);
        addAndMakeVisible (*textActionButton);
    }

    refreshRows();
    // There is normally no parent yet, so this only sizes the card; parentHierarchyChanged lays it
    // out again and centres it once it has one.
    relayout();
    startTimer (kRefreshMs);
}

SettingsCard::~SettingsCard()
{
    // A menu left open would draw from, and answer to, a row that is gone.
    closeChoiceMenus();
    stopTimer();
    if (primaryButton != nullptr)
        primaryButton->removeMouseListener (this);
}

// Appends rows in section order, the same flat order in which detail::placeSettingsCard emits its
// row rectangles, so resized can pair the two by index.
void SettingsCard::buildRows()
{
    for (size_t s = 0; s < spec.sections.size(); ++s)
    {
        const auto& section = spec.sections[s];
        if (section.content != nullptr)
        {
            // The factory may return null. The section then gets no component, but its
            // contentHeight stays reserved, because the layout only asks whether a factory is set.
            if (auto component = section.content())
            {
                addAndMakeVisible (*component);
                contents.emplace_back ((int) s, std::move (component));
            }
        }

        for (size_t i = 0; i < section.rows.size(); ++i)
        {
            // The last argument is true for all but the section's final row: true, true, false for
            // three rows.
            auto row = std::make_unique<Row> (*this, section.rows[i], i + 1 < section.rows.size());
            row->section = (int) s;
            row->index = (int) i;
            addAndMakeVisible (*row);
            rows.push_back (std::move (row));
        }
    }
}

// Toggles are set without notification, so that a refresh does not act like a click and write the
// setting back. Rows are repainted even when the toggle is unchanged, because their value text is
// read during painting. A row without isOn counts as off.
void SettingsCard::refreshRows()
{
    for (auto& row : rows)
    {
        const auto& isOn = row->getSetting().isOn;
        row->setToggleState (isOn != nullptr && isOn(), juce::dontSendNotification);
        row->repaint();
    }
}

void SettingsCard::closeChoiceMenus()
{
    // The list is emptied before the menus close, so a nested or repeated call finds nothing left
    // to close.
    const auto menus = std::exchange (choiceMenus, {});
    MenuAutoDismiss::closeMenus (menus);
}

// Menus must close before the rows they belong to are destroyed. Each row keeps its own copy of
// its switch, so replacing the spec's sections first does not pull data from under the old rows.
// Pointers taken from getRows do not survive this call; the footer actions are left as they are.
void SettingsCard::setSections (std::vector<SettingsSection> sections)
{
    spec.sections = std::move (sections);
    closeChoiceMenus();
    rows.clear();
    contents.clear();
    buildRows();
    refreshRows();
    relayout();
    repaint();
}

juce::Font SettingsCard::font (float size, bool strong) const
{
    // Looked up on every call rather than cached, so a new theme or scale takes effect at the next
    // measurement or paint.
    if (auto* look = dynamic_cast<LookAndFeel*> (&getLookAndFeel()))
        return strong ? look->theme.strongFont (size * look->scale) : look->theme.font (size * look->scale);

    return juce::Font (strong ? fonts::sansMedium() : fonts::sans()).withHeight (size);
}

// The functions capture their fonts by value and so stay valid after this returns. Choices are
// measured with text::stringWidth, the same measure shownValue uses to decide whether to trim, so
// the reserved width and the trimmed text agree.
detail::SettingsTextWidths SettingsCard::textWidths() const
{
    detail::SettingsTextWidths w;
    const auto f15 = font (15.0f), f13 = font (13.0f), f14 = font (14.0f);
    w.label = [f15] (const juce::String& t) { return widthOf (f15, t); };
    w.caption = [f13] (const juce::String& t) { return widthOf (f13, t); };
    w.value = [f14] (const juce::String& t) { return widthOf (f14, t); };
    w.choice = [f14] (const juce::String& t) { return text::stringWidth (f14, t); };
    return w;
}

float SettingsCard::rowWidth (const SettingsSwitch& setting) const
{
    return detail::settingsRowWidth (setting, metrics, textWidths());
}

// Measures the labels just as frame does; a change to one belongs in the other too, or the
// reported width will differ from the one laid out.
float SettingsCard::cornerWidth() const
{
    std::optional<float> primary, textAction;
    if (primaryButton != nullptr)
        primary = widthOf (primaryButton->strongFont, primaryButton->getButtonText());
    if (spec.textAction.has_value())
        textAction = widthOf (font (14.0f), spec.textAction->label);

    return detail::footerCornerWidth (metrics, primary, textAction);
}

float SettingsCard::stackedBlockH() const
{
    // With font heights of 13 and 14 this gives 14.95 + 17.5 = 32.45.
    return font (13.0f).getHeight() * 1.15f + font (14.0f).getHeight() * 1.25f;
}

juce::String SettingsCard::shownValue (const juce::String& text) const
{
    // Zero or less means no limit. detail::settingsRowWidth caps the choice width at the same
    // metric, so a trimmed text fits the width its column was given.
    if (metrics.maxChoiceWidth > 0.0f)
    {
        const auto f = font (14.0f);
        if (text::stringWidth (f, text) > metrics.maxChoiceWidth)
            return text::middleTrim (text, f, metrics.maxChoiceWidth);
    }
    return text;
}

// Measures everything afresh, including the current value texts, so two calls may differ if a
// setting changed in between; resized allows for that.
detail::SettingsCardFrame SettingsCard::frame() const
{
    std::optional<float> primary, textAction;
    if (primaryButton != nullptr)
        primary = widthOf (primaryButton->strongFont, primaryButton->getButtonText());
    if (spec.textAction.has_value())
        textAction = widthOf (font (14.0f), spec.textAction->label);

    auto f = detail::settingsCardFrame (spec, metrics, textWidths(), font (14.0f).getHeight(), primary, textAction);

    // A footer action with an empty label still has its place in the band.
    f.hasPrimary = primaryButton != nullptr;
    f.hasTextAction = textActionButton != nullptr;
    return f;
}

// Keeps the placement for paint, which draws the section headings itself instead of leaving them
// to child components.
void SettingsCard::placeSections()
{
    const auto placement = detail::placeSettingsSections (spec.sections, metrics,
                                                          detail::settingsRowHeight (spec.sections, metrics));
    sectionColumn = placement.column;
    sectionTop = placement.top;
}

void SettingsCard::relayout()
{
    placeSections();
    const auto f = frame();
    // Stored before setSize, because setSize may call resized at once and that reads these widths.
    columnWidths = f.columnWidths;

    setSize (f.size.x, f.size.y);
    // setSize calls resized only when the size really changes. Without this call, new sections
    // that happen to need the same size would leave their rows without bounds.
    resized();

    if (auto* parent = getParentComponent())
    {
        // An 800 x 600 parent and a 500 x 401 card give 400 - 250 = 150 and 300 - 200 = 100. A
        // card larger than its parent gets a negative position and overhangs both sides.
        const auto centre = parent->getLocalBounds().getCentre();
        setTopLeftPosition (centre.x - getWidth() / 2, centre.y - getHeight() / 2);
    }
}

void SettingsCard::resized()
{
    auto f = frame();
    f.size = { getWidth(), getHeight() };
    // The widths from the last relayout win over fresh ones. Otherwise a value text that had grown
    // since would shift the columns inside a card whose size was computed for the old widths.
    f.columnWidths = columnWidths.empty() ? f.columnWidths : columnWidths;

    const auto g = detail::placeSettingsCard (spec.sections, metrics, f);
    closeButton.setBounds (g.close);
    titleBounds = g.title;

    for (size_t r = 0; r < rows.size() && r < g.rows.size(); ++r)
        rows[r]->setBounds (g.rows[r]);

    // Sections without a component have no entry here, so the stored section index picks the
    // rectangle, not the position in this list.
    for (auto& [section, component] : contents)
        if (section >= 0 && (size_t) section < g.contents.size())
            component->setBounds (g.contents[(size_t) section]);

    if (primaryButton != nullptr)
        primaryButton->setBounds (g.primary);
    if (textActionButton != nullptr)
        textActionButton->setBounds (g.textAction);

    if (g.accessory.has_value())
        accessoryBounds = *g.accessory;

    footnoteBounds = g.footnote;
}

void SettingsCard::paint (juce::Graphics& g)
{
    const auto textColour = findColour (juce::Label::textColourId);
    const auto fill = findColour (juce::ResizableWindow::backgroundColourId);
    CardChrome::paint (g, *this, fill, textColour);

    g.setColour (textColour);
    g.setFont (font (22.0f, true));
    g.drawText (spec.title, titleBounds, juce::Justification::centred, false);

    g.setColour (textColour.withAlpha (0.55f));
    g.setFont (font (13.0f, true).withExtraKerningFactor (metrics.headingKerning));
    // The same sum as in detail::placeSettingsCard, to which the stored section tops are relative;
    // if the two differ, headings drift away from their rows.
    const auto sectionsTop = metrics.topPadding + metrics.titleHeight + metrics.titleGap;
    for (size_t s = 0; s < spec.sections.size(); ++s)
    {
        const auto& title = spec.sections[s].title;
        // Only the drawing is skipped: the heading's height stays reserved, so rows in
        // neighbouring columns still line up.
        if (title.isEmpty())
            continue;

        const auto column = s < sectionColumn.size() ? sectionColumn[s] : 0;
        const auto top = sectionsTop + (s < sectionTop.size() ? sectionTop[s] : 0.0f);
        const auto span = detail::settingsColumnSpan (metrics, columnWidths, column);
        g.drawText (title.toUpperCase(), juce::Rectangle<float> (span.getStart(), top, span.getLength(), metrics.headingHeight),
                    juce::Justification::centredLeft, false);
    }

    const auto& footnote = tips.text();
    if (footnote.isNotEmpty())
    {
        const auto f14 = font (14.0f);
        const auto lines = detail::wrapLines (footnote, f14, footnoteBounds.getWidth(), std::max (1, (int) metrics.footnoteMaxLines));
        // Same rounding as detail::footnoteLineHeight, so the lines drawn fill the height that the
        // footer reserved: a 14 high font with a factor of 1.45 gives 20.3, rounded up to 21.
        const auto lineHeight = std::max (std::ceil (f14.getHeight() * metrics.footnoteLineFactor), 0.0f);

        g.setColour (textColour.withAlpha (0.8f));
        auto y = footnoteBounds.getY();
        for (const auto& line : lines)
        {
            text::drawFitted (g, f14, line, { footnoteBounds.getX(), y, footnoteBounds.getWidth(), lineHeight },
                              juce::Justification::centredLeft);
            y += lineHeight;
        }
    }
}

void SettingsCard::syncColours()
{
    const auto colour = findColour (juce::Label::textColourId);
    if (closeButton.glyphColour != colour)
    {
        closeButton.glyphColour = colour;
        closeButton.repaint();
    }

    // The role colours are the kit look's own ids: a card taken off its parent
    // (or drawn by a plain JUCE look) has none to give, and asking for them
    // would only yield black.
    if (primaryButton != nullptr && dynamic_cast<LookAndFeel*> (&getLookAndFeel()) != nullptr)
        primaryButton->applyTheme (*this);
}

// Also runs when the card is taken off its parent; relayout then leaves out the centring. Focus is
// taken only while showing, as JUCE requires, and lets Escape work without a click first.
void SettingsCard::parentHierarchyChanged()
{
    syncColours();
    relayout();
    repaint();

    if (isShowing())
        grabKeyboardFocus();
}

void SettingsCard::lookAndFeelChanged()
{
    // Fonts and scale come from the look, so text widths may have changed and a repaint alone
    // would not do.
    syncColours();
    relayout();
    repaint();
}

bool SettingsCard::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        if (onClose != nullptr)
            onClose();
        // Consumed even when onClose is empty, so Escape does not travel on to a parent.
        return true;
    }
    return false;
}

void SettingsCard::timerCallback()
{
    refreshRows();
}

void SettingsCard::mouseEnter (const juce::MouseEvent& e)
{
    // The card's own mouse events arrive here as well, hence the check. A primaryButton exists
    // only if spec.primary had a value, so reading its tip is valid.
    if (primaryButton != nullptr && e.eventComponent == primaryButton.get())
        hoverTip (spec.resolveTip (spec.primary->tip));
}

void SettingsCard::mouseExit (const juce::MouseEvent& e)
{
    if (primaryButton != nullptr && e.eventComponent == primaryButton.get())
        hoverTip ({});
}

void SettingsCard::hoverTip (const juce::String& text)
{
    tips.request (text);
}

// Rows are searched before the primary action, and the first of several equal labels wins. Showing
// directly does not advance the dwell's counter, so a tip already pending can still replace the
// preview. The result tells whether the label was found, not whether the text changed.
bool SettingsCard::previewHover (const juce::String& name, const juce::String& text)
{
    for (auto& row : rows)
    {
        if (row->getSetting().label == name)
        {
            tips.show (text.isNotEmpty() ? text : spec.resolveTip (row->getSetting().tip));
            return true;
        }
    }

    if (spec.primary.has_value() && spec.primary->label == name)
    {
        tips.show (text.isNotEmpty() ? text : spec.resolveTip (spec.primary->tip));
        return true;
    }

    return false;
}

void SettingsCard::repaintFootnote()
{
    // Rounded outwards so that partly covered edge pixels are redrawn too: 20.4 to 200.6 becomes
    // 20 to 201.
    repaint (footnoteBounds.getSmallestIntegerContainer());
}

//==============================================================================
juce::Colour detail::settingsLinkColour (const juce::Component& component)
{
    if (auto* look = dynamic_cast<LookAndFeel*> (&component.getLookAndFeel()))
        if (look->theme.base.has_value() && look->theme.base->link.has_value())
            return *look->theme.base->link;

    return juce::Colour (0xff8fb59a);
}

} // namespace norvek
