#pragma once

#include "CardMenuLook.h"
#include "GlyphCloseButton.h"
#include "HoverTipDwell.h"
#include "MenuAutoDismiss.h"
#include "RoleButton.h"
#include "SettingsLayout.h"
#include "SettingsSpec.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

namespace norvek
{

// The card a SettingsSpec becomes: a rounded card with a centred title, a
// close glyph, sections in columns, one row per switch, optional custom
// components per section, and a footer band with a word-wrapped footnote on
// the left, the footer actions in its right corner and an optional accessory
// area that a derived card fills. It sizes itself from its content and
// centres itself in its parent. Hover tips show in the footnote after a short
// rest of the pointer.
//
// Owned by its dialog overlay (showSettings) or by whoever creates it. Rows,
// links and section components are its children and belong to it. Message
// thread only.
class SettingsCard : public juce::Component, private juce::Timer
{
public:
    class Row;
    class TextAction;

    SettingsCard (SettingsSpec spec, SettingsCardMetrics metrics);
    ~SettingsCard() override;

    // Closes the card: the close glyph, Escape and a primary action without
    // keepOpen call it when set. showSettings sets it.
    std::function<void()> onClose;

    // Recomputes the columns, resizes the card, lays out its children and
    // centres it in its parent.
    void relayout();

    // Replaces the sections and rebuilds the rows and section components.
    void setSections (std::vector<SettingsSection> sections);

    // The width a row needs.
    float rowWidth (const SettingsSwitch& setting) const;

    // Width of the footer corner holding the footer actions; 0 without them.
    float cornerWidth() const;

    // Height of a choice row's block with its label above its value.
    float stackedBlockH() const;

    // The card's font: the theme's regular or strong font at size x the
    // look-and-feel's scale, or the kit sans at size outside a kit look.
    juce::Font font (float size, bool strong = false) const;

    // A choice text cut in the middle to maxChoiceWidth when that is set.
    juce::String shownValue (const juce::String& text) const;

    // Shows text in the footnote once the pointer has rested 200 ms; an empty
    // text clears it at once. Any later call voids an earlier pending tip.
    void hoverTip (const juce::String& text);

    // Shows at once the tip of the row, else of the primary action, labelled
    // name (text when not empty, else its own tip); false when none has that
    // label.
    bool previewHover (const juce::String& name, const juce::String& text);

    // The text in the footnote now.
    const juce::String& footnoteText() const noexcept { return tips.text(); }

    // Re-reads every row's toggle state and repaints the rows.
    void refreshRows();

    // Closes the choice menus the rows opened that are still open; their
    // choices are not made. The card calls it before its rows go.
    void closeChoiceMenus();

    // The hover-tip dwell, whose clock tests may replace.
    detail::HoverTipDwell& hoverTips() noexcept { return tips; }

    const SettingsSpec& getSpec() const noexcept { return spec; }
    const SettingsCardMetrics& getMetrics() const noexcept { return metrics; }

    // The rows, in section order.
    const std::vector<std::unique_ptr<Row>>& getRows() const noexcept { return rows; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

protected:
    // Assigns each section its column and its offset in the column.
    void placeSections();

    // Shows text in the footnote at once (an error a derived card reports).
    void showInFootnote (const juce::String& text) { tips.show (text); }

    SettingsSpec spec;
    SettingsCardMetrics metrics;

    // Layout, as relayout and resized leave it.
    std::vector<float> columnWidths;
    std::vector<int> sectionColumn;
    std::vector<float> sectionTop;
    juce::Rectangle<float> titleBounds;
    juce::Rectangle<float> footnoteBounds;
    juce::Rectangle<float> accessoryBounds; // read by a derived card in its resized

private:
    void timerCallback() override;
    void buildRows();
    void syncColours();
    detail::SettingsTextWidths textWidths() const;
    detail::SettingsCardFrame frame() const;
    void repaintFootnote();

    GlyphCloseButton closeButton { "Close" };

    // Declared before the rows: the choice menus' look must outlive the rows'
    // menu anchors that refer to it (JUCE asserts when a look in use goes).
    CardMenuLook menuLook;

    std::vector<std::unique_ptr<Row>> rows;
    std::vector<std::pair<int, std::unique_ptr<juce::Component>>> contents;
    std::unique_ptr<RoleButton> primaryButton;
    std::unique_ptr<TextAction> textActionButton;

    detail::HoverTipDwell tips;

    // The menu windows the rows' choice menus opened (gone ones read null).
    MenuAutoDismiss::MenuWindows choiceMenus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsCard)
};

// One row of a settings card: a toggle, a choice or a read-only value, with an
// optional link under its label. It holds no value of its own: it reads its
// switch's functions at every paint and refresh. Owned by its card.
class SettingsCard::Row : public juce::Button
{
public:
    class DefaultLink;

    Row (SettingsCard& card, SettingsSwitch setting, bool notLast);
    ~Row() override;

    // Where a choice row's menu attaches, in row coordinates.
    juce::Rectangle<int> menuAnchorBounds() const;

    // Opens the choice menu; a choice made after the row is gone does nothing.
    void showChoices();

    void drawChevron (juce::Graphics&, juce::Colour, juce::Point<float> centre) const;

    const SettingsSwitch& getSetting() const noexcept { return setting; }
    SettingsRowKind kind() const noexcept { return rowKind (setting); }
    DefaultLink* getLink() const noexcept { return link.get(); }
    juce::Component& getMenuAnchor() noexcept { return menuAnchor; }

    int section = 0; // index of its section
    int index = 0;   // index within its section

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    // The label line's rectangle (with a link), else the whole row.
    juce::Rectangle<float> labelArea() const;
    juce::String valueText() const;

    SettingsCard& card;
    SettingsSwitch setting;
    bool notLast;
    std::unique_ptr<DefaultLink> link;
    juce::Component menuAnchor;

    JUCE_DECLARE_NON_COPYABLE (Row)
};

// The link under a row's label: "Make default", "Default" when the value
// already is the default, or a custom action. Owned by its row.
class SettingsCard::Row::DefaultLink : public juce::Button
{
public:
    explicit DefaultLink (Row& row);
    ~DefaultLink() override;

    // The switch has no custom action and its value already is the default.
    bool isDefaultState() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    Row& row;

    JUCE_DECLARE_NON_COPYABLE (DefaultLink)
};

// The footer text link; runs its action with the card left open. Owned by its card.
class SettingsCard::TextAction : public juce::Button
{
public:
    explicit TextAction (SettingsCard& card);
    ~TextAction() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    SettingsCard& card;

    JUCE_DECLARE_NON_COPYABLE (TextAction)
};

namespace detail
{
// The colour of the card's links: the theme's link colour under a kit look
// whose base palette has one, else 0xff8fb59a.
juce::Colour settingsLinkColour (const juce::Component& component);
} // namespace detail

} // namespace norvek
