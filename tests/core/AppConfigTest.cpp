/*
 * Checks how the preference fields of TunerTestState and a config.xml on disk stay in step: what a
 * set writes, what a load or poll brings back, and what happens when the file is damaged or cannot
 * be written. The fixtures keep the files under the temporary home and clear them before and after
 * each test, so a state begins with defaults unless the test has put content there. Tests that
 * pass 0 to setAppConfigFile and need a poll call reloadAppConfigIfChanged by hand, while those
 * that pass 4 run the message loop. A later state named fresh shows what reached the disk, since
 * it shares nothing with the writer but the file.
 */
#include "AppDataDir.h"
#include "FilePath.h"
#include "FileSizeLimit.h"
#include "StateTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace norvek
{
namespace
{

namespace fs = std::filesystem;
using test::TunerTestState;

juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    return block;
}

// (MemoryBlock's own comparison hands memcmp a null pointer for empty blocks.)
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    // Sizes are compared first, so memcmp never reads past the shorter block, and an empty a means
    // that b is empty too.
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

// Writes exactly these bytes, also none (File::replaceWithData deletes the
// file for an empty block).
void writeFile (const juce::File& f, const juce::MemoryBlock& content)
{
    // A failed ASSERT returns from this helper only and the calling test goes on, so a test that
    // depends on the content has to check the file itself.
    ASSERT_TRUE (f.getParentDirectory().createDirectory().wasOk());
    std::error_code ec;
    // FileOutputStream appends to a file that exists, so the old one has to go first. With the
    // error code overload a failed removal does not throw.
    fs::remove (toPath (f), ec);
    // Opening creates the file, which is how an empty block still leaves a file of zero bytes. The
    // stream flushes and closes on return, so callers can read the content at once.
    juce::FileOutputStream out (f);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (content.isEmpty() || out.write (content.getData(), content.getSize()));
}

void writeBytes (const juce::File& f, const juce::String& text)
{
    // The byte count leaves out the terminating null, so the file holds the text and nothing after
    // it.
    writeFile (f, { text.toRawUTF8(), text.getNumBytesAsUTF8() });
}

void expectDefaults (TunerTestState& s) { test::expectDefaultPreferences (s); }

class AppConfig : public ::testing::Test
{
protected:
    // The folder is checked to lie under the temporary home before anything is removed, so a wrong
    // path cannot cost a user their real config. The file member is assigned only after those
    // checks because TearDown runs even when SetUp fails, and it removes whatever that member
    // names.
    void SetUp() override
    {
        folder = appDataDir::userProductDir ("VX-750 Tuner", {});
        ASSERT_NE (folder, juce::File());
        ASSERT_TRUE (folder.isAChildOf (test::temporaryHome()));
        file = folder.getChildFile ("config.xml");
        removeConfig();
    }

    void TearDown() override { removeConfig(); }

    void removeConfig()
    {
        std::error_code ec;
        // remove_all also clears a folder with this name, and a missing path is not an error.
        fs::remove_all (toPath (file), ec);
    }

    // As a fixture member it outlives the states declared in a test body, which may still need
    // JUCE's message thread while they are destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File folder, file;
};

TEST_F (AppConfig, TheFileLivesInTheProductFolderUnderTheTemporaryHome)
{
    // The expected path is spelled out instead of being built with userProductDir, so a change of
    // the folder layout fails here.
    EXPECT_EQ (file.getFullPathName(),
               test::temporaryHome().getFullPathName() + "/.config/Norvek/VX-750 Tuner/config.xml");
}

TEST_F (AppConfig, TwoInstancesSeeEachOthersChangesThroughThePoll)
{
    // Two states in one process stand for two running instances; the file is the link between them
    // that is tested.
    TunerTestState a, b;
    a.setAppConfigFile (file, 4);
    b.setAppConfigFile (file, 4);

    a.inTuneBlink.set (false);
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return ! b.inTuneBlink.get(); }, 1500));

    // Answered at once, usually within the same second as the first write:
    // still seen, and the answer keeps the first change.
    b.muteWhileOpen.set (true);
    // A has to take in B's value before it writes again, so that the next line tests a write on
    // top of a merged state.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return a.muteWhileOpen.get(); }, 1500));
    a.lastFlats.set (true);
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return b.lastFlats.get(); }, 1500));

    EXPECT_FALSE (a.inTuneBlink.get());
    EXPECT_FALSE (b.inTuneBlink.get());
    EXPECT_TRUE (b.muteWhileOpen.get());

    // This state has seen none of the polls, so its three values prove that no write dropped an
    // earlier one.
    TunerTestState fresh;
    fresh.setAppConfigFile (file, 0);
    EXPECT_FALSE (fresh.inTuneBlink.get());
    EXPECT_TRUE (fresh.muteWhileOpen.get());
    EXPECT_TRUE (fresh.lastFlats.get());
}

