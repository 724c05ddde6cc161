/*
 * Checks on a POSIX file system that replaceFileContents swaps the contents behind a name while
 * createFileWithContents refuses a name that is taken. Both are called through thin wrappers that
 * take a string. Each run works in a fresh temporary folder, and listing its names afterwards
 * shows whether a helper file was left behind. Tests that compare modes fix the umask first,
 * because the mode of a new file depends on it.
 */
#include "FileReplace.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace norvek
{
namespace
{

// Uses lstat, so a symbolic link is reported as itself and not as its target. The mask drops the
// file type and keeps the permission and special bits; a file that cannot be examined gives 0.
mode_t modeOf (const juce::File& file)
{
    struct stat st {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Sets the process's umask for one test and puts it back.
struct ScopedUmask
{
    // umask returns the old mask while setting the new one, so a single call does both. The mask
    // belongs to the whole process, so it also affects files made by other threads meanwhile.
    explicit ScopedUmask (mode_t mask) : previous (::umask (mask)) {}
    ~ScopedUmask() { ::umask (previous); }
    const mode_t previous;
};

juce::Result replace (const juce::File& file, const std::string& text)
{
    return replaceFileContents (file, text.data(), text.size());
}

juce::Result create (const juce::File& file, const std::string& text)
{
    return createFileWithContents (file, text.data(), text.size());
}

TEST (FileReplace, AReplacedFileKeepsItsPermissionBits)
{
    const ScopedUmask mask (022);

    // 0664 and 0666 carry write bits that a umask of 022 removes (0666 would become 0644), so they
    // survive only if the mode is set explicitly. 0400 gives its owner no write permission, yet
    // replacing it must still work.
    const mode_t modes[] = { 0600, 0640, 0400, 0664, 0666, 0700 };

    for (const auto mode : modes)
    {
        test::TempFolder temp;
        const auto file = temp.file ("config.xml");
        ASSERT_TRUE (file.replaceWithText ("old"));
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), mode), 0);

        ASSERT_TRUE (replace (file, "new").wasOk()) << std::oct << mode;
        EXPECT_EQ (file.loadFileAsString(), "new") << std::oct << mode;
        EXPECT_EQ (modeOf (file), mode) << std::oct << modeOf (file) << " for " << mode;
        EXPECT_EQ (temp.names(), juce::StringArray ("config.xml"));
    }
}

TEST (FileReplace, ANewFileGetsTheUsualModeWhicheverWayItIsMade)
{
    struct Case
    {
        mode_t umask, mode;
    };

    // The results follow from a base mode of 0644: a mask of 077 leaves 0600, and 002 leaves 0644
    // and not 0664, as no group write bit was asked for.
    for (const auto c : { Case { 022, 0644 }, Case { 077, 0600 }, Case { 002, 0644 } })
    {
        const ScopedUmask mask (c.umask);
        test::TempFolder temp;

        ASSERT_TRUE (replace (temp.file ("replaced.txt"), "new").wasOk());
        ASSERT_TRUE (create (temp.file ("created.txt"), "new").wasOk());

        EXPECT_EQ (modeOf (temp.file ("replaced.txt")), c.mode) << "umask " << std::oct << c.umask;
        EXPECT_EQ (modeOf (temp.file ("created.txt")), c.mode) << "umask " << std::oct << c.umask;
        EXPECT_EQ (temp.names(), juce::StringArray ("created.txt", "replaced.txt"));
    }
}

// The link goes; the private file it pointed at stays as it was, and its
// mode is not taken for the new file.
TEST (FileReplace, ALinkAtTheTargetIsReplacedNotFollowed)
{
    const ScopedUmask mask (022);
    test::TempFolder temp;
    const auto real = temp.file ("real.txt");
    const auto link = temp.file ("link.txt");
    ASSERT_TRUE (real.replaceWithText ("private"));
    ASSERT_EQ (::chmod (real.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (real.createSymbolicLink (link, false));

    ASSERT_TRUE (replace (link, "new").wasOk());

    EXPECT_FALSE (link.isSymbolicLink());
    EXPECT_EQ (link.loadFileAsString(), "new");
    // 0644 comes from the umask; 0600 here would mean that the mode had been read through the
    // link.
    EXPECT_EQ (modeOf (link), 0644u);
    EXPECT_EQ (real.loadFileAsString(), "private");
    EXPECT_EQ (modeOf (real), 0600u);
}

TEST (FileReplace, CreatingLeavesAloneWhateverHasTheName)
{
    test::TempFolder temp;
    const auto file = temp.file ("taken.settings");
    const auto folder = temp.file ("folder.settings");
    const auto link = temp.file ("link.settings");
    ASSERT_TRUE (file.replaceWithText ("kept"));
    ASSERT_TRUE (folder.createDirectory().wasOk());
    // The link points at nothing, so a check that follows links would take the name for free.
    ASSERT_TRUE (temp.file ("nowhere").createSymbolicLink (link, false));

    for (const auto& target : { file, folder, link })
    {
        const auto result = create (target, "new");
        EXPECT_TRUE (result.failed()) << target.getFileName();
        EXPECT_FALSE (result.getErrorMessage().isEmpty()) << target.getFileName();
    }

    EXPECT_EQ (file.loadFileAsString(), "kept");
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_TRUE (link.isSymbolicLink());
    // Opening the link for writing could have created its target, so the absence of that file is
    // checked as well.
    EXPECT_FALSE (temp.file ("nowhere").exists());
    EXPECT_EQ (temp.names(), juce::StringArray ("folder.settings", "link.settings", "taken.settings"));
}

} // namespace
} // namespace norvek
