/*
 * Checks the plan behind the settings card as plain functions: which rows a context shows, the
 * text and kind of each row, the note naming choices, and the arithmetic of the default window
 * width. Nothing here needs an editor, a config file or a running JUCE GUI, since inputs are
 * passed in as small structs and results compared directly. The dialog tests meet the same labels
 * and width rules again through the card's callbacks.
 */
#include "TunerSettingsPlan.h"

#include <gtest/gtest.h>

namespace norvek::tuner::settings
{
namespace
{

// Keeps the nesting of sections, so a row that moves to the other column fails the comparison just
// as a missing or reordered one does.
std::vector<std::vector<juce::String>> labels (Context context)
{
    std::vector<std::vector<juce::String>> out;
    for (const auto& section : sections (context))
    {
        out.emplace_back();
        for (auto row : section)
            out.back().push_back (text (row).label);
    }
    return out;
}

TEST (TunerSettingsPlan, RowsAndFooterInAHostAndInTheStandaloneApplication)
{
    using Labels = std::vector<std::vector<juce::String>>;
    struct Case
    {
        const char* where;
        Context context;
        Labels rows;
        bool audioSettings;
    };
    const Labels host { { "Mute On Open", "Blink When In Tune", "Note Display" }, { "Remember Settings", "Window Size" } };
    const Labels standalone { { "Blink When In Tune", "Note Display" }, { "Remember Settings", "Window Size" } };

    // The context holds the standalone flag, then whether audio settings can be opened. Audio
    // settings need both, so { false, true } and { true, false } each expect none.
    for (const auto& c : { Case { "host", { false, false }, host, false },
                           Case { "host, an opener installed anyway", { false, true }, host, false },
                           Case { "standalone", { true, true }, standalone, true },
                           Case { "standalone without its audio card", { true, false }, standalone, false } })
    {
        EXPECT_EQ (labels (c.context), c.rows) << c.where;
        EXPECT_EQ (hasAudioSettings (c.context), c.audioSettings) << c.where;
    }
}

TEST (TunerSettingsPlan, EveryRowHasItsTipKeyAndKind)
{
    struct Case
    {
        RowId row;
        const char* tip;
        RowKind kind;
    };
    for (const auto& c : { Case { RowId::muteOnOpen, "settings.muteOnOpen", RowKind::toggle },
                           Case { RowId::blink, "settings.blink", RowKind::toggle },
                           Case { RowId::noteDisplay, "settings.noteDisplay", RowKind::choice },
                           Case { RowId::rememberSettings, "settings.rememberSettings", RowKind::toggle },
                           Case { RowId::windowSize, "settings.windowSize", RowKind::value } })
    {
        // Compares characters; EXPECT_EQ on two const char* would compare addresses.
        EXPECT_STREQ (text (c.row).tip, c.tip);
        EXPECT_EQ (text (c.row).kind, c.kind) << c.tip;
    }
}

TEST (TunerSettingsPlan, NoteDisplayChoicesCarryTheMusicalSigns)
{
    const auto choices = noteDisplayChoices();
    ASSERT_EQ (choices.size(), 2);
    EXPECT_EQ (choices[0], juce::String (juce::CharPointer_UTF8 ("Sharp (\xe2\x99\xaf)")));
    EXPECT_EQ (choices[1], juce::String (juce::CharPointer_UTF8 ("Flat (\xe2\x99\xad)")));
    // Tests the decoded character: the bytes e2 99 af become U+266F only when read as UTF-8.
    EXPECT_TRUE (choices[0].containsChar ((juce::juce_wchar) 0x266f));
    EXPECT_TRUE (choices[1].containsChar ((juce::juce_wchar) 0x266d));
}

TEST (TunerSettingsPlan, WindowSizeText)
{
    // The space after \x97 also ends the escape, which would otherwise swallow the hex digits of
    // the height.
    EXPECT_EQ (windowSizeText (1215, 392), juce::String (juce::CharPointer_UTF8 ("1215 \xc3\x97 392")));
    EXPECT_EQ (windowSizeText (1500, 484), juce::String (juce::CharPointer_UTF8 ("1500 \xc3\x97 484")));
}

TEST (TunerSettingsPlan, WindowSizeDefaultAndMakeDefault)
{
    struct Case
    {
        const char* what;
        WindowWidths widths;
        bool isDefault;
        int stored;
    };
    // Widths are the stored, the current and the built-in one. A stored width above zero is the
    // default to match, otherwise the built-in one is: { 1500, 1215, 1215 } is not at its default
    // although 1215 is built in, while { -3, 1215, 1215 } is. The width to store is the current
    // one in each case, even when that is still 0.
    for (const auto& c : { Case { "nothing stored, at the default", { 0, 1215, 1215 }, true, 1215 },
                           Case { "nothing stored, resized", { 0, 1500, 1215 }, false, 1500 },
                           Case { "stored width negative counts as none", { -3, 1215, 1215 }, true, 1215 },
                           Case { "stored and at it", { 1500, 1500, 1215 }, true, 1500 },
                           Case { "stored, now elsewhere", { 1500, 1215, 1215 }, false, 1215 },
                           Case { "no width noted yet", { 0, 0, 1215 }, false, 0 } })
    {
        EXPECT_EQ (windowSizeIsDefault (c.widths), c.isDefault) << c.what;
        EXPECT_EQ (widthToStore (c.widths), c.stored) << c.what;
    }
}

} // namespace
} // namespace norvek::tuner::settings