TEST_F (AppConfig, AChangeWithTheSameTimeAndSizeIsStillSeen)
{
    TunerTestState a, b;
    a.setAppConfigFile (file, 0);
    b.setAppConfigFile (file, 0);

    a.lastMode.set (1);
    ASSERT_TRUE (b.reloadAppConfigIfChanged());
    EXPECT_EQ (b.lastMode.get(), 1);
    EXPECT_FALSE (a.reloadAppConfigIfChanged()); // its own write

    // Taken after A's write and B's reload, to be put back once B has written.
    const auto time = fs::last_write_time (toPath (file));
    const auto size = fs::file_size (toPath (file));

    // The same length of text, and the file time put back: only the content differs.
    b.lastMode.set (0);
    // The set has already written the file, so the old time can be restored now. The value goes
    // from 1 to 0, one character each, which keeps the size equal.
    fs::last_write_time (toPath (file), time);
    ASSERT_EQ (fs::file_size (toPath (file)), size);

    // A check of time and size alone would answer false here, so the content has to count as well.
    EXPECT_TRUE (a.reloadAppConfigIfChanged());
    EXPECT_EQ (a.lastMode.get(), 0);

    // A's next write keeps B's change.
    a.inTuneBlink.set (false);
    EXPECT_TRUE (b.reloadAppConfigIfChanged());
    EXPECT_EQ (b.lastMode.get(), 0);
    EXPECT_FALSE (b.inTuneBlink.get());
}

TEST_F (AppConfig, SettingTheValueAFieldReadsWritesNothing)
{
    TunerTestState s;
    s.setAppConfigFile (file, 0);

    s.inTuneBlink.set (true); // its default, absent from the tree
    // A set to the default must not even create the file.
    EXPECT_FALSE (file.exists());

    s.inTuneBlink.set (false);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_FALSE (s.reloadAppConfigIfChanged()); // its own write

    const auto before = bytesOf (file);
    // An hour back is far more than any coarse file time, so a rewrite would show even if it
    // produced the same bytes.
    const auto old = fs::last_write_time (toPath (file)) - std::chrono::hours (1);
    fs::last_write_time (toPath (file), old);

    s.inTuneBlink.set (false);
    // 0.5 is the default and was never written, while inTuneBlink above repeats a value that is in
    // the file. Neither set may write.
    s.lastResponse.set (0.5f);
    EXPECT_EQ (fs::last_write_time (toPath (file)), old);
    EXPECT_TRUE (sameBytes (bytesOf (file), before));
}

TEST_F (AppConfig, TheFileHoldsOneAttributePerWrittenPreference)
{
    TunerTestState s;
    s.setAppConfigFile (file, 0);
    s.lastMode.set (1);
    s.lastResponse.set (0.25f);
    s.muteWhileOpen.set (true);

    const auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "APPCONFIG");
    // Three fields were set, so there are three attributes; fields left alone, such as
    // inTuneBlink, stay out of the file.
    EXPECT_EQ (xml->getNumAttributes(), 3);
    EXPECT_EQ (xml->getStringAttribute ("lastMode"), "1");
    EXPECT_EQ (xml->getStringAttribute ("lastResponse"), "0.25");
    EXPECT_EQ (xml->getStringAttribute ("muteWhileOpen"), "1");
    EXPECT_EQ (xml->getNumChildElements(), 0);
    // The parsed element does not show the declaration, so the raw text is checked.
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    // Nothing but config.xml is left in the folder.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counted again with hidden files included, so that a leftover with a leading dot would be
    // noticed.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST_F (AppConfig, AnotherRootElementNameStillLoads)
{
    // Both values differ from the defaults (true and 0.5), so they can only come from this file.
    writeBytes (file, "<?xml version=\"1.0\"?>\n<PREFS inTuneBlink=\"0\" lastResponse=\"0.75\"/>\n");

    TunerTestState s;
    s.setAppConfigFile (file, 0);
    EXPECT_FALSE (s.inTuneBlink.get());
    EXPECT_FLOAT_EQ (s.lastResponse.get(), 0.75f);
}

