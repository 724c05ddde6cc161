#include "SettingsFile.h"

#include "AppData.h"
#include "AppDataDir.h"
#include "Base64BlockCheck.h"
#include "FileReplace.h"
#include "GuardedXml.h"
#include "SessionCodec.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace norvek
{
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

// The file holds a few values: the device setup, the processor state as
// Base64 text (a few kilobytes) and two flags.
constexpr guardedXml::Limits settingsLimits { 1024 * 1024, 1024 };

Verdict refuse (const juce::String& reason) { return { false, reason }; }

} // namespace

Verdict checkSettings (const juce::MemoryBlock& bytes)
{
    if (bytes.isEmpty())
        return { true, {} };

    const auto document = guardedXml::parse (bytes, settingsLimits);

    if (document.xml == nullptr)
        return refuse (guardedXml::describe (document.outcome));

    if (! document.xml->hasTagName ("PROPERTIES"))
        return refuse ("not a settings file");

    for (auto* value : document.xml->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = value->getStringAttribute ("name");

        // The processor state, decoded by juce::MemoryBlock, which allocates
        // whatever size the text names. The application writes it as an
        // attribute only; as an element JUCE would decode that element's text.
        if (name == "filterState")
        {
            if (value->getFirstChildElement() != nullptr
                || ! detail::isBoundedBase64Block (value->getStringAttribute ("val"), SessionCodec::maxBytes))
                return refuse ("its \"filterState\" value is not a state the application writes");

            continue;
        }

        if (name != "audioSetup" || value->getFirstChildElement() != nullptr)
            continue;

        // Stored as text, the setup is parsed again when the device opens: the
        // same guard holds for it. Text that is no XML at all is only ignored
        // by the device manager.
        const auto setup = guardedXml::parse (value->getStringAttribute ("val"), settingsLimits);

        if (setup.outcome != guardedXml::Outcome::parsed && setup.outcome != guardedXml::Outcome::malformed)
            return refuse (juce::String ("its \"audioSetup\" value ") + guardedXml::describe (setup.outcome));
    }

    return { true, {} };
}

Verdict checkSettingsFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    const auto read = guardedXml::readRegularFile (file, settingsLimits.maxBytes, bytes);

    if (read == guardedXml::Outcome::missing)
        return { true, {} };

    if (read != guardedXml::Outcome::parsed)
        return refuse (guardedXml::describe (read));

    return checkSettings (bytes);
}

juce::File keepRefused (const juce::File& file)
{
    const auto folder = file.getParentDirectory();

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto aside = folder.getNonexistentChildFile (file.getFileName(), ".refused", false);

        // rename(2) would replace a file that appeared meanwhile; RENAME_NOREPLACE
        // never does.
        const auto* from = file.getFullPathName().toRawUTF8();
        const auto* to = aside.getFullPathName().toRawUTF8();

        if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
            return aside;

        // A file system without that flag: a second name, then drop the first.
        if (errno == EINVAL && ::link (from, to) == 0)
            return ::unlink (from) == 0 ? aside : juce::File();

        if (errno != EEXIST)
            return {};
    }

    return {};
}

bool admitSettingsFile (const juce::File& file, std::FILE* report)
{
    const auto verdict = checkSettingsFile (file);

    if (verdict.accepted)
        return true;

    const auto aside = keepRefused (file);

    if (report != nullptr)
    {
        if (aside != juce::File())
            std::fprintf (report, "norvek: refused the settings file %s (%s); kept it as %s and started with default settings\n",
                          file.getFullPathName().toRawUTF8(), verdict.reason.toRawUTF8(), aside.getFullPathName().toRawUTF8());
        else
            std::fprintf (report, "norvek: refused the settings file %s (%s); it could not be renamed, so this run neither reads nor writes settings\n",
                          file.getFullPathName().toRawUTF8(), verdict.reason.toRawUTF8());

        std::fflush (report);
    }

    return aside != juce::File();
}

LegacyMove moveLegacyFile (const juce::File& legacy, const juce::File& target, juce::String* reason)
{
    if (! legacy.existsAsFile())
        return LegacyMove::nothingToMove;

    if (target.exists())
        return LegacyMove::targetExists;

    juce::MemoryBlock data;

    switch (const auto read = guardedXml::readRegularFile (legacy, settingsLimits.maxBytes, data))
    {
        case guardedXml::Outcome::parsed:
            break;

        case guardedXml::Outcome::missing:
            return LegacyMove::nothingToMove;

        case guardedXml::Outcome::notRegularFile:
        case guardedXml::Outcome::tooLarge:
            if (reason != nullptr)
                *reason = guardedXml::describe (read);
            return LegacyMove::refused;

        case guardedXml::Outcome::unreadable:
        case guardedXml::Outcome::notText:
        case guardedXml::Outcome::documentType:
        case guardedXml::Outcome::tooManyElements:
        case guardedXml::Outcome::malformed:
            return LegacyMove::failed;
    }

    if (const auto verdict = checkSettings (data); ! verdict.accepted)
    {
        if (reason != nullptr)
            *reason = verdict.reason;

        return LegacyMove::refused;
    }

    target.getParentDirectory().createDirectory();

    if (createFileWithContents (target, data.getData(), data.getSize()).failed())
        return target.exists() ? LegacyMove::targetExists : LegacyMove::failed;

    legacy.deleteFile();
    return LegacyMove::moved;
}

} // namespace standaloneSettings
} // namespace norvek
