#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdio>

// Where the standalone application keeps its settings file ("audioSetup",
// "shouldMuteInput", "filterState") and the move of a file left at the old
// location.
namespace norvek
{
namespace standaloneSettings
{

// The settings file's options: named after the application with the suffix
// ".settings", in the product folder ~/.config/Norvek/<product> (built from
// $HOME). Any thread.
juce::PropertiesFile::Options options (const juce::String& applicationName);

// The same options without the folder: JUCE's own default place on this
// platform, ~/.<application>/<application>.settings.
juce::PropertiesFile::Options legacyOptions (const juce::String& applicationName);

// Whether a settings file's bytes may be handed to JUCE's properties file,
// which parses it unguarded: well-formed XML under the size and element
// limits, with no document type or entity declaration, whose root is
// PROPERTIES, whose "audioSetup" value passes the same guard (the device
// manager parses it again later) and whose every "filterState" value is a
// block of at most a session's size in the Base64 form JUCE writes (JUCE
// allocates the size that text names). An empty file holds nothing to lose
// and is accepted.
struct Verdict
{
    bool accepted = false;
    juce::String reason; // why it was refused; empty when accepted
};

// Any thread.
Verdict checkSettings (const juce::MemoryBlock& bytes);

// Any thread. A missing file is accepted; a FIFO, device or folder is not.
Verdict checkSettingsFile (const juce::File& file);

// Renames a refused file to "<name>.refused" beside it (or the first free
// "<name>N.refused"), never replacing another file. Returns the new name,
// or juce::File() when it could not be renamed. Message thread.
juce::File keepRefused (const juce::File& file);

// Checks the settings file before JUCE opens it. A refused file is renamed
// aside with keepRefused and one line on report says so. Returns whether the
// settings may be opened: false only when a refused file could not be moved
// aside, so that it is neither parsed nor overwritten. Message thread,
// before the settings are opened.
bool admitSettingsFile (const juce::File& file, std::FILE* report = stderr);

enum class LegacyMove
{
    nothingToMove, // no legacy file
    targetExists,  // both stay; the legacy file is never read
    moved,         // the target holds the legacy file's bytes; the legacy file is gone
    failed,        // unreadable legacy file or unwritable target: the legacy file stays, no target
    refused        // not a regular file, too large, or refused by checkSettings: left where it is
};

// Moves the legacy file to target when the legacy file exists and target does
// not. Only a regular file whose bytes checkSettings accepts is moved;
// anything else is not even opened for reading when it is not a regular
// file. Target is written as createFileWithContents writes (never replacing a
// file that appeared meanwhile); the legacy file is deleted only after that.
// reason, when given, receives why a file was refused.
// Message thread, before the settings are opened.
LegacyMove moveLegacyFile (const juce::File& legacy, const juce::File& target, juce::String* reason = nullptr);

} // namespace standaloneSettings
} // namespace norvek
