#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdio>

namespace norvek
{

// The standalone application's settings, kept in one file in the XML form of
// JUCE's properties file (so that files JUCE wrote still load, and JUCE could
// read ours). JUCE's own writer ignores short writes: on a nearly full disk
// it could leave the file cut short, which the next start refuses, losing
// every setting. This one writes through replaceFileContents: the file holds
// either the old or the new values, whole.
//
// As JUCE's does, it saves millisecondsBeforeSaving after a change (on the
// message thread) and leaves the values in memory when a save fails, for the
// next save to try again. A failed save is said on report, naming the file,
// once until a save succeeds: a lasting failure is not repeated at every
// change. Nothing is saved on destruction: the owner saves and learns the
// outcome (saveIfNeeded).
//
// The values may be read and set on any thread (PropertySet's lock); create,
// destroy and save on the message thread, except saveIfNeededWithin.
class StandaloneSettingsFile : public juce::PropertySet, private juce::Timer
{
public:
    // Loads file as juce::PropertiesFile does; a missing file holds no values.
    StandaloneSettingsFile (const juce::File& file, int millisecondsBeforeSaving, std::FILE* report = stderr);
    ~StandaloneSettingsFile() override;

    const juce::File& getFile() const noexcept { return file; }

    // Writes the values when they changed since the last save that
    // succeeded. Returns whether nothing is left unwritten.
    bool saveIfNeeded();

    // saveIfNeeded from a thread that must not wait for the message thread
    // (which may be stuck holding the values' lock): gives up, and says so,
    // when the lock stays taken for about a second. Any thread.
    bool saveIfNeededWithin();

    // Whether changes are waiting to be written (after a failed save too).
    bool needsToBeSaved() const;

protected:
    void propertyChanged() override;

private:
    void timerCallback() override;
    void reportFailure (const juce::String& reason);

    // The file's bytes for these values, as juce::PropertiesFile writes them.
    juce::MemoryBlock toFileBytes();

    const juce::File file;
    const int millisecondsBeforeSaving;
    std::FILE* const report;
    bool needsWriting = false;
    // Also set by saveIfNeededWithin without the lock.
    std::atomic<bool> failureReported { false };

    JUCE_DECLARE_NON_COPYABLE (StandaloneSettingsFile)
};

} // namespace norvek
