#include "SettingsFile.h"

#include "AppDataDir.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace norvek
{
namespace appData
{

juce::String settingsFolder (const juce::String& productName)
{
    return "Norvek/" + juce::File::createLegalFileName (productName);
}

} // namespace appData

namespace standaloneSettings
{

juce::PropertiesFile::Options legacyOptions (const juce::String& applicationName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = {};
    return options;
}

juce::PropertiesFile::Options options (const juce::String& applicationName)
{
    auto result = legacyOptions (applicationName);

    // JUCE's default on this platform would put a folder name under ~/: the
    // product folder lives under ~/.config instead, so give its full path.
    const auto productDir = appDataDir::productDir (appDataDir::userAppSupport(), applicationName);
    result.folderName = productDir != juce::File() ? productDir.getFullPathName()
                                                   : appData::settingsFolder (applicationName);
    return result;
}

namespace
{

bool readWhole (const juce::File& file, juce::MemoryBlock& data)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    // Read to the end whatever the size claims, so that a read error shows
    // even in a file that reports no length.
    const auto expected = in.getTotalLength();
    data.reset();
    in.readIntoMemoryBlock (data);

    return in.getStatus().wasOk() && (expected <= 0 || (juce::int64) data.getSize() == expected);
}

// Gives temporary the name target without ever replacing a file of that name.
bool publishWithoutReplacing (const juce::File& temporary, const juce::File& target)
{
    if (::link (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return true;

    // A file system without hard links: rename, having checked just before.
    if (errno != EEXIST && ! target.exists())
        return std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;

    return false;
}

} // namespace

LegacyMove moveLegacyFile (const juce::File& legacy, const juce::File& target)
{
    if (! legacy.existsAsFile())
        return LegacyMove::nothingToMove;

    if (target.exists())
        return LegacyMove::targetExists;

    target.getParentDirectory().createDirectory();

    juce::MemoryBlock data;

    if (! readWhole (legacy, data))
        return LegacyMove::failed;

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return LegacyMove::failed;

        if (data.getSize() > 0)
            out.write (data.getData(), data.getSize());
        out.flush(); // flushes to disk, not only to the system

        if (out.getStatus().failed())
            return LegacyMove::failed;
    }

    juce::MemoryBlock written;

    if (! readWhole (temporary.getFile(), written) || written.getSize() != data.getSize()
        || (data.getSize() > 0 && written != data))
        return LegacyMove::failed;

    if (! publishWithoutReplacing (temporary.getFile(), target))
        return target.exists() ? LegacyMove::targetExists : LegacyMove::failed;

    // The temporary name goes with `temporary`; target keeps the bytes.
    legacy.deleteFile();
    return LegacyMove::moved;
}

} // namespace standaloneSettings
} // namespace norvek
