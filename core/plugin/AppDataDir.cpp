#include "AppDataDir.h"

#include "FilePath.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include <fcntl.h>

namespace norvek::appDataDir
{
namespace
{
namespace fs = std::filesystem;

constexpr auto makerFolder = "Norvek";

// Another process merging the same folders holds the lock for milliseconds;
// when it cannot be had at all, the merge is skipped (nothing moves) rather
// than run unguarded.
constexpr int lockTimeoutMs = 5000;

// The type of the entry itself: a symbolic link is reported as a link, never as
// what it points to. not_found when missing, none when it could not be read.
fs::file_type typeOf (const fs::path& p)
{
    std::error_code ec;
    return fs::symlink_status (p, ec).type();
}

bool sameObject (const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent (a, b, ec) && ! ec;
}

// True when `inner` is `outer` or lies inside it on disk, whatever the spelling
// of the paths (case-insensitive file systems, bind mounts).
bool isWithin (const fs::path& inner, const fs::path& outer)
{
    for (auto p = inner;;)
    {
        if (sameObject (p, outer))
            return true;

        auto parent = p.parent_path();
        if (parent.empty() || parent == p)
            return false;
        p = std::move (parent);
    }
}

bool listEntries (const fs::path& folder, std::vector<fs::path>& names)
{
    std::error_code ec;
    fs::directory_iterator it (folder, ec);
    for (const fs::directory_iterator end; ! ec && it != end; it.increment (ec))
        names.push_back (it->path().filename());
    return ! ec;
}

// Removes a folder only when it is empty or holds nothing but a ".DS_Store"
// file; the removal itself is not recursive, so anything that appears meanwhile
// keeps the folder.
void removeIfEmpty (const fs::path& folder)
{
    std::vector<fs::path> names;
    if (! listEntries (folder, names))
        return;

    std::error_code ec;
    if (names.size() == 1 && names.front() == ".DS_Store"
        && typeOf (folder / names.front()) == fs::file_type::regular)
    {
        if (! fs::remove (folder / names.front(), ec))
            return;
    }
    else if (! names.empty())
    {
        return;
    }

    fs::remove (folder, ec);
}

bool isHomeOrAbove (const juce::File& f)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return home.getFullPathName().isNotEmpty() && (f == home || home.isAChildOf (f));
}

int mergeInto (const fs::path& from, const fs::path& to);

// Moves one entry to a name that does not exist yet. The move itself refuses to
// replace, so a file written there meanwhile (by another instance) is kept.
int moveEntry (const fs::path& entry, const fs::path& dest, bool isDirectory)
{
    if (::renameat2 (AT_FDCWD, entry.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE) == 0)
        return 1;

    const auto error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return 0; // taken meanwhile, another file system, no access: the entry stays

    // A file system without a non-replacing rename: create the folder
    // exclusively and merge into it, or link the file under its new name
    // (which fails when the name exists) and then drop the old name.
    std::error_code ec;
    if (isDirectory)
        return fs::create_directory (dest, entry, ec) ? mergeInto (entry, dest) : 0;

    fs::create_hard_link (entry, dest, ec);
    if (ec)
        return 0;

    fs::remove (entry, ec);
    return ec ? 0 : 1;
}

int mergeInto (const fs::path& from, const fs::path& to)
{
    // Both must be real folders; a link is never followed.
    if (typeOf (from) != fs::file_type::directory || typeOf (to) != fs::file_type::directory
        || isWithin (to, from))
        return 0;

    std::vector<fs::path> names;
    listEntries (from, names);

    int moved = 0;
    for (const auto& name : names)
    {
        const auto entry = from / name;
        const auto dest = to / name;
        const auto entryType = typeOf (entry);
        const auto destType = typeOf (dest);

        // A link stays where it is: moving it could change what a relative
        // link points to, and following it would reach files outside.
        if (entryType == fs::file_type::symlink || entryType == fs::file_type::not_found
            || entryType == fs::file_type::none)
            continue;

        if (entryType == fs::file_type::directory && destType == fs::file_type::directory)
            moved += mergeInto (entry, dest);
        else if (destType == fs::file_type::not_found)
            moved += moveEntry (entry, dest, entryType == fs::file_type::directory);
    }

    removeIfEmpty (from);
    return moved;
}

} // namespace