TEST_F (AppConfig, AMissingFileKeepsTheValuesAndTheNextWriteRecreatesIt)
{
    TunerTestState s;
    s.setAppConfigFile (file, 0);
    s.lastFlats.set (true);
    ASSERT_TRUE (file.deleteFile());

    // A file that has vanished is not reported as a change, and an explicit load does not reset
    // the fields either.
    EXPECT_FALSE (s.reloadAppConfigIfChanged());
    s.loadAppConfig();
    EXPECT_TRUE (s.lastFlats.get());

    // Only lastMode changes, yet the new file must also hold lastFlats, which by now exists only
    // in memory.
    s.lastMode.set (1);
    TunerTestState fresh;
    fresh.setAppConfigFile (file, 0);
    EXPECT_TRUE (fresh.lastFlats.get());
    EXPECT_EQ (fresh.lastMode.get(), 1);
}

// A file the user made private stays private after the next change.
TEST_F (AppConfig, AWriteKeepsTheFilesPermissions)
{
    TunerTestState s;
    s.setAppConfigFile (file, 0);
    s.lastFlats.set (true);
    // The file must exist before its mode can be set, hence the earlier change.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0600), 0);

    s.lastMode.set (1);

    // If a write puts a new file in the old one's place, the new file gets its mode from the
    // umask, often 0644, unless the old mode is carried over.
    EXPECT_EQ (fs::status (toPath (file)).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    TunerTestState fresh;
    fresh.setAppConfigFile (file, 0);
    EXPECT_EQ (fresh.lastMode.get(), 1);
}

//==============================================================================
// Files that are not a config.xml of ours load as defaults, are left as they
// are, and are replaced by the next change.
struct DamagedCase
{
    const char* name;
    // A function, so that the large blocks are built when a case runs and not when the cases are
    // listed.
    std::function<juce::MemoryBlock()> content;
};

// GoogleTest finds this by argument lookup; without it a failure would print the raw bytes of the
// struct.
void PrintTo (const DamagedCase& c, std::ostream* os) { *os << c.name; }

juce::MemoryBlock textBlock (const juce::String& s) { return { s.toRawUTF8(), s.getNumBytesAsUTF8() }; }

// Joins at byte level, so a case can hold bytes that are not valid UTF-8 and could not pass
// through a juce::String.
juce::MemoryBlock joined (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock result;
    for (const auto& part : parts)
        result.append (part.getData(), part.getSize());
    return result;
}

juce::MemoryBlock repeated (const char* unit, int times)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < times; ++i)
        out << unit;
    return out.getMemoryBlock();
}

class DamagedConfig : public AppConfig, public ::testing::WithParamInterface<DamagedCase>
{
};

TEST_P (DamagedConfig, LoadsAsDefaultsAndIsOnlyRewrittenOnTheNextChange)
{
    const auto content = GetParam().content();
    writeFile (file, content);
    ASSERT_TRUE (file.existsAsFile());
    // Confirms that the helper wrote the whole content, the empty case included.
    ASSERT_EQ (file.getSize(), (juce::int64) content.getSize());

    TunerTestState s;
    s.setAppConfigFile (file, 4);
    expectDefaults (s);

    // Polled but never parsed again, and never written.
    test::runMessageLoopUntil ([] { return false; }, 300);
    EXPECT_FALSE (s.reloadAppConfigIfChanged());
    EXPECT_TRUE (sameBytes (bytesOf (file), content));
    expectDefaults (s);

    s.inTuneBlink.set (false);
    TunerTestState fresh;
    fresh.setAppConfigFile (file, 0);
    // False is not the default, so it comes from the write that replaced the damaged content.
    EXPECT_FALSE (fresh.inTuneBlink.get());
    EXPECT_FALSE (fresh.muteWhileOpen.get());
}

