/*
 * Follows a machine info report to disk in three stages: writing the file itself, the export that
 * asks for a place and then writes, and the search for the desktop folder. All of it works in
 * temporary folders, whose full list of names shows whether stray files were left. In the export
 * tests start() makes the exporter show a FakeDialog, which only stores the callback; the test
 * then answers through seen.done, and the result arrives in outcomes and, for an error, in
 * failures. The desktop tests replace the environment with a map, so the machine's own settings
 * play no part.
 */
#include "FileSizeLimit.h"
#include "MachineInfoExport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

namespace norvek
{
namespace
{

// Reads raw bytes, so line ends and a byte order mark stay visible to the comparison. Empty
// content takes the early branch, because the block's data pointer may be null then.
std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.toString().isEmpty() ? std::string() : std::string (static_cast<const char*> (block.getData()),
                                                                      block.getSize());
}

TEST (ReportFile, IsUtf8WithCrLfAfterEveryLineAndNoByteOrderMark)
{
    struct Case
    {
        const char* report;
        const char* bytes;
    };

    // A bare \n gains a \r, but an existing \r\n must stay as it is and not become \r\r\n.
    // Characters outside ASCII pass through byte for byte.
    for (const auto& c : { Case { "A\nB\n", "A\r\nB\r\n" },
                           Case { "A\n\n[Plugin]\n", "A\r\n\r\n[Plugin]\r\n" },
                           Case { "already\r\nmixed\n", "already\r\nmixed\r\n" },
                           Case { "Device: B\xc3\xbcro \xe2\x99\xaf\n", "Device: B\xc3\xbcro \xe2\x99\xaf\r\n" } })
    {
        test::TempFolder temp;
        const auto file = temp.file ("report.txt");
        ASSERT_TRUE (detail::writeReportFile (file, juce::String::fromUTF8 (c.report)).wasOk());
        EXPECT_EQ (bytesOf (file), c.bytes);
        EXPECT_EQ (temp.names(), juce::StringArray ("report.txt")); // no temporary file left
    }
}

TEST (ReportFile, ReplacesAnExistingFileWhole)
{
    test::TempFolder temp;
    const auto file = temp.file ("report.txt");
    // Over a thousand bytes of old text against the five of "new\r\n", so a write that did not
    // shorten the file would leave a visible tail.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("old contents\n", 100)));

    ASSERT_TRUE (detail::writeReportFile (file, "new\n").wasOk());

    EXPECT_EQ (bytesOf (file), "new\r\n");
    EXPECT_EQ (temp.names(), juce::StringArray ("report.txt"));
}

// The report names folders and the machine: one the user made private
// stays private when it is written again.
TEST (ReportFile, ReplacingAPrivateReportKeepsItPrivate)
{
    test::TempFolder temp;
    const auto file = temp.file ("report.txt");
    ASSERT_TRUE (file.replaceWithText ("old"));
    // Readable and writable by the owner only. A newly created file usually gets wider
    // permissions, such as 0644, so a report that replaces this one has to take over its mode.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0600), 0);

    ASSERT_TRUE (detail::writeReportFile (file, "new\n").wasOk());

    struct stat st {};
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &st), 0);
    // The mask drops the file type bits that st_mode also holds and keeps the permissions with the
    // setuid, setgid and sticky bits.
    EXPECT_EQ (st.st_mode & 07777, 0600u);
    EXPECT_EQ (bytesOf (file), "new\r\n");
}

TEST (ReportFile, ALinkKeepsPointingAtTheFileThatGetsTheReport)
{
    test::TempFolder temp;
    const auto real = temp.file ("real.txt");
    const auto link = temp.file ("link.txt");
    ASSERT_TRUE (real.replaceWithText ("old"));
    const auto linkToLink = temp.file ("chain.txt");
    // createSymbolicLink is called on the target and given the link to create, so the chain runs
    // chain.txt to link.txt to real.txt. The false refuses to overwrite an existing file.
    ASSERT_TRUE (real.createSymbolicLink (link, false));
    ASSERT_TRUE (link.createSymbolicLink (linkToLink, false));

    ASSERT_TRUE (detail::writeReportFile (link, "new\n").wasOk());
    EXPECT_TRUE (link.isSymbolicLink());
    // If the link itself had been replaced by a regular file, real.txt would still hold "old".
    EXPECT_EQ (bytesOf (real), "new\r\n");

    ASSERT_TRUE (detail::writeReportFile (linkToLink, "newer\n").wasOk());
    EXPECT_TRUE (linkToLink.isSymbolicLink());
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (bytesOf (real), "newer\r\n");
    EXPECT_EQ (temp.names(), juce::StringArray ("chain.txt", "link.txt", "real.txt"));
}

