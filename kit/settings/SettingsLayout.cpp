/*
 * Works out the card's geometry from the spec, the metrics and text widths supplied as functions,
 * so it needs no font or component. settingsCardFrame does the measuring half, in a fixed order:
 * the row height decides where sections land, and the placement decides which rows widen which
 * column. placeSettingsCard then turns that frame into rectangles for the children. Sections run
 * left to right in columns, with stacked ones placed under their predecessor, and the footer band
 * is anchored to the bottom edge.
 */
#include "SettingsLayout.h"

#include <algorithm>
#include <cmath>

namespace norvek::detail
{
namespace
{

// Height of the footer buttons (the primary button and the text action).
constexpr float kFooterButtonHeight = 34.0f;

float sectionContentHeight (const SettingsSection& section)
{
    // A contentHeight set without a content factory takes no space.
    return section.content != nullptr ? section.contentHeight : 0.0f;
}

// Heading, gap, custom content and rows: a section without the gap below it.
float sectionBodyHeight (const SettingsSection& section, const SettingsCardMetrics& metrics, float rowHeight)
{
    // A heading of 20, a gap of 8, no content and three rows of 40 give 148.
    return metrics.headingHeight + metrics.headingGap + sectionContentHeight (section)
         + (float) section.rows.size() * rowHeight;
}

juce::Rectangle<int> roundedRect (juce::Rectangle<float> r)
{
    // Position and size are rounded separately, so equal rows keep equal heights. Rows 36.4 high
    // from 0 start at 0, 36 and 73, each 36 high.
    return { juce::roundToInt (r.getX()), juce::roundToInt (r.getY()),
             juce::roundToInt (r.getWidth()), juce::roundToInt (r.getHeight()) };
}

} // namespace

// A single row with a link raises the height of every row in the card. Rows thus share one pitch,
// which lets the layout place them by multiplying an index.
float settingsRowHeight (const std::vector<SettingsSection>& sections, const SettingsCardMetrics& metrics)
{
    for (const auto& section : sections)
        for (const auto& row : section.rows)
            if (hasLink (row))
                return metrics.linkRowHeight;

    return metrics.rowHeight;
}

float settingsRowWidth (const SettingsSwitch& setting, const SettingsCardMetrics& metrics,
                        const SettingsTextWidths& widths)
{
    // A switch takes precedence over a value text. With a switch of 36, a label of 120 and a gap
    // of 24, the row needs 180.
    float control = 0.0f;
    if (setting.setOn != nullptr)
        control = metrics.switchWidth;
    else if (setting.value != nullptr && widths.value != nullptr)
        control = widths.value (setting.value());

    const bool choice = rowKind (setting) == SettingsRowKind::choice;
    if (choice)
    {
        // The widest of all choices counts, not the current one, so picking another choice does
        // not ask for a wider column.
        float widest = 0.0f;
        if (widths.choice != nullptr)
            for (const auto& c : setting.choices)
                widest = std::max (widest, widths.choice (c));

        // With a limit of 150, a choice 210 wide counts as 150; zero or less means no limit.
        if (metrics.maxChoiceWidth > 0.0f)
            widest = std::min (metrics.maxChoiceWidth, widest);

        control = metrics.chevronWidth + 6.0f + widest;

        // The label stands above the value: the wider of the two.
        if (metrics.perColumnWidths)
            return std::max (control, widths.caption != nullptr ? widths.caption (setting.label) : 0.0f);
    }

    auto label = widths.label != nullptr ? widths.label (setting.label) : 0.0f;
    // A label that may be trimmed cannot widen the row past its limit; one shorter than the limit
    // keeps its own width.
    if (setting.middleTrimLabel)
        label = std::min (label, metrics.maxTrimmedLabelWidth);

    return control + label + metrics.labelGap;
}

// For sections with bodies of 148, 100 and 90, the second one stacked, and a gap of 24, the
// columns are 0, 0, 1 and the tops 0, 172, 0. Tops are relative to the start of the section area,
// not to the card.
SectionPlacement placeSettingsSections (const std::vector<SettingsSection>& sections,
                                        const SettingsCardMetrics& metrics, float rowHeight)
{
    SectionPlacement placement;
    placement.column.assign (sections.size(), 0);
    placement.top.assign (sections.size(), 0.0f);

    int column = -1;
    float y = 0.0f;
    for (size_t s = 0; s < sections.size(); ++s)
    {
        // The first section opens a column even if it is marked stacked, so no section is left
        // with column -1.
        if (s == 0 || ! sections[s].stacked)
        {
            ++column;
            y = 0.0f;
        }

        placement.column[s] = column;
        placement.top[s] = y;
        y += sectionBodyHeight (sections[s], metrics, rowHeight) + metrics.sectionGap;
    }

    return placement;
}

std::vector<float> settingsColumnWidths (const std::vector<SettingsSection>& sections,
                                         const SettingsCardMetrics& metrics,
                                         const SectionPlacement& placement,
                                         const std::vector<float>& rowWidths)
{
    int columns = 0;
    for (auto c : placement.column)
        columns = std::max (columns, c + 1);

    // At least one column exists even without sections, so an empty card still gets the minimum
    // width.
    std::vector<float> widths ((size_t) std::max (columns, 1), metrics.minColumnWidth);

    if (! metrics.perColumnWidths)
    {
        float widest = 0.0f;
        for (auto w : rowWidths)
            widest = std::max (widest, w);

        // Here all columns share one width, set by the rows alone: 180.2 and 240.6 with a minimum
        // of 220 make each column 241. A section's contentWidth counts only in the per-column mode
        // below.
        std::fill (widths.begin(), widths.end(), std::max (std::ceil (widest), metrics.minColumnWidth));
        return widths;
    }

    // Runs on across sections, because rowWidths is one flat list in section and row order. It
    // must advance for each row, or later sections would read the widths of earlier ones.
    size_t rowIndex = 0;
    for (size_t s = 0; s < sections.size() && s < placement.column.size(); ++s)
    {
        auto& column = widths[(size_t) placement.column[s]];
        column = std::max (column, sections[s].contentWidth);

        for (size_t i = 0; i < sections[s].rows.size(); ++i, ++rowIndex)
            if (rowIndex < rowWidths.size())
                column = std::max (column, std::ceil (rowWidths[rowIndex]));
    }

    return widths;
}

float settingsSectionsHeight (const std::vector<SettingsSection>& sections, const SettingsCardMetrics& metrics,
                              const SectionPlacement& placement, float rowHeight)
{
    float height = 0.0f;
    // The tallest column wins. Measuring top plus body leaves out the gap after a column's last
    // section: 172 + 100 gives 272, not 296.
    for (size_t s = 0; s < sections.size() && s < placement.top.size(); ++s)
        height = std::max (height, placement.top[s] + sectionBodyHeight (sections[s], metrics, rowHeight));

    return height;
}

float footnoteLineHeight (const SettingsCardMetrics& metrics, float font14Height)
{
    return std::ceil (font14Height * metrics.footnoteLineFactor);
}

float footerBandHeight (const SettingsCardMetrics& metrics, bool hasPrimary, bool hasTextAction, float lineHeight)
{
    // Both buttons with a gap of 8 need 34 + 34 + 8 = 76, which beats three footnote lines of 21,
    // or 63. The band keeps its full footnote height even while no tip shows, so the card does not
    // resize as tips come and go.
    const auto buttons = (hasPrimary ? kFooterButtonHeight : 0.0f) + (hasTextAction ? kFooterButtonHeight : 0.0f)
                       + (hasPrimary && hasTextAction ? metrics.footerButtonGap : 0.0f);
    return std::max (buttons, (float) metrics.footnoteMaxLines * lineHeight);
}

float footerCornerWidth (const SettingsCardMetrics& metrics, std::optional<float> primaryTextWidth,
                         std::optional<float> textActionWidth)
{
    // The two actions stand one above the other, so the wider label counts rather than the sum: 60
    // and 95 with a padding of 12 give 119. A result of 0 means that no corner is set aside.
    float w = 0.0f;
    if (primaryTextWidth.has_value())
        w = *primaryTextWidth;
    if (textActionWidth.has_value())
        w = std::max (w, *textActionWidth);

    return w > 0.0f ? w + 2.0f * metrics.cornerPadding : 0.0f;
}

juce::Point<float> settingsCardSize (const SettingsCardMetrics& metrics, const std::vector<float>& columnWidths,
                                     float sectionsHeight, float footerBand)
{
    float width = 2.0f * metrics.sidePadding;
    // The guard matters because size() is unsigned: an empty list minus one would wrap to a huge
    // number of gaps.
    if (! columnWidths.empty())
        width += (float) (columnWidths.size() - 1) * metrics.columnGap;
    for (auto w : columnWidths)
        width += w;

    const auto height = metrics.topPadding + metrics.titleHeight + metrics.titleGap + sectionsHeight
                      + metrics.footerGap + footerBand + metrics.bottomPadding;
    return { width, height };
}

SettingsCardFrame settingsCardFrame (const SettingsSpec& spec, const SettingsCardMetrics& metrics,
                                     const SettingsTextWidths& widths, float font14Height,
                                     std::optional<float> primaryTextWidth, std::optional<float> textActionWidth)
{
    SettingsCardFrame frame;
    frame.rowHeight = settingsRowHeight (spec.sections, metrics);
    frame.placement = placeSettingsSections (spec.sections, metrics, frame.rowHeight);

    // Filled in the flat order that settingsColumnWidths counts through; both loops must visit the
    // rows alike.
    std::vector<float> rowWidths;
    for (const auto& section : spec.sections)
        for (const auto& row : section.rows)
            rowWidths.push_back (settingsRowWidth (row, metrics, widths));

    frame.columnWidths = settingsColumnWidths (spec.sections, metrics, frame.placement, rowWidths);
    frame.hasPrimary = primaryTextWidth.has_value();
    frame.hasTextAction = textActionWidth.has_value();
    frame.lineHeight = footnoteLineHeight (metrics, font14Height);
    frame.footerBand = footerBandHeight (metrics, frame.hasPrimary, frame.hasTextAction, frame.lineHeight);
    frame.cornerWidth = footerCornerWidth (metrics, primaryTextWidth, textActionWidth);

    const auto size = settingsCardSize (metrics, frame.columnWidths,
                                        settingsSectionsHeight (spec.sections, metrics, frame.placement, frame.rowHeight),
                                        frame.footerBand);
    // Rounded only once the sums are complete, so rounding errors do not add up over columns and
    // rows.
    frame.size = { juce::roundToInt (size.x), juce::roundToInt (size.y) };
    return frame;
}

// With a side padding of 24, widths of 241 and 200 and a gap of 32, column 1 runs from 297 to 497.
// A column outside the list gets the minimum width. The card's paint uses this too, which keeps
// headings aligned with their rows.
juce::Range<float> settingsColumnSpan (const SettingsCardMetrics& metrics, const std::vector<float>& columnWidths,
                                       int column)
{
    float x = metrics.sidePadding;
    for (int c = 0; c < column && c < (int) columnWidths.size(); ++c)
        x += columnWidths[(size_t) c] + metrics.columnGap;

    const auto width = column >= 0 && column < (int) columnWidths.size() ? columnWidths[(size_t) column]
                                                                         : metrics.minColumnWidth;
    return juce::Range<float>::withStartAndLength (x, width);
}

SettingsCardGeometry placeSettingsCard (const std::vector<SettingsSection>& sections,
                                        const SettingsCardMetrics& metrics, const SettingsCardFrame& frame)
{
    SettingsCardGeometry g;
    const auto width = (float) frame.size.x;
    const auto height = (float) frame.size.y;

    // Placed from the right edge: in a card 562 wide it spans 528 to 552.
    g.close = roundedRect ({ width - 34.0f, 10.0f, 24.0f, 24.0f });
    g.title = { metrics.sidePadding, metrics.topPadding, width - 2.0f * metrics.sidePadding, metrics.titleHeight };

    const auto sectionsTop = metrics.topPadding + metrics.titleHeight + metrics.titleGap;
    for (size_t s = 0; s < sections.size(); ++s)
    {
        const auto column = s < frame.placement.column.size() ? frame.placement.column[s] : 0;
        const auto top = sectionsTop + (s < frame.placement.top.size() ? frame.placement.top[s] : 0.0f);
        const auto span = settingsColumnSpan (metrics, frame.columnWidths, column);
        const auto& section = sections[s];

        g.headings.push_back ({ span.getStart(), top, span.getLength(), metrics.headingHeight });

        const auto contentTop = top + metrics.headingHeight + metrics.headingGap;
        // Sections without content still add an empty rectangle, so that g.contents can be indexed
        // by section.
        g.contents.push_back (section.content != nullptr
                                  ? roundedRect ({ span.getStart(), contentTop, span.getLength(), section.contentHeight })
                                  : juce::Rectangle<int>());

        const auto rowsTop = contentTop + sectionContentHeight (section);
        for (size_t i = 0; i < section.rows.size(); ++i)
            g.rows.push_back (roundedRect ({ span.getStart(), rowsTop + (float) i * frame.rowHeight,
                                             span.getLength(), frame.rowHeight }));
    }

    const auto bandHeight = frame.footerBand;
    // Measured up from the bottom edge, so any difference between the frame's size and the
    // content's own height ends up above the footer.
    juce::Rectangle<float> band { metrics.sidePadding, height - metrics.bottomPadding - bandHeight,
                                  width - 2.0f * metrics.sidePadding, bandHeight };

    if (frame.cornerWidth > 0.0f)
    {
        // The corner is used up from the bottom: in a band from 400 to 476 with a gap of 8, the
        // text action takes 442 to 476 and the primary button 400 to 434. Alone, either one sits
        // at the bottom.
        auto corner = band.removeFromRight (std::min (frame.cornerWidth, band.getWidth()));
        if (frame.hasTextAction)
            g.textAction = roundedRect (corner.removeFromBottom (std::min (corner.getHeight(), kFooterButtonHeight)));

        if (frame.hasPrimary)
        {
            if (frame.hasTextAction)
                corner.removeFromBottom (std::min (corner.getHeight(), metrics.footerButtonGap));
            g.primary = roundedRect (corner.removeFromBottom (std::min (corner.getHeight(), kFooterButtonHeight)));
        }

        band.removeFromRight (std::min (band.getWidth(), metrics.footerItemGap));
    }

    if (metrics.accessoryWidth > 0.0f)
    {
        // Read before the strip is removed, because that moves the band's right edge. With a right
        // edge of 400 and a width of 120, the accessory spans 280 to 400.
        const auto right = band.getRight();
        const auto w = std::min (band.getWidth(), metrics.accessoryWidth);
        band.removeFromRight (w);
        const auto h = std::min (bandHeight, kFooterButtonHeight);
        g.accessory = juce::Rectangle<float> { right - w, band.getBottom() - h, w, h };
        band.removeFromRight (std::min (band.getWidth(), metrics.footerItemGap));
    }

    // What remains is the footnote's, cut from the top to the height of its maximum lines: a band
    // of 76 with three lines of 21 loses 13. Text is drawn from the top of this area, so a
    // one-line tip starts where a three-line tip does.
    g.footnote = band.withTrimmedTop (band.getHeight()
                                      - std::min (bandHeight, (float) metrics.footnoteMaxLines * frame.lineHeight));
    return g;
}

} // namespace norvek::detail
