#include "AppConfigFile.h"

#include "Base64BlockCheck.h"
#include "FilePath.h"
#include "FileReplace.h"
#include "GuardedXml.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace norvek
{

namespace
{
    namespace fs = std::filesystem;

    // config.xml holds one element with a few attributes: a file far larger,
    // or with far more elements, is not one and is left unparsed (JUCE's
    // parser recurses once per level of nesting).
    constexpr guardedXml::Limits configLimits { 64 * 1024, 256 };

    // Calls a function on the message thread at a fixed rate.
    class CallbackTimer : public juce::Timer
    {
    public:
        explicit CallbackTimer (std::function<void()> fn) : callback (std::move (fn)) {}
        void timerCallback() override { callback(); }

    private:
        std::function<void()> callback;
    };

    // FNV-1a: enough to tell one version of a small file from another.
    std::uint64_t hashOf (const void* data, size_t size) noexcept
    {
        std::uint64_t h = 0xcbf29ce484222325ull;
        const auto* bytes = static_cast<const std::uint8_t*> (data);
        for (size_t i = 0; i < size; ++i)
            h = (h ^ bytes[i]) * 0x100000001b3ull;
        return h;
    }

    struct FileVersion
    {
        AppConfigFile::Stamp stamp;
        juce::MemoryBlock bytes;
        bool readable = false; // bytes hold the whole file
    };

    // The file's time and size as the file system has them (taken first, so
    // that a write made while reading shows up as a change next time), then
    // its content when it is small enough.
    FileVersion versionOf (const juce::File& file)
    {
        FileVersion v;
        const auto path = toPath (file);

        std::error_code ec;
        if (! fs::is_regular_file (path, ec) || ec)
            return v;

        v.stamp.exists = true;
        const auto size = fs::file_size (path, ec);
        v.stamp.size = ec ? 0 : size;
        const auto time = fs::last_write_time (path, ec);
        v.stamp.modified = ec ? 0 : (std::int64_t) time.time_since_epoch().count();

        if (v.stamp.size > configLimits.maxBytes)
            return v;

        v.readable = guardedXml::readRegularFile (file, configLimits.maxBytes, v.bytes) == guardedXml::Outcome::parsed;
        v.stamp.contentHash = hashOf (v.bytes.getData(), v.bytes.getSize());
        return v;
    }

    void removeText (juce::XmlElement& element)
    {
        element.deleteAllTextElements();
        for (auto* child : element.getChildIterator())
            removeText (*child);
    }

    // The APPCONFIG tree a file holds, whatever its root element is called;
    // an invalid tree when it holds none or is refused unparsed. A value tree
    // reads an attribute named "base64:<name>" as a block, allocating the
    // size its text names before it reads a character: every such attribute
    // must be a block the file could hold.
    juce::ValueTree parseConfig (const juce::MemoryBlock& bytes)
    {
        const auto xml = guardedXml::parse (bytes, configLimits).xml;
        if (xml == nullptr || ! detail::hasOnlyBoundedBase64Blocks (*xml, configLimits.maxBytes))
            return {};

        // A value tree has nothing to hold text between elements in.
        removeText (*xml);
        return juce::ValueTree::fromXml (*xml);
    }

} // namespace

bool AppConfigFile::Stamp::operator== (const Stamp& other) const noexcept
{
    return exists == other.exists && modified == other.modified && size == other.size
        && contentHash == other.contentHash;
}

AppConfigFile::AppConfigFile (juce::CriticalSection& stateLock, juce::ValueTree& appConfigTree,
                              std::function<void()> loaded)
    : lock (stateLock), tree (appConfigTree), onLoaded (std::move (loaded))
{
}

void AppConfigFile::setFile (juce::File newFile, int pollHz)
{
    {
        const juce::ScopedLock sl (lock);
        file = std::move (newFile);
        seen = {};
        unsaved = false;
    }

    load();

    poll.reset();

    if (pollHz >= 1 && file != juce::File())
    {
        poll = std::make_unique<CallbackTimer> ([this] { reloadIfChanged(); });
        poll->startTimerHz (pollHz);
    }
}

void AppConfigFile::stopPolling() { poll.reset(); }

void AppConfigFile::load() { loadFile (false); }

bool AppConfigFile::loadFile (bool onlyWhenChanged)
{
    const juce::ScopedLock sl (lock);

    if (file == juce::File())
        return false;

    const auto version = versionOf (file);

    // A missing file keeps the values in memory; the next write recreates it.
    if (! version.stamp.exists)
        return false;

    if (onlyWhenChanged && version.stamp == seen)
        return false;

    if (version.readable)
    {
        if (const auto parsed = parseConfig (version.bytes); parsed.isValid())
        {
            tree.copyPropertiesAndChildrenFrom (parsed, nullptr);
            unsaved = false;
        }
    }

    // Also after a parse error, so that a damaged file is not parsed again
    // until it changes.
    seen = version.stamp;
    onLoaded();
    return true;
}

void AppConfigFile::save()
{
    const juce::ScopedLock sl (lock);

    if (file == juce::File())
        return;

    if (! writeFile() && errorCallback)
        errorCallback ("Couldn't write " + file.getFullPathName() + " (no write access?)");
}

bool AppConfigFile::writeFile()
{
    const juce::ScopedLock sl (lock);

    // A failure here shows up as a failed write below.
    file.getParentDirectory().createDirectory();

    juce::MemoryOutputStream text;
    if (const auto xml = tree.createXml())
        xml->writeTo (text, {});

    // The target always holds either its old or its new content, never part
    // of it.
    if (text.getDataSize() == 0 || replaceFileContents (file, text.getData(), text.getDataSize()).failed())
    {
        // Not recorded as written: the values stay in memory and the next
        // change or poll writes them again.
        unsaved = true;
        return false;
    }

    unsaved = false;

    // The time and size as written, with the hash of what this State wrote:
    // another instance's write landing meanwhile still differs in content.
    auto written = versionOf (file).stamp;
    written.contentHash = hashOf (text.getData(), text.getDataSize());
    seen = written;
    return true;
}

bool AppConfigFile::reloadIfChanged()
{
    const juce::ScopedLock sl (lock);

    if (file == juce::File())
        return false;

    // A failed write is retried quietly; its error was reported when it failed.
    if (unsaved)
    {
        writeFile();
        return false;
    }

    return loadFile (true);
}

} // namespace norvek
