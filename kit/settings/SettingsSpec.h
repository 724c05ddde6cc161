#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace norvek
{

class SettingsCard;

// One row of a settings card. It holds no state of its own: it reads and
// writes the product's state through the functions it carries, so a card
// always shows current values. Any of the functions may be empty. A plain
// value; built on the message thread, its functions are called there.
struct SettingsSwitch
{
    juce::String label;                     // row text, accessibility title, id basis
    std::function<bool()> isOn;             // toggle state; empty reads as off
    std::function<void (bool)> setOn;       // set: the row is a toggle
    juce::String tip;                       // tip key, resolved through SettingsSpec::tipText
    std::function<juce::String()> value;    // read-only value text of a value row
    std::function<bool()> isDefault;        // the value is already the default: the link shows "Default"
    std::function<void()> makeDefault;      // action of the "Make default" link
    juce::StringArray choices;              // labels of a choice row
    std::function<int()> selected;          // index of the current choice
    std::function<void (int)> select;       // makes a choice current
    juce::String actionLabel;               // text of a custom link replacing "Make default"
    std::function<void()> action;           // the custom link's action; wins over makeDefault
    bool middleTrimLabel = false;           // shorten the label in the middle, width capped
};

// What a row is, decided in this order: choice, toggle, value.
enum class SettingsRowKind
{
    choice,
    toggle,
    value
};

// Any thread (reads only the switch).
SettingsRowKind rowKind (const SettingsSwitch& setting) noexcept;

// Whether the row has a link under its label ("Make default" or a custom action).
bool hasLink (const SettingsSwitch& setting) noexcept;

// A titled group of rows, in a new column or stacked under the previous section.
struct SettingsSection
{
    juce::String title;                                     // heading, drawn in capitals; may be empty
    std::vector<SettingsSwitch> rows;
    bool stacked = false;                                   // ignored for the first section
    std::function<std::unique_ptr<juce::Component>()> content; // custom component above the rows
    float contentHeight = 0.0f;                             // counted only when content is set
    float contentWidth = 0.0f;                              // column minimum with per-column widths
};

// A footer action of a settings card.
struct SettingsAction
{
    juce::String label;
    std::function<void()> onClick;
    juce::String tip;       // tip key shown while hovered
    bool keepOpen = false;  // primary action: false closes the card first and runs onClick afterwards
};

// The declarative description of a settings card.
struct SettingsSpec
{
    juce::String title;
    std::vector<SettingsSection> sections;
    std::optional<SettingsAction> primary;     // footer button
    std::optional<SettingsAction> textAction;  // footer text link; always runs with the card open
    std::function<juce::String (const juce::String&)> tipText; // tip key to footnote text
    juce::String makeDefaultTip;               // tip key of the "Make default" links

    // The footnote text for a tip key: tipText of the key when the key is not
    // empty and tipText is set, else empty. Message thread (calls tipText).
    juce::String resolveTip (const juce::String& key) const;
};

// Layout metrics of a settings card, in user-interface points.
struct SettingsCardMetrics
{
    float minColumnWidth = 0.0f;
    float columnGap = 0.0f;
    float labelGap = 0.0f;           // between label and control, counted in a row's width
    float sidePadding = 0.0f;
    float topPadding = 0.0f;
    float bottomPadding = 0.0f;
    float titleHeight = 0.0f;
    float titleGap = 0.0f;
    float headingHeight = 0.0f;
    float headingGap = 0.0f;
    float headingKerning = 0.0f;     // extra kerning factor of the headings
    float rowHeight = 0.0f;          // every row while no row has a link
    float linkRowHeight = 0.0f;      // every row once any row has a link
    float switchWidth = 0.0f;
    float switchHeight = 0.0f;
    float knobInset = 0.0f;
    float chevronWidth = 0.0f;
    float footerGap = 0.0f;
    float footnoteLineFactor = 0.0f; // footnote line height per 14-point font height
    std::int32_t footnoteMaxLines = 1;
    float cornerPadding = 0.0f;      // both sides of the widest footer label
    float footerItemGap = 0.0f;      // left of the footer corner and of the accessory
    float footerButtonGap = 0.0f;    // between the primary button and the text action
    float sectionGap = 0.0f;         // below each section, before a stacked one
    float accessoryWidth = 0.0f;     // 0 = no accessory area
    float maxTrimmedLabelWidth = 0.0f;
    float maxChoiceWidth = 0.0f;     // 0 = no cap
    bool perColumnWidths = false;    // columns sized one by one; choice labels above their values
};

// Shows a settings card over parent in a dialog overlay that dims what lies
// below (0.65) and closes on a click outside the card. Returns the card, owned
// by the overlay: keep the pointer only while the card is open. Null, and
// nothing shown, when parent is null. Message thread only.
SettingsCard* showSettings (juce::Component* parent, SettingsSpec spec, SettingsCardMetrics metrics);

// Shows a card made by the caller (a derived card) the way showSettings does,
// and wires its onClose to end the overlay. Returns the card, now owned by
// the overlay. Parent must not be null. Message thread only.
SettingsCard* showSettingsCard (juce::Component& parent, std::unique_ptr<SettingsCard> card);

} // namespace norvek
