#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Where the standalone application keeps its settings file ("audioSetup",
// "shouldMuteInput", "filterState") and the move of a file left at the old
// location.
namespace norvek
{
namespace appData
{

// "Norvek/" followed by the product name made legal as a file name.
// Any thread.
juce::String settingsFolder (const juce::String& productName);

} // namespace appData

namespace standaloneSettings
{

// The settings file's options: named after the application with the suffix
// ".settings", in the product folder ~/.config/Norvek/<product> (built from
// $HOME). Any thread.
juce::PropertiesFile::Options options (const juce::String& applicationName);

// The same options without the folder: JUCE's own default place on this
// platform, ~/.<application>/<application>.settings.
juce::PropertiesFile::Options legacyOptions (const juce::String& applicationName);

enum class LegacyMove
{
    nothingToMove, // no legacy file
    targetExists,  // both stay; the legacy file is never read
    moved,         // the target holds the legacy file's bytes; the legacy file is gone
    failed         // unreadable legacy file or unwritable target: the legacy file stays, no target
};

// Moves the legacy file to target when the legacy file exists and target does
// not. The bytes go to a temporary file beside target, are flushed to disk and
// read back, and only then take target's name (never replacing a file that
// appeared meanwhile); the legacy file is deleted only after that.
// Message thread, before the settings are opened.
LegacyMove moveLegacyFile (const juce::File& legacy, const juce::File& target);

} // namespace standaloneSettings
} // namespace norvek