juce::File userAppSupport()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    if (home.getFullPathName().isEmpty())
        return {};
    return home.getChildFile (".config");
}

bool isSafeFolderName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsAnyOf ("/\\");
}

juce::File productDir (const juce::File& appSupport, const juce::String& productName)
{
    if (appSupport.getFullPathName().isEmpty() || ! isSafeFolderName (productName))
        return {};

    const auto legal = juce::File::createLegalFileName (productName);
    if (! isSafeFolderName (legal))
        return {};

    return appSupport.getChildFile (makerFolder).getChildFile (legal);
}

juce::StringArray legacyVendors (const juce::String& extraName)
{
    juce::StringArray names;
    if (isSafeFolderName (extraName))
        names.add (extraName);

    for (auto* name : { "Norvek", "Norvek Digital", "norvek", "norvek digital" })
        names.addIfNotAlreadyThere (name);

    return names;
}

juce::Array<juce::File> legacyDirs (const juce::File& appSupport, const juce::String& productName,
                                    const juce::String& extraName)
{
    const auto target = productDir (appSupport, productName);
    if (target == juce::File() || isHomeOrAbove (appSupport))
        return {};

    // Only appSupport itself is searched: its parent is the home folder here.
    juce::Array<juce::File> result;
    for (const auto& vendor : legacyVendors (extraName))
    {
        const auto candidate = appSupport.getChildFile (vendor).getChildFile (target.getFileName());
        if (candidate != target)
            result.addIfNotAlreadyThere (candidate);
    }
    return result;
}

int mergeMove (const juce::File& from, const juce::File& to)
{
    if (from.getFullPathName().isEmpty() || to.getFullPathName().isEmpty() || from == to
        || to.isAChildOf (from) || isHomeOrAbove (from))
        return 0;

    const auto source = toPath (from);
    const auto target = toPath (to);
    if (typeOf (source) != fs::file_type::directory)
        return 0;

    if (typeOf (target) == fs::file_type::not_found)
    {
        std::error_code ec;
        fs::create_directories (target, ec);
    }

    return mergeInto (source, target);
}

juce::String mergeLockName (const juce::File& appSupport)
{
    return "norvek-appdata-" + juce::String::toHexString (appSupport.getFullPathName().hashCode64());
}

juce::File adopt (const juce::File& appSupport, const juce::String& productName, const juce::String& extraName)
{
    const auto target = productDir (appSupport, productName);
    if (target == juce::File())
        return {};

    static std::mutex mutex;
    static std::set<juce::File> handled;
    const std::lock_guard<std::mutex> guard (mutex);

    if (! handled.insert (target).second)
        return target;

    // Maker folders that are links were set up by the user: never merged through.
    if (typeOf (toPath (target.getParentDirectory())) == fs::file_type::symlink)
        return target;

    juce::Array<juce::File> sources;
    for (const auto& dir : legacyDirs (appSupport, productName, extraName))
        if (typeOf (toPath (dir.getParentDirectory())) == fs::file_type::directory
            && typeOf (toPath (dir)) == fs::file_type::directory)
            sources.add (dir);

    if (sources.isEmpty())
        return target;

    // The mutex keeps threads of this process apart (the lock below is taken
    // per process); the lock keeps processes starting together apart.
    juce::InterProcessLock lock (mergeLockName (appSupport));
    if (! lock.enter (lockTimeoutMs))
        return target;

    for (const auto& dir : sources)
        mergeMove (dir, target);

    lock.exit();
    return target;
}

juce::File userProductDir (const juce::String& productName, const juce::String& extraName)
{
    return adopt (userAppSupport(), productName, extraName);
}

} // namespace norvek::appDataDir