// Fixtures that fail for root too: a folder that is a regular file, and a
// target that is a folder.
TEST (ReportFile, AFailedWriteSaysSoAndLeavesNothingBehind)
{
    test::TempFolder temp;
    const auto notAFolder = temp.file ("plain");
    ASSERT_TRUE (notAFolder.replaceWithText ("keep"));
    const auto folder = temp.file ("taken.txt");
    ASSERT_TRUE (folder.createDirectory());
    // With a file inside, the folder cannot be replaced by a simple rename or removal, and a write
    // that emptied it to make room would be noticed below.
    ASSERT_TRUE ((folder.getChildFile ("inside")).replaceWithText ("keep"));

    // The first target fails because its parent is a regular file, the second because a folder
    // already has its name.
    for (const auto& target : { notAFolder.getChildFile ("report.txt"), folder })
    {
        const auto result = detail::writeReportFile (target, "report\n");
        EXPECT_TRUE (result.failed()) << target.getFullPathName();
        EXPECT_FALSE (result.getErrorMessage().isEmpty());
    }

    EXPECT_EQ (temp.names(), juce::StringArray ("plain", "taken.txt"));
    EXPECT_EQ (notAFolder.loadFileAsString(), "keep");
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder.getChildFile ("inside").loadFileAsString(), "keep");
}

// A write the disk takes only part of (a file size limit stands in for a
// nearly full disk): the old report stays whole and the failure says why.
TEST (ReportFile, AWriteThatDoesNotReachTheDiskWholeKeepsTheOldFile)
{
    test::TempFolder temp;
    const auto file = temp.file ("report.txt");
    ASSERT_TRUE (file.replaceWithText ("old report\r\n"));

    // Under the stream's buffer, so that the one write() comes at the flush.
    const auto report = juce::String::repeatedString ("Audio device: dummy\n", 300);

    juce::Result result = juce::Result::ok();
    {
        // The braces end the limit before the checks, so it covers this one write. The result is
        // declared outside them because it is read afterwards.
        const test::FileSizeLimit limit (4096);
        ASSERT_TRUE (limit.isApplied());
        result = detail::writeReportFile (file, report);
    }

    EXPECT_TRUE (result.failed());
    // A line is 19 characters plus \r\n, 21 bytes, and 300 of them make 6300; the count is of
    // bytes after the line ends are converted. The limit lets 4096 of them through.
    EXPECT_EQ (result.getErrorMessage(), "only 4096 of 6300 bytes reached the disk; is it full?");
    EXPECT_TRUE (bytesOf (file) == "old report\r\n") << file.getSize() << " bytes";
    EXPECT_EQ (temp.names(), juce::StringArray ("report.txt"));

    // The same report goes through once the limit is gone, at its full 6300 bytes, so the failure
    // above came from the limit and not from the text or the folder.
    ASSERT_TRUE (detail::writeReportFile (file, report).wasOk());
    EXPECT_EQ (file.getSize(), (juce::int64) report.replace ("\n", "\r\n").getNumBytesAsUTF8());
}

//==============================================================================
// A dialog the test answers.
struct FakeDialog : SaveDialog
{
    // What the dialog was asked, kept in the fixture and not in the dialog: the exporter receives
    // the dialog in a unique_ptr, and the test must be able to read and answer without reaching
    // into it.
    struct Seen
    {
        juce::String title, pattern;
        juce::File initialFile;
        Done done;
        int shown = 0;
    };

    explicit FakeDialog (Seen& s) : seen (s) {}

    // Records the request and returns at once, as an asynchronous dialog would. Nothing is chosen
    // until the test calls seen.done, with a file to save or an empty File to cancel.
    void show (const juce::String& title, const juce::File& initialFile, const juce::String& pattern,
               Done done) override
    {
        seen.title = title;
        seen.initialFile = initialFile;
        seen.pattern = pattern;
        seen.done = std::move (done);
        ++seen.shown;
    }

    Seen& seen;
};

class ExportTest : public ::testing::Test
{
protected:
    // Replaces the parts that would need a screen or the user's real folders. The lambdas capture
    // the fixture, so an exporter made with them must not outlive it; the tests keep theirs as a
    // local variable.
    MachineInfoExport::Hooks hooks()
    {
        MachineInfoExport::Hooks h;
        h.makeDialog = [this] { return std::make_unique<FakeDialog> (seen); };
        h.showFailure = [this] (const juce::String& message) { failures.add (message); };
        h.startFolder = [this] { return temp.folder; };
        return h;
    }

