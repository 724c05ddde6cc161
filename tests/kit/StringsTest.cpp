/*
 * Feeds CSV text to three layers and checks what comes out of each. parseCsv gives plain records
 * of fields, StringTable::fromCsv gives rows looked up by id and column name, and Strings::tooltip
 * gives the text for an id as a juce::String. A lookup that finds nothing yields an empty string
 * at both upper layers.
 */
#include "Strings.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

using Records = std::vector<std::vector<std::string>>;

TEST (ParseCsvTest, ReadsRecordsFieldsAndQuotes)
{
    struct Case
    {
        std::string text;
        Records expected;
        const char* what;
    };
    // A line end closes a record, so a final one adds no empty record, but a blank line in between
    // gives a record with one empty field. Quotes may open in mid-field, and one left open runs to
    // the end of the text, line feeds included. The byte order mark is a separate literal because
    // the a after it would be read as another hex digit.
    const Case cases[] = {
        { "a,b\nc,d\n", { { "a", "b" }, { "c", "d" } }, "LF" },
        { "\xEF\xBB\xBF" "a,b\r\nc,d\r\n", { { "a", "b" }, { "c", "d" } }, "BOM and CR LF" },
        { "a,b\rc,d", { { "a", "b" }, { "c", "d" } }, "CR, no final end" },
        { "id,\"one, two \"\"three\"\"\"\n", { { "id", "one, two \"three\"" } }, "quoted comma and doubled quote" },
        { "x\"a,b\"y,z\n", { { "xa,by", "z" } }, "a quote in the middle of a field" },
        { "\"multi\nline\",z\n", { { "multi\nline", "z" } }, "a line feed inside quotes" },
        { "a\n\nb\n", { { "a" }, { "" }, { "b" } }, "a blank line" },
        { "a,,\n", { { "a", "", "" } }, "empty fields" },
        { "\"open,b\nc", { { "open,b\nc" } }, "an unterminated quote" },
        { "", {}, "empty text" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (detail::parseCsv (c.text), c.expected) << c.what;
}

TEST (StringTableTest, BuildsTheTableFromTheHeader)
{
    // Header names are trimmed and lower-cased, ids only trimmed. Records may have fewer fields
    // than the header.
    const std::string csv = "\xEF\xBB\xBF" " ID , Tooltip ,accessibility,,note\r\n"
                            "reference,Pitch of A4,Reference pitch,ignored,n\r\n"
                            "  mute  ,\"Silence, \"\"please\"\"\"\r\n"
                            "reference,second copy\r\n"
                            ",no id\r\n"
                            "Strobe,upper-case id\r\n"
                            "short\r\n";
    const auto table = detail::StringTable::fromCsv (csv);

    struct Case
    {
        const char* id;
        const char* column;
        const char* expected;
    };
    const Case cases[] = {
        { "reference", "tooltip", "Pitch of A4" },        // the first occurrence wins
        { "reference", "accessibility", "Reference pitch" },
        { "reference", "note", "n" },
        { "reference", "", "" },                           // an unnamed column is not stored
        { "mute", "tooltip", "Silence, \"please\"" },     // found by its trimmed id
        { " mute", "tooltip", "" },
        { "strobe", "tooltip", "" },                       // ids are case-sensitive
        { "Strobe", "tooltip", "upper-case id" },
        { "short", "tooltip", "" },                        // a short record
        { "unknown", "tooltip", "" },
        { "mute", "Tooltip", "" },                         // column names are lower-cased
    };
    for (const auto& c : cases)
        EXPECT_EQ (table.get (c.id, c.column), c.expected) << c.id << "/" << c.column;

    // The four are reference, mute, Strobe and short. The repeated reference and the record
    // without an id add no row, while short keeps one with no columns.
    EXPECT_EQ (table.rows.size(), 4u);
    EXPECT_EQ (table.rows.at ("short").size(), 0u);
}

TEST (StringTableTest, HeaderOfOneColumnOrEmptySecondNameGivesAnEmptyTable)
{
    EXPECT_TRUE (detail::StringTable::fromCsv ("id\nreference\n").rows.empty());
    // A blank second name empties the whole table, even though a third column is named.
    EXPECT_TRUE (detail::StringTable::fromCsv ("id, ,note\nreference,a,b\n").rows.empty());
    EXPECT_TRUE (detail::StringTable::fromCsv ("").rows.empty());
}

TEST (StringTableTest, TrimRemovesBlanksTabsAndLineEndsOnly)
{
    EXPECT_EQ (detail::trim (" \t\r\n a b \n\t"), "a b");
    // These bytes are a no-break space in UTF-8, which trim must leave alone.
    EXPECT_EQ (detail::trim ("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");
    EXPECT_EQ (detail::trim ("   "), "");
}

TEST (StringsTest, TooltipsReadAsUtf8)
{
    // juce::String takes a plain char literal as ASCII, so the sharp and flat signs need the
    // explicit UTF-8 pointer.
    const auto strings = Strings::fromCsv (juce::String (juce::CharPointer_UTF8 (
        "id,tooltip\nsettings.noteDisplay,Name notes with sharps (D\xe2\x99\xaf) or flats (E\xe2\x99\xad)\n")));
    EXPECT_EQ (strings.tooltip ("settings.noteDisplay"),
               juce::String (juce::CharPointer_UTF8 ("Name notes with sharps (D\xe2\x99\xaf) or flats (E\xe2\x99\xad)")));
    EXPECT_EQ (strings.tooltip ("cog"), "");
}

} // namespace
} // namespace norvek