// Several cases carry inTuneBlink="0" although the default is true, so a value taken from a
// refused file would show. deeplyNested opens 20000 elements in 60000 bytes and closes none;
// oversized is well formed but over 100000 bytes long. Of the block sizes, 4000000000 is above the
// int limit of 2147483647, and the twenty nines do not fit in 64 bits. The names become part of
// the test names, where GoogleTest allows only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (
    AppConfig, DamagedConfig,
    ::testing::Values (
        DamagedCase { "empty", [] { return juce::MemoryBlock(); } },
        DamagedCase { "truncated", [] { return textBlock ("<?xml version=\"1.0\"?>\n<APPCONFIG inTuneBlink=\"0"); } },
        DamagedCase { "garbage", [] { return textBlock ("not xml at all <<<>>> \"\""); } },
        DamagedCase { "zeros", [] { return juce::MemoryBlock (300, true); } },
        DamagedCase { "invalidUtf8", [] { return joined ({ textBlock ("<APPCONFIG inTuneBlink=\""), juce::MemoryBlock ("\xff\xfe\xc0", 3) }); } },
        DamagedCase { "foreign", [] { return textBlock ("<plist version=\"1.0\"><dict><key>a</key></dict></plist>"); } },
        DamagedCase { "deeplyNested", [] { return repeated ("<a>", 20000); } },
        DamagedCase { "oversized",
                      [] { return joined ({ textBlock ("<APPCONFIG inTuneBlink=\"0\" x=\""), repeated ("y", 100000), textBlock ("\"/>") }); } },
        // A value tree reads a "base64:" attribute as a block of the size it
        // names, allocated before its characters are read.
        DamagedCase { "blockOfNegativeSize", [] { return textBlock ("<APPCONFIG inTuneBlink=\"0\" base64:x=\"-1.AAAA\"/>"); } },
        DamagedCase { "blockPastTheIntRange", [] { return textBlock ("<APPCONFIG inTuneBlink=\"0\" base64:x=\"4000000000.AAAA\"/>"); } },
        DamagedCase { "blockInAChild",
                      [] { return textBlock ("<APPCONFIG inTuneBlink=\"0\"><A><B base64:x=\"99999999999999999999.A\"/></A></APPCONFIG>"); } }),
    [] (const auto& p) { return std::string (p.param.name); });

//==============================================================================
// A write that cannot be made: reported with the file's path, the value kept
// in memory, and written again by the next change or poll once it can be.
struct BlockedCase
{
    const char* name;
    bool parentIsAFile; // else config.xml is a folder with something in it
};

void PrintTo (const BlockedCase& c, std::ostream* os) { *os << c.name; }

class BlockedConfig : public AppConfig, public ::testing::WithParamInterface<BlockedCase>
{
protected:
    // GoogleTest calls only the most derived SetUp, so the base is called by hand, and first. What
    // an earlier run left at the blocked path is cleared before the obstacle is built.
    void SetUp() override
    {
        AppConfig::SetUp();
        std::error_code ec;
        fs::remove_all (toPath (blockedFolder()), ec);
        ASSERT_TRUE (blockedFolder().getParentDirectory().createDirectory().wasOk());

        if (GetParam().parentIsAFile)
        {
            // A regular file where the parent folder belongs: config.xml can be neither created
            // nor opened below it.
            writeBytes (blockedFolder(), "a file where the folder should be");
        }
        else
        {
            // writeBytes creates the parent folder, which makes config.xml itself a folder. The
            // file inside matters, as an empty folder could simply be removed to make room.
            writeBytes (target().getChildFile ("keep.txt"), "keep");
        }
    }

    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all (toPath (blockedFolder()), ec);
        AppConfig::TearDown();
    }

    void unblock()
    {
        std::error_code ec;
        // Only the obstacle goes. In the first case the parent folder is then missing, so the next
        // write has to create it; in the second the parent stays and just the name becomes free.
        fs::remove_all (toPath (GetParam().parentIsAFile ? blockedFolder() : target()), ec);
    }

    juce::File blockedFolder() const { return test::temporaryHome().getChildFile ("blocked"); }
    juce::File target() const { return blockedFolder().getChildFile ("config.xml"); }
};