    // Sends the same two-line report each time and collects every call of the result callback, so
    // a test can tell one outcome from none or several.
    void start (MachineInfoExport& exporter, const juce::String& productName = "VX-750 Tuner")
    {
        exporter.start ("line one\nline two\n", productName,
                        [this] (const juce::File& file, const juce::Result& result)
                        { outcomes.push_back ({ file, result }); });
    }

    test::TempFolder temp;
    FakeDialog::Seen seen;
    juce::StringArray failures;
    std::vector<std::pair<juce::File, juce::Result>> outcomes;
};

TEST_F (ExportTest, AsksWithTheProductsFileOnTheStartFolder)
{
    MachineInfoExport exporter (hooks());
    start (exporter);

    ASSERT_EQ (seen.shown, 1);
    EXPECT_EQ (seen.title, "Export machine info");
    EXPECT_EQ (seen.pattern, "*.txt");
    EXPECT_EQ (seen.initialFile, temp.file ("VX-750 Tuner-machine-info.txt"));

    // Characters that cannot be in a file name do not make a path.
    start (exporter, "VX/750: \"Tuner\"?");
    // Left as it is, the slash would make "VX" a folder and the rest a file below it. The parent
    // must still be the start folder itself.
    EXPECT_EQ (seen.initialFile.getParentDirectory(), temp.folder);
    EXPECT_EQ (seen.initialFile.getFileName(), juce::File::createLegalFileName ("VX/750: \"Tuner\"?-machine-info.txt"));
    EXPECT_FALSE (seen.initialFile.getFileName().containsAnyOf ("/\":?"));
}

TEST_F (ExportTest, SavesTheReportWhereTheUserChose)
{
    MachineInfoExport exporter (hooks());
    start (exporter);
    const auto chosen = temp.file ("mine.txt");
    // Plays the user's choice. The checks follow without pumping messages, so the write and both
    // reports have to be finished when this call returns.
    seen.done (chosen);

    EXPECT_EQ (bytesOf (chosen), "line one\r\nline two\r\n");
    ASSERT_EQ (outcomes.size(), 1u);
    EXPECT_EQ (outcomes[0].first, chosen);
    EXPECT_TRUE (outcomes[0].second.wasOk());
    EXPECT_TRUE (failures.isEmpty());
}

TEST_F (ExportTest, CancelWritesNothingAndReportsNothing)
{
    MachineInfoExport exporter (hooks());
    start (exporter);
    // An empty File is the answer for a cancelled dialog. It counts neither as a failure nor as an
    // outcome, so the result callback is not called at all.
    seen.done (juce::File());

    EXPECT_TRUE (temp.names().isEmpty());
    EXPECT_TRUE (outcomes.empty());
    EXPECT_TRUE (failures.isEmpty());
}

TEST_F (ExportTest, AFolderWithoutWriteAccessIsReportedAndNothingIsWritten)
{
    const auto plain = temp.file ("plain");
    ASSERT_TRUE (plain.replaceWithText ("keep"));
    // A path below a regular file cannot be created by any user, root included, so this fails
    // without depending on permissions.
    const auto chosen = plain.getChildFile ("VX-750 Tuner-machine-info.txt");

    MachineInfoExport exporter (hooks());
    start (exporter);
    seen.done (chosen);

    ASSERT_EQ (failures.size(), 1);
    // Only the start is compared, up to the bracket, because the reason that follows can differ
    // between systems.
    EXPECT_TRUE (failures[0].startsWith ("Couldn't write " + chosen.getFullPathName() + " (")) << failures[0];
    ASSERT_EQ (outcomes.size(), 1u);
    EXPECT_TRUE (outcomes[0].second.failed());
    EXPECT_EQ (temp.names(), juce::StringArray ("plain"));
    EXPECT_EQ (plain.loadFileAsString(), "keep");
}

//==============================================================================
class DesktopFolderTest : public ::testing::Test
{
protected:
    // The lambda stands in for the environment: a name missing from env gives an empty string,
    // which is how desktopFolder sees an unset variable.
    juce::File desktop()
    {
        return detail::desktopFolder (home, [this] (const char* name)
                                      {
                                          const auto it = env.find (name);
                                          return it != env.end() ? it->second : juce::String();
                                      });
    }

    // An empty configFolder means .config under home, the place used when XDG_CONFIG_HOME is not
    // set. Each call overwrites the previous file.
    void writeUserDirs (const juce::String& text, const juce::File& configFolder = {})
    {
        const auto folder = configFolder == juce::File() ? home.getChildFile (".config") : configFolder;
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile ("user-dirs.dirs").replaceWithText (text));
    }

    test::TempFolder temp;
    // Declared after temp, whose folder it needs. This is only a path; SetUp creates the folder.
    juce::File home = temp.file ("home");
    std::map<juce::String, juce::String> env;

    void SetUp() override { ASSERT_TRUE (home.createDirectory()); }
};

