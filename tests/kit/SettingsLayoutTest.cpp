/*
 * Checks the arithmetic of the settings card's layout with plain numbers, opening no window. Small
 * builders make rows, sections and actions; frameOf() turns a spec and one of two metric sets into
 * a frame with the card size, column widths, section placement and footer measures.
 * placeSettingsCard() then takes sections, metrics and that frame and gives the rectangles, so a
 * test that looks at positions needs the frame first. Text widths come from a fake that counts
 * characters, which lets the expected values be written as sums of metrics. The tests share no
 * state, since each builds its own spec.
 */
#include "SettingsLayout.h"

#include <gtest/gtest.h>

namespace norvek::detail
{
namespace
{

// The tuner's settings card.
SettingsCardMetrics tunerMetrics()
{
    // The values are positional: a field added or moved in SettingsCardMetrics shifts the ones
    // after it. The tests below lean on 228 as least column width, 30 between columns, 26 at the
    // sides, rows 36 high or 44 with a link, two footnote lines and a label cap of 360.
    return { 228, 30, 14, 26, 14, 14, 30, 6, 0, 0, 0.1f, 36, 44, 32, 17, 2, 9, 10, 1.4f, 2, 22, 16, 4, 18, 0, 360, 0, false };
}

// The audio settings card (with its input meter).
SettingsCardMetrics audioMetrics()
{
    // Differs from the tuner's set where the tests need it: columns at least 150 wide, 22 at the
    // sides, 18 + 2 for a heading, rows 40 high, one footnote line, an accessory 200 wide and
    // choices capped at 170. With this set columns get widths of their own and labels stand above
    // choices.
    return { 150, 22, 14, 22, 14, 14, 30, 6, 18, 2, 0.1f, 40, 40, 32, 17, 2, 9, 10, 1.4f, 1, 22, 16, 4, 18, 200, 360, 170, true };
}

// Every character as wide as the font size times 0.5: easy arithmetic.
SettingsTextWidths fakeWidths()
{
    // The factors stand for font sizes 15, 13 and 14. They differ on purpose to the sums: a layout
    // that measured a text with the wrong function would miss the expected width.
    SettingsTextWidths w;
    w.label = [] (const juce::String& t) { return 7.5f * (float) t.length(); };
    w.caption = [] (const juce::String& t) { return 6.5f * (float) t.length(); };
    w.value = [] (const juce::String& t) { return 7.0f * (float) t.length(); };
    // Copies the function just assigned, so this has to stay below the line that sets w.value.
    w.choice = w.value;
    return w;
}

// With the metrics' line factor of 1.4 this gives 19.6, which the frame reports as a line height
// of 20.
constexpr float kFont14Height = 14.0f;

SettingsSwitch toggle (const juce::String& label)
{
    SettingsSwitch s;
    s.label = label;
    // Does nothing when called; that it is set is what makes the row count as a switch and adds 32
    // to its width.
    s.setOn = [] (bool) {};
    return s;
}

SettingsSwitch valueRow (const juce::String& label, const juce::String& text)
{
    SettingsSwitch s;
    s.label = label;
    // Captures its own copy of the text, because the row outlives the argument. An empty text
    // leaves a row as wide as its label and gap.
    s.value = [text] { return text; };
    return s;
}

SettingsSwitch choiceRow (const juce::String& label, juce::StringArray choices)
{
    SettingsSwitch s;
    s.label = label;
    s.choices = std::move (choices);
    s.selected = [] { return 0; };
    s.select = [] (int) {};
    return s;
}

SettingsSection section (std::vector<SettingsSwitch> rows, bool stacked = false)
{
    SettingsSection s;
    s.rows = std::move (rows);
    s.stacked = stacked;
    return s;
}

SettingsAction action (const juce::String& label)
{
    SettingsAction a;
    a.label = label;
    return a;
}

SettingsCardFrame frameOf (const SettingsSpec& spec, const SettingsCardMetrics& m)
{
    const auto w = fakeWidths();
    // An action the spec lacks stays nullopt rather than 0. With both absent the footer has no
    // corner and cornerWidth is 0.
    std::optional<float> primary, text;
    if (spec.primary.has_value())
        primary = w.label (spec.primary->label);
    // The text action is measured in the value font and the primary one in the label font, so 14
    // characters give 98 here but 105 there.
    if (spec.textAction.has_value())
        text = w.value (spec.textAction->label);
    return settingsCardFrame (spec, m, w, kFont14Height, primary, text);
}

SettingsSpec threeToggles()
{
    SettingsSpec spec;
    spec.title = "Settings";
    // The longest row needs 32 + 12 x 7.5 + 14 = 136, well under 228, so the minimum column width
    // decides the card's width.
    spec.sections.push_back (section ({ toggle ("Mute On Open"), toggle ("Blink"), toggle ("Remember") }));
    return spec;
}

TEST (SettingsLayoutTest, TunerCardSizes)
{
    const auto m = tunerMetrics();

    // Three short toggles, no actions: 26 + 228 + 26 wide; 14 + 30 + 6 + 3 x 36 + 10 + 2 x 20 + 14 high.
    auto spec = threeToggles();
    auto frame = frameOf (spec, m);
    EXPECT_EQ (frame.size, juce::Point<int> (280, 222));
    EXPECT_EQ (frame.rowHeight, 36.0f);
    EXPECT_EQ (frame.lineHeight, 20.0f);
    EXPECT_EQ (frame.footerBand, 40.0f);

    // One link anywhere makes every row 44 high.
    auto linked = spec;
    // The link sits on the middle row only, yet the card grows by 3 x 8, from 222 to 246.
    linked.sections[0].rows[1].makeDefault = [] {};
    frame = frameOf (linked, m);
    EXPECT_EQ (frame.size, juce::Point<int> (280, 246));
    EXPECT_EQ (frame.rowHeight, 44.0f);

    // A custom action link counts the same.
    linked = spec;
    // The copy is taken afresh from spec, so no makeDefault is left over and the action alone has
    // to raise the rows.
    linked.sections[0].rows[2].action = [] {};
    EXPECT_EQ (frameOf (linked, m).rowHeight, 44.0f);

    // Both footer actions: 34 + 4 + 34 outgrows the two footnote lines.
    auto both = spec;
    both.primary = action ("Audio Settings...");
    both.textAction = action ("Reset Defaults");
    frame = frameOf (both, m);
    EXPECT_EQ (frame.footerBand, 72.0f);
    EXPECT_EQ (frame.size.y, 222 - 40 + 72);

    // One action alone stays under the footnote's two lines.
    auto one = spec;
    // A single button is 34 high and the footnote needs 2 x 20 = 40; the band takes the larger of
    // the two.
    one.textAction = action ("Reset Defaults");
    EXPECT_EQ (frameOf (one, m).footerBand, 40.0f);
}

TEST (SettingsLayoutTest, StackedSectionSitsBelowInTheSameColumn)
{
    const auto m = tunerMetrics();
    SettingsSpec spec;
    spec.sections.push_back (section ({ toggle ("A"), toggle ("B") }));
    // Stacked, so C joins the column of A and B. D, which is not stacked, opens the next column.
    spec.sections.push_back (section ({ toggle ("C") }, true));
    spec.sections.push_back (section ({ toggle ("D") }));

    const auto frame = frameOf (spec, m);
    EXPECT_EQ (frame.placement.column, (std::vector<int> { 0, 0, 1 }));
    // Tops count from the start of the rows area, not from the card's edge: C begins at 72 + 18 =
    // 90, D at 0 again.
    EXPECT_EQ (frame.placement.top, (std::vector<float> { 0.0f, 2 * 36.0f + 18.0f, 0.0f }));
    ASSERT_EQ (frame.columnWidths.size(), 2u);

    const auto g = placeSettingsCard (spec.sections, m, frame);
    // Rows come as one flat list in section order, so index 2 is C and index 3 is D. The assertion
    // stops the test before a short list is indexed.
    ASSERT_EQ (g.rows.size(), 4u);
    EXPECT_EQ (g.rows[2].getX(), g.rows[0].getX());
    EXPECT_EQ (g.rows[2].getY(), g.rows[1].getBottom() + 18);
    EXPECT_EQ (g.rows[3].getX(), 26 + 228 + 30);
    EXPECT_EQ (g.rows[3].getY(), g.rows[0].getY());

    // The taller column sets the height; the gap below the last section does not count.
    EXPECT_EQ (frame.size.y, 14 + 30 + 6 + (2 * 36 + 18 + 36) + 10 + 40 + 14);
    EXPECT_EQ (frame.size.x, 26 + 228 + 30 + 228 + 26);
}

TEST (SettingsLayoutTest, FirstSectionStartsAColumnEvenWhenStacked)
{
    SettingsSpec spec;
    spec.sections.push_back (section ({ toggle ("A") }, true));
    spec.sections.push_back (section ({ toggle ("B") }, true));
    // Called directly with a row height, without a frame: placement depends on sections, metrics
    // and that height. The first section has no column to join, so its stacked flag changes
    // nothing.
    const auto p = placeSettingsSections (spec.sections, tunerMetrics(), 36.0f);
    EXPECT_EQ (p.column, (std::vector<int> { 0, 0 }));
    EXPECT_EQ (p.top, (std::vector<float> { 0.0f, 36.0f + 18.0f }));
}

TEST (SettingsLayoutTest, NoSectionsIsOneEmptyColumn)
{
    SettingsSpec spec;
    const auto frame = frameOf (spec, tunerMetrics());
    // Even without sections there is one column at the minimum width, which keeps title and footer
    // their room: 280 x 114.
    EXPECT_EQ (frame.columnWidths, (std::vector<float> { 228.0f }));
    EXPECT_EQ (frame.size, juce::Point<int> (280, 14 + 30 + 6 + 0 + 10 + 40 + 14));
}

TEST (SettingsLayoutTest, RowWidths)
{
    const auto w = fakeWidths();
    auto m = tunerMetrics();

    struct Case
    {
        const char* name;
        SettingsSwitch row;
        float width;
    };

    // The label alone would take 750, far over the cap of 360.
    auto trimmed = valueRow (juce::String::repeatedString ("x", 100), "");
    trimmed.middleTrimLabel = true;
    auto choiceAndToggle = choiceRow ("Note Display", { "Sharp", "Flat" });
    // Gives the row both kinds of callback. The choices win, so the expected width has the
    // chevron's 9 + 6 and no 32 for a switch.
    choiceAndToggle.setOn = [] (bool) {};

    const Case cases[] = {
        { "toggle: switch, label, gap", toggle ("Blink"), 32 + 5 * 7.5f + 14 },
        { "value: its text in font 14", valueRow ("Window Size", "1215 x 392"), 10 * 7.0f + 11 * 7.5f + 14 },
        { "label alone", valueRow ("Label", {}), 5 * 7.5f + 14 },
        { "choice: chevron, 6, widest choice", choiceRow ("Note Display", { "Sharp", "Flat" }), 9 + 6 + 5 * 7.0f + 12 * 7.5f + 14 },
        { "a choice row ignores its toggle", choiceAndToggle, 9 + 6 + 5 * 7.0f + 12 * 7.5f + 14 },
        { "middle-trimmed label is capped", trimmed, 0 + 360 + 14 },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (settingsRowWidth (c.row, m, w), c.width) << c.name;

    // Capped choices and labels above values (the audio card).
    m = audioMetrics();
    // 40 characters need 280 and are cut to 170, so the value line is 185 against 39 for the
    // label. As the two lie one above the other, the wider one counts and no gap is added.
    const auto longChoice = choiceRow ("Output", { juce::String::repeatedString ("y", 40), "Short" });
    EXPECT_FLOAT_EQ (settingsRowWidth (longChoice, m, w), std::max (9.0f + 6 + 170, 6 * 6.5f));
    const auto longLabel = choiceRow (juce::String::repeatedString ("z", 40), { "Short" });
    // Here the label wins, 260 against 9 + 6 + 35 = 50; the 360 cap is not reached.
    EXPECT_FLOAT_EQ (settingsRowWidth (longLabel, m, w), 40 * 6.5f);
}

TEST (SettingsLayoutTest, UniformAndPerColumnWidths)
{
    SettingsSpec spec;
    spec.sections.push_back (section ({ toggle ("Short") }));
    spec.sections.push_back (section ({ toggle (juce::String::repeatedString ("w", 30)) })); // 32 + 225 + 14 = 271
    // The width counts in the per-column case although no content is set, unlike a content height,
    // which needs its content.
    spec.sections.back().contentWidth = 330;

    // Uniform: every column as wide as the widest row of the card; content widths don't count.
    auto frame = frameOf (spec, tunerMetrics());
    EXPECT_EQ (frame.columnWidths, (std::vector<float> { 271.0f, 271.0f }));

    // Per column: each column its own rows, its sections' content widths and the minimum.
    frame = frameOf (spec, audioMetrics());
    EXPECT_EQ (frame.columnWidths, (std::vector<float> { 150.0f, 330.0f }));

    // Widths round up to whole points.
    SettingsSpec odd;
    odd.sections.push_back (section ({ valueRow (juce::String::repeatedString ("v", 31), "") })); // 232.5 + 14
    EXPECT_EQ (frameOf (odd, tunerMetrics()).columnWidths, (std::vector<float> { 247.0f }));
}

TEST (SettingsLayoutTest, ContentSitsBetweenHeadingAndRows)
{
    const auto m = audioMetrics();
    SettingsSpec spec;
    auto s = section ({ toggle ("Left"), toggle ("Right") });
    s.title = "Channels";
    s.content = [] { return std::make_unique<juce::Component>(); };
    s.contentHeight = 120;
    s.contentWidth = 330;
    spec.sections.push_back (s);

    auto noContent = s;
    // The copy keeps contentHeight at 120, so only the missing factory can account for its rows
    // starting at 70 instead of 190.
    noContent.content = nullptr; // its height no longer counts
    spec.sections.push_back (noContent);

    const auto frame = frameOf (spec, m);
    const auto g = placeSettingsCard (spec.sections, m, frame);
    const int top = 14 + 30 + 6;

    EXPECT_EQ (g.headings[0], juce::Rectangle<float> (22, (float) top, 330, 18));
    EXPECT_EQ (g.contents[0], juce::Rectangle<int> (22, top + 18 + 2, 330, 120));
    EXPECT_EQ (g.rows[0], juce::Rectangle<int> (22, top + 18 + 2 + 120, 330, 40));
    EXPECT_EQ (g.rows[1].getY(), top + 18 + 2 + 120 + 40);
    // A section without content still has its entry, an empty rectangle, so contents can be
    // indexed by section.
    EXPECT_TRUE (g.contents[1].isEmpty());
    EXPECT_EQ (g.rows[2].getY(), top + 18 + 2);
}

TEST (SettingsLayoutTest, FooterCorner)
{
    const auto m = tunerMetrics();
    auto spec = threeToggles();
    spec.primary = action ("Audio Settings...");
    spec.textAction = action ("Reset Defaults");
    const auto frame = frameOf (spec, m);

    // The widest footer label plus 22 on both sides.
    const auto widest = std::max (17 * 7.5f, 14 * 7.0f);
    // 17 x 7.5 = 127.5 beats 14 x 7 = 98, which makes the corner 171.5 wide.
    EXPECT_FLOAT_EQ (frame.cornerWidth, widest + 44);

    const auto g = placeSettingsCard (spec.sections, m, frame);
    const auto bandBottom = frame.size.y - 14;
    // 280 - 26 - 171.5 is 82.5. roundToInt sends halves to the even neighbour, so x is 82 and the
    // width 172, and the right edge still lands on 254. The expected rectangles must round x and
    // width separately, as here.
    const auto cornerX = juce::roundToInt (280 - 26 - frame.cornerWidth);

    // The text action at the bottom right, the primary button above it, both as wide as the corner.
    EXPECT_EQ (g.textAction, juce::Rectangle<int> (cornerX, bandBottom - 34, juce::roundToInt (frame.cornerWidth), 34));
    EXPECT_EQ (g.primary, juce::Rectangle<int> (cornerX, bandBottom - 34 - 4 - 34, juce::roundToInt (frame.cornerWidth), 34));

    // The footnote: left of the corner and its gap, bottom-aligned, two lines high.
    EXPECT_FLOAT_EQ (g.footnote.getX(), 26);
    // Stays unrounded at 66.5, which leaves the footnote 40.5 wide.
    EXPECT_FLOAT_EQ (g.footnote.getRight(), 280 - 26 - frame.cornerWidth - 16);
    EXPECT_FLOAT_EQ (g.footnote.getBottom(), (float) bandBottom);
    EXPECT_FLOAT_EQ (g.footnote.getHeight(), 40);
    EXPECT_FALSE (g.accessory.has_value());

    // Without actions the footnote takes the band's width.
    const auto plain = frameOf (threeToggles(), m);
    // No sections are passed although the frame was made for three rows: the footer's rectangles
    // come from the frame and the metrics alone.
    const auto gp = placeSettingsCard ({}, m, plain);
    EXPECT_EQ (plain.cornerWidth, 0.0f);
    EXPECT_TRUE (gp.primary.isEmpty());
    EXPECT_FLOAT_EQ (gp.footnote.getWidth(), 280 - 52);
}

TEST (SettingsLayoutTest, AccessoryBetweenFootnoteAndCorner)
{
    const auto m = audioMetrics();
    SettingsSpec spec;
    spec.sections.push_back (section ({ choiceRow ("Output", { "Built-in" }) }));
    // Widens the column to 500 and the card to 544, enough for the whole row: footnote to 216,
    // accessory 232 to 432, corner from 448.
    spec.sections.back().contentWidth = 500;
    spec.primary = action ("Test");
    const auto frame = frameOf (spec, m);

    // One footnote line (20) under one 34-point button: the band is 34.
    EXPECT_EQ (frame.footerBand, 34.0f);

    const auto g = placeSettingsCard (spec.sections, m, frame);
    ASSERT_TRUE (g.accessory.has_value());
    const auto cornerLeft = (float) frame.size.x - 22 - frame.cornerWidth;
    EXPECT_FLOAT_EQ (g.accessory->getRight(), cornerLeft - 16);
    EXPECT_FLOAT_EQ (g.accessory->getWidth(), 200);
    EXPECT_FLOAT_EQ (g.accessory->getHeight(), 34);
    EXPECT_FLOAT_EQ (g.accessory->getBottom(), (float) frame.size.y - 14);
    EXPECT_FLOAT_EQ (g.footnote.getRight(), g.accessory->getX() - 16);
    EXPECT_FLOAT_EQ (g.footnote.getHeight(), 20);

    // In a card too narrow for it the accessory takes what is left, never a negative width.
    spec.sections.back().contentWidth = 0;
    // The frame is computed again for the changed spec. The column falls back to 150; the 74-wide
    // corner and its gap of 16 leave 60 of the 200 wanted, and nothing for the footnote, whose
    // width must then stop at 0.
    const auto narrow = placeSettingsCard (spec.sections, m, frameOf (spec, m));
    EXPECT_GE (narrow.accessory->getWidth(), 0.0f);
    EXPECT_GE (narrow.footnote.getWidth(), 0.0f);
}

TEST (SettingsLayoutTest, CloseGlyphAndTitle)
{
    const auto m = tunerMetrics();
    const auto frame = frameOf (threeToggles(), m);
    const auto g = placeSettingsCard (threeToggles().sections, m, frame);
    // The 24-point square ends 10 from the card's right edge, the same distance as from the top,
    // independent of the 26-point side margin.
    EXPECT_EQ (g.close, juce::Rectangle<int> (280 - 34, 10, 24, 24));
    EXPECT_EQ (g.title, juce::Rectangle<float> (26, 14, 228, 30));
    EXPECT_EQ (g.rows[0], juce::Rectangle<int> (26, 50, 228, 36));
}

} // namespace
} // namespace norvek::detail