TEST_P (BlockedConfig, ReportsKeepsTheValueAndWritesOnceItCan)
{
    TunerTestState s;
    juce::StringArray errors;
    s.appConfigErrorCallback = [&] (const juce::String& message) { errors.add (message); };
    s.setAppConfigFile (target(), 0);

    s.inTuneBlink.set (false);
    ASSERT_EQ (errors.size(), 1);
    EXPECT_EQ (errors[0], "Couldn't write " + target().getFullPathName() + " (no write access?)");
    EXPECT_FALSE (s.inTuneBlink.get());

    // Nothing of the obstacle is touched, and no temporary file is left.
    if (GetParam().parentIsAFile)
        EXPECT_EQ (blockedFolder().loadFileAsString(), "a file where the folder should be");
    else
        EXPECT_EQ (target().getChildFile ("keep.txt").loadFileAsString(), "keep");
    // JUCE's TemporaryFile puts _temp into the names it makes, by default beside the target.
    EXPECT_EQ (blockedFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*_temp*"), 0);

    // Still blocked: the poll tries again quietly and keeps the value.
    EXPECT_FALSE (s.reloadAppConfigIfChanged());
    // Still one message: a retry by the poll must not report the same failure over and over.
    EXPECT_EQ (errors.size(), 1);
    EXPECT_FALSE (s.inTuneBlink.get());

    unblock();
    // The result tells whether values were taken in from the file, so it is false even though this
    // call writes.
    EXPECT_FALSE (s.reloadAppConfigIfChanged()); // writes
    ASSERT_TRUE (target().existsAsFile());

    TunerTestState fresh;
    fresh.setAppConfigFile (target(), 0);
    EXPECT_FALSE (fresh.inTuneBlink.get());
    EXPECT_FALSE (s.reloadAppConfigIfChanged()); // its own write
}

TEST_P (BlockedConfig, TheNextChangeWritesEveryUnsavedValue)
{
    TunerTestState s;
    juce::StringArray errors;
    s.appConfigErrorCallback = [&] (const juce::String& message) { errors.add (message); };
    s.setAppConfigFile (target(), 0);

    s.lastMode.set (1);
    EXPECT_EQ (errors.size(), 1);

    unblock();
    s.lastFlats.set (true);
    // The count stays at one because this write succeeds, and it must carry lastMode as well as
    // the field just set.
    EXPECT_EQ (errors.size(), 1);

    TunerTestState fresh;
    fresh.setAppConfigFile (target(), 0);
    EXPECT_EQ (fresh.lastMode.get(), 1);
    EXPECT_TRUE (fresh.lastFlats.get());
}

TEST_P (BlockedConfig, WithoutAnErrorCallbackNothingIsReported)
{
    TunerTestState s;
    s.setAppConfigFile (target(), 0);
    // The write fails with no callback set; the failure has to pass silently and the set must
    // still take effect.
    s.muteWhileOpen.set (true);
    EXPECT_TRUE (s.muteWhileOpen.get());
}

INSTANTIATE_TEST_SUITE_P (AppConfig, BlockedConfig,
                          ::testing::Values (BlockedCase { "parentIsAFile", true },
                                             BlockedCase { "configIsAFolder", false }),
                          [] (const auto& p) { return std::string (p.param.name); });

//==============================================================================
// A write the disk takes only part of (here a file size limit; a nearly full
// disk does the same): the file keeps its old bytes, the failure is reported
// as any other failed write, and the value is written once it can be.
TEST_F (AppConfig, AWriteThatDoesNotReachTheDiskWholeKeepsTheOldFile)
{
    TunerTestState s;
    juce::StringArray errors;
    s.appConfigErrorCallback = [&] (const juce::String& message) { errors.add (message); };
    s.setAppConfigFile (file, 0);

    s.lastMode.set (1);
    const auto before = bytesOf (file);
    // Keeps the limit below meaningful: half of a very small file would leave hardly any room for
    // a partial write.
    ASSERT_GT (before.getSize(), 64u);
    ASSERT_TRUE (errors.isEmpty());

    {
        // In force for this block only. An old file of 90 bytes, say, gives a limit of 45, which
        // the longer new text cannot fit into.
        const test::FileSizeLimit limit (before.getSize() / 2);
        // Without a working limit the write would succeed and the test would prove nothing.
        ASSERT_TRUE (limit.isApplied());
        s.lastFlats.set (true);
    }

    ASSERT_EQ (errors.size(), 1);
    EXPECT_EQ (errors[0], "Couldn't write " + file.getFullPathName() + " (no write access?)");
    // Unchanged bytes mean that the failed write neither shortened nor overwrote the file in
    // place.
    EXPECT_TRUE (sameBytes (bytesOf (file), before));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*_temp*"), 0);
    EXPECT_TRUE (s.lastFlats.get());

    // Once the disk takes it, the poll writes what was kept in memory.
    EXPECT_FALSE (s.reloadAppConfigIfChanged());
    EXPECT_EQ (errors.size(), 1);

    TunerTestState fresh;
    fresh.setAppConfigFile (file, 0);
    EXPECT_EQ (fresh.lastMode.get(), 1);
    EXPECT_TRUE (fresh.lastFlats.get());
}

} // namespace
} // namespace norvek