TEST_F (DesktopFolderTest, HomeWhenNothingElseExists)
{
    EXPECT_EQ (desktop(), home);
    // Both sources now name a folder, but neither folder exists, so each must be passed over until
    // home is left.
    env["XDG_DESKTOP_DIR"] = temp.file ("missing").getFullPathName();
    writeUserDirs ("XDG_DESKTOP_DIR=\"$HOME/Missing\"\n");
    EXPECT_EQ (desktop(), home);
}

TEST_F (DesktopFolderTest, TildeDesktopWhenItExists)
{
    ASSERT_TRUE (home.getChildFile ("Desktop").createDirectory());
    EXPECT_EQ (desktop(), home.getChildFile ("Desktop"));
}

TEST_F (DesktopFolderTest, TheEnvironmentComesFirst)
{
    ASSERT_TRUE (home.getChildFile ("Desktop").createDirectory());
    ASSERT_TRUE (home.getChildFile ("Schreibtisch").createDirectory());
    const auto elsewhere = temp.file ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    // All three candidates exist at once, so the order alone decides: the environment, then this
    // file, then Desktop under home.
    writeUserDirs ("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");

    env["XDG_DESKTOP_DIR"] = elsewhere.getFullPathName();
    EXPECT_EQ (desktop(), elsewhere);

    // The rejected value leads to the next source, user-dirs.dirs, and not straight to Desktop.
    env["XDG_DESKTOP_DIR"] = "relative/folder"; // not a usable path
    EXPECT_EQ (desktop(), home.getChildFile ("Schreibtisch"));
}

TEST_F (DesktopFolderTest, UserDirsAsXdgReadsThem)
{
    // Desktop exists in every case as the fallback, so a line that is ignored shows up as Desktop
    // and a line that is accepted as some other folder.
    ASSERT_TRUE (home.getChildFile ("Desktop").createDirectory());
    ASSERT_TRUE (home.getChildFile ("Bureau").createDirectory());
    ASSERT_TRUE (home.getChildFile ("My \"Desk\"").createDirectory());
    const auto absolute = temp.file ("Schreibtisch");
    ASSERT_TRUE (absolute.createDirectory());

    struct Case
    {
        juce::String text;
        juce::File expected;
    };

    // Spaces around the name and the equals sign are accepted. In the file the escaped name reads
    // My \"Desk\", and the backslashes must go before the folder is looked up. "$HOME" alone is a
    // valid answer, so home is expected there although Desktop exists.
    for (const auto& c : {
             Case { "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", home.getChildFile ("Bureau") },
             Case { "  XDG_DESKTOP_DIR = \"" + absolute.getFullPathName() + "\"\n", absolute },
             Case { "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_DESKTOP_DIR=\"" + absolute.getFullPathName() + "\"\n",
                    absolute }, // the last one wins
             Case { "XDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\"\"\n", home.getChildFile ("My \"Desk\"") },
             Case { "XDG_DESKTOP_DIR=\"$HOME\"\n", home },
             Case { "#XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", home.getChildFile ("Desktop") },
             Case { "XDG_DESKTOP_DIRS=\"$HOME/Bureau\"\n", home.getChildFile ("Desktop") },
             Case { "XDG_DESKTOP_DIR=$HOME/Bureau\n", home.getChildFile ("Desktop") },        // xdg needs the quotes
             Case { "XDG_DESKTOP_DIR=\"Bureau\"\n", home.getChildFile ("Desktop") },          // neither $HOME nor absolute
             Case { "XDG_DESKTOP_DIR=\"$HOME/Bureau\n", home.getChildFile ("Desktop") },      // unterminated
             Case { "XDG_DESKTOP_DIR=\"$HOME/Missing\"\n", home.getChildFile ("Desktop") },   // does not exist
             Case { "XDG_MUSIC_DIR=\"$HOME/Bureau\"\n", home.getChildFile ("Desktop") },
         })
    {
        writeUserDirs (c.text);
        EXPECT_EQ (desktop(), c.expected) << c.text;
    }
}

TEST_F (DesktopFolderTest, UserDirsFollowXdgConfigHome)
{
    ASSERT_TRUE (home.getChildFile ("Bureau").createDirectory());
    const auto config = temp.file ("config");
    writeUserDirs ("XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", config);

    // There is no Desktop folder in this test, so home is the fallback. The file in config stays
    // unnoticed until XDG_CONFIG_HOME names its folder.
    EXPECT_EQ (desktop(), home);
    env["XDG_CONFIG_HOME"] = config.getFullPathName();
    EXPECT_EQ (desktop(), home.getChildFile ("Bureau"));
}

} // namespace
} // namespace norvek
