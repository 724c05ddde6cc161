#pragma once

#include "SettingsSpec.h"

#include <functional>
#include <optional>
#include <vector>

// The settings card's layout arithmetic, apart from the card so that it can be
// checked without fonts or a window: text widths come in as functions. Pure
// functions of their arguments; any thread, though the card calls them on the
// message thread.
namespace norvek::detail
{

// Widths of texts in the card's fonts.
struct SettingsTextWidths
{
    std::function<float (const juce::String&)> label;   // font (15)
    std::function<float (const juce::String&)> caption; // font (13)
    std::function<float (const juce::String&)> value;   // font (14)
    std::function<float (const juce::String&)> choice;  // font (14), registered glyphs counted
};

// The one height of every row of a card: linkRowHeight once any row has a link.
float settingsRowHeight (const std::vector<SettingsSection>& sections, const SettingsCardMetrics& metrics);

// The width a row needs: control, label and the gap between them.
float settingsRowWidth (const SettingsSwitch& setting, const SettingsCardMetrics& metrics,
                        const SettingsTextWidths& widths);

// Each section's column and its offset from the top of that column.
struct SectionPlacement
{
    std::vector<int> column;
    std::vector<float> top;
};

SectionPlacement placeSettingsSections (const std::vector<SettingsSection>& sections,
                                        const SettingsCardMetrics& metrics, float rowHeight);

// The width of each column (at least one). rowWidths holds every row's
// needed width in card order (section by section, top to bottom).
std::vector<float> settingsColumnWidths (const std::vector<SettingsSection>& sections,
                                         const SettingsCardMetrics& metrics,
                                         const SectionPlacement& placement,
                                         const std::vector<float>& rowWidths);

// Height of the tallest column of sections; 0 without sections.
float settingsSectionsHeight (const std::vector<SettingsSection>& sections, const SettingsCardMetrics& metrics,
                              const SectionPlacement& placement, float rowHeight);

// One footnote line: ceil (font (14) height x footnoteLineFactor).
float footnoteLineHeight (const SettingsCardMetrics& metrics, float font14Height);

// The footer band: the larger of the footer buttons' stack and the footnote lines.
float footerBandHeight (const SettingsCardMetrics& metrics, bool hasPrimary, bool hasTextAction, float lineHeight);

// The footer corner's width from its widest label; 0 without footer actions.
float footerCornerWidth (const SettingsCardMetrics& metrics, std::optional<float> primaryTextWidth,
                         std::optional<float> textActionWidth);

// The card's size before rounding.
juce::Point<float> settingsCardSize (const SettingsCardMetrics& metrics, const std::vector<float>& columnWidths,
                                     float sectionsHeight, float footerBand);

// Everything the card places, in card coordinates.
struct SettingsCardGeometry
{
    juce::Rectangle<int> close;
    juce::Rectangle<float> title;
    std::vector<juce::Rectangle<int>> rows;           // card order
    std::vector<juce::Rectangle<int>> contents;       // one per section (empty without content)
    std::vector<juce::Rectangle<float>> headings;     // one per section
    juce::Rectangle<int> primary;                     // empty without a primary action
    juce::Rectangle<int> textAction;                  // empty without a text action
    std::optional<juce::Rectangle<float>> accessory;  // only when accessoryWidth > 0
    juce::Rectangle<float> footnote;
};

struct SettingsCardFrame
{
    juce::Point<int> size;                 // the card's size
    std::vector<float> columnWidths;
    SectionPlacement placement;
    float rowHeight = 0.0f;
    float footerBand = 0.0f;
    float lineHeight = 0.0f;               // one footnote line
    float cornerWidth = 0.0f;
    bool hasPrimary = false;
    bool hasTextAction = false;
};

// The whole frame of a card: row height, sections, columns, footer and size.
// primaryTextWidth and textActionWidth are present when the card has those actions.
SettingsCardFrame settingsCardFrame (const SettingsSpec& spec, const SettingsCardMetrics& metrics,
                                     const SettingsTextWidths& widths, float font14Height,
                                     std::optional<float> primaryTextWidth, std::optional<float> textActionWidth);

// Where everything goes in a card of the frame's size.
SettingsCardGeometry placeSettingsCard (const std::vector<SettingsSection>& sections,
                                        const SettingsCardMetrics& metrics, const SettingsCardFrame& frame);

// x and width of column c; a column without an entry is minColumnWidth wide.
juce::Range<float> settingsColumnSpan (const SettingsCardMetrics& metrics, const std::vector<float>& columnWidths,
                                       int column);

} // namespace norvek::detail
