/*
 * Loads named values from an XML file into memory and writes them back whole once they have
 * changed. A change marks the set as unwritten and, depending on the delay, starts a timer or
 * saves at once; the timer and outside callers all end in saveIfNeeded, which builds the bytes and
 * replaces the file. The unwritten mark is cleared only by a successful write, under the lock that
 * guards the values.
 */
#include "StandaloneSettingsFile.h"

#include "FileReplace.h"

namespace norvek
{

StandaloneSettingsFile::StandaloneSettingsFile (const juce::File& fileToUse, int delayMs, std::FILE* reportTo)
    : file (fileToUse), millisecondsBeforeSaving (delayMs), report (reportTo)
{
    // JUCE's own reader, so that every file it wrote loads as before; it
    // never writes with doNotSave.
    juce::PropertiesFile::Options options;
    options.doNotSave = true;
    juce::PropertiesFile loaded (file, options);
    // Filling the map directly bypasses propertyChanged, so loading neither marks the values as
    // unwritten nor schedules a save.
    getAllProperties() = loaded.getAllProperties();
}

StandaloneSettingsFile::~StandaloneSettingsFile()
{
    stopTimer();
}

bool StandaloneSettingsFile::saveIfNeeded()
{
    // Held until the write ends: a value set from another thread in between would otherwise be
    // marked as saved without being in the bytes.
    const juce::ScopedLock sl (getLock());
    stopTimer();

    if (! needsWriting)
        return true;

    // A failure here shows up as a failed write below, with its reason.
    file.getParentDirectory().createDirectory();

    const auto bytes = toFileBytes();
    const auto result = replaceFileContents (file, bytes.getData(), bytes.getSize());

    if (result.failed())
    {
        reportFailure (result.getErrorMessage());
        return false;
    }

    needsWriting = false;
    failureReported = false;
    return true;
}

bool StandaloneSettingsFile::saveIfNeededWithin()
{
    // 50 tries, 20 ms apart, make about 1000 ms.
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        const juce::ScopedTryLock tryLock (getLock());

        // The lock is re-entrant, so saveIfNeeded can take it again on this thread.
        if (tryLock.isLocked())
            return saveIfNeeded();

        juce::Thread::sleep (20);
    }

    reportFailure ("its values stayed locked");
    return false;
}

bool StandaloneSettingsFile::needsToBeSaved() const
{
    const juce::ScopedLock sl (getLock());
    return needsWriting;
}

juce::MemoryBlock StandaloneSettingsFile::toFileBytes()
{
    // As juce::PropertiesFile::saveAsXml builds it.
    juce::XmlElement doc ("PROPERTIES");

    {
        const juce::ScopedLock sl (getLock());
        const auto& values = getAllProperties();

        for (int i = 0; i < values.size(); ++i)
        {
            auto* e = doc.createNewChildElement ("VALUE");
            e->setAttribute ("name", values.getAllKeys()[i]);

            // A value that parses as XML is nested as a child element; plain text such as 0.5 goes
            // into the val attribute.
            if (auto child = juce::parseXML (values.getAllValues()[i]))
                e->addChildElement (child.release());
            else
                e->setAttribute ("val", values.getAllValues()[i]);
        }
    }

    juce::MemoryOutputStream out;
    doc.writeTo (out, {});
    return out.getMemoryBlock();
}

void StandaloneSettingsFile::propertyChanged()
{
    needsWriting = true;

    // Each change restarts the countdown: with a delay of 2000, changes at 0 and 1500 ms give one
    // save at about 3500 ms. A negative delay leaves saving to explicit calls.
    if (millisecondsBeforeSaving > 0)
        startTimer (millisecondsBeforeSaving);
    else if (millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void StandaloneSettingsFile::timerCallback()
{
    saveIfNeeded();
}

void StandaloneSettingsFile::reportFailure (const juce::String& reason)
{
    // The exchange lets just one of two threads failing together print.
    if (report == nullptr || failureReported.exchange (true))
        return;

    std::fprintf (report, "norvek: could not save the settings file %s (%s)\n", file.getFullPathName().toRawUTF8(),
                  reason.toRawUTF8());
    std::fflush (report);
}

} // namespace norvek
