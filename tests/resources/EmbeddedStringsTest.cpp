/*
 * Builds a strings table from the embedded CSV bytes and looks up ids in it, comparing each result
 * with a tooltip written out by hand. The same table is then asked for two ids that must give
 * nothing. A change to the wording in the CSV needs the same change here.
 */
#include "Strings.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

// The kit's reader on the embedded table: every face and settings id gives its
// tooltip, exactly as written (the sharp and flat signs included).
TEST (EmbeddedStrings, TheKitReaderGivesEveryTooltip)
{
    const auto strings = norvek::Strings::fromCsv (
        juce::String::createStringFromData (BinaryData::strings_csv, BinaryData::strings_csvSize));

    // Some of these hold commas, response for example, so a match also shows that the reader does
    // not cut a field at a comma inside it.
    const std::pair<const char*, const char*> expected[] = {
        { "reference", "Pitch of A4 the tuner measures against" },
        { "response", "How quickly the readout follows the note: relaxed steadies a held note, fast tracks every move" },
        { "mute", "Silence the output while tuning. The tuner keeps listening" },
        { "strobe", "Strobe display: the band scrolls toward sharp or flat and stops when the note is in tune" },
        { "cog", "Tuner settings and the About panel" },
        { "settings.rememberSettings", "New tuners open with the Strobe, Response and Note Display you used last" },
        { "settings.blink", "The centre LED blinks twice when the note settles in tune" },
        { "settings.noteDisplay", "Name notes with sharps (D\xe2\x99\xaf) or flats (E\xe2\x99\xad)" },
        { "settings.muteOnOpen", "Silence the output whenever the tuner window opens" },
        { "settings.windowSize", "This tuner's size. Make default to open new tuners at it" },
        { "settings.makeDefault", "New tuners open at this size" },
        { "settings.resetDefaults", "Every setting back to how it shipped, for new tuners and this one" },
        { "settings.audio", "Audio device, inputs and outputs, sample rate and buffer size" },
    };

    for (const auto& [id, tooltip] : expected)
        EXPECT_EQ (strings.tooltip (id), juce::String (juce::CharPointer_UTF8 (tooltip))) << id;

    // "id" is the heading of the CSV's first column, so an empty answer shows that the header row
    // is not taken for an entry.
    EXPECT_TRUE (strings.tooltip ("id").isEmpty());
    EXPECT_TRUE (strings.tooltip ("unknown").isEmpty());
}
