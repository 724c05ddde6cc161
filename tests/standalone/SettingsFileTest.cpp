/*
 * Checks how the standalone application's settings file is located, vetted and moved from its old
 * place. Helpers build good and hostile documents in memory, and checkSettings() judges these
 * directly. The RefusedSettings fixture puts such content on disk and runs admitSettingsFile(),
 * which leaves a file alone or sets it aside under another name; LegacySettingsMove does the like
 * for moveLegacyFile(). Both fixtures work in a fresh folder under the temporary home and look at
 * the files left behind as well as the result.
 */
#include "AppData.h"
#include "CapturedReport.h"
#include "FileSizeLimit.h"
#include "PermissionsBindRoot.h"
#include "PluginProcessor.h"
#include "SettingsFile.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace norvek
{
namespace
{

using standaloneSettings::LegacyMove;

const juce::String appName = "VX-750 Tuner";

TEST (SettingsFileLocation, IsInTheProductFolderUnderConfig)
{
    EXPECT_EQ (appData::settingsFolder ("VX-750 Tuner"), "Norvek/VX-750 Tuner");
    // createLegalFileName drops the '/' and ':', so the name stays one folder level: "A/B:C" ends
    // as "Norvek/ABC".
    EXPECT_EQ (appData::settingsFolder ("A/B:C"), "Norvek/" + juce::File::createLegalFileName ("A/B:C"));

    const auto home = test::temporaryHome();
    EXPECT_EQ (standaloneSettings::options (appName).getDefaultFile(),
               home.getChildFile (".config/Norvek/VX-750 Tuner/VX-750 Tuner.settings"));
    EXPECT_EQ (standaloneSettings::legacyOptions (appName).getDefaultFile(),
               home.getChildFile (".VX-750 Tuner/VX-750 Tuner.settings"));

    const auto options = standaloneSettings::options (appName);
    EXPECT_FALSE (options.commonToAllUsers);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ (options.processLock, nullptr);
}

// Bytes given as text; UTF-16 variants are made from the same text.
juce::MemoryBlock bytesOf (const std::string& text)
{
    // The length comes from the string and not from a terminator, so zero bytes survive: the
    // binary-format case below arrives as its full 8 bytes.
    return { text.data(), text.size() };
}

// Puts a zero high byte after each byte, behind the FF FE mark, so '<' (3C) becomes 3C 00. This is
// right for ASCII text only; a UTF-8 sequence would come out as several wrong characters.
juce::MemoryBlock utf16le (const std::string& text)
{
    juce::MemoryBlock block;
    const std::uint8_t bom[] = { 0xff, 0xfe };
    block.append (bom, 2);
    for (const auto c : text)
    {
        const char pair[] = { c, 0 };
        block.append (pair, 2);
    }
    return block;
}

// The tuner's state as the application keeps it.
const std::string& writtenState()
{
    static const auto text = []
    {
        juce::ScopedJuceInitialiser_GUI juce;
        VX750Processor processor;
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        // JUCE writes the byte count, a dot, then six bits a character. Three bytes are 24 bits,
        // thus four characters: "3.AAAA" agrees with itself, while "1000000.AAAA" promises a
        // million bytes from the same four.
        return state.toBase64Encoding().toStdString();
    }();
    return text;
}

// Pastes the argument into an attribute without escaping it, so it must hold no quote, '&' or '<'.
// The damaged-state cases rely on the rest of the document being acceptable, which leaves the
// state as the sole ground for refusal.
std::string settingsWithState (const std::string& filterState)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
           "  <VALUE name=\"audioSetup\">\n    <DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\"/>\n  </VALUE>\n"
           "  <VALUE name=\"shouldMuteInput\" val=\"0\"/>\n  <VALUE name=\"filterState\" val=\""
           + filterState + "\"/>\n</PROPERTIES>\n";
}

// A settings file as JUCE writes it for the application.
std::string goodSettings() { return settingsWithState (writtenState()); }

// An entity whose value holds a ';' before an '&': JUCE 7 expands it forever.
const std::string loopingEntity =
    "<?xml version=\"1.0\"?><!DOCTYPE PROPERTIES [<!ENTITY e \"abc;&\">]>"
    "<PROPERTIES><VALUE name=\"filterState\" val=\"&e;\"/></PROPERTIES>";

// Well-formed at any depth, so the depth is the only thing to refuse: nested (2) gives two a
// elements, one inside the other, within the root.
std::string nested (int depth)
{
    std::string text = "<PROPERTIES>";
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text + "</PROPERTIES>";
}

TEST (SettingsCheck, AcceptsWhatTheApplicationWritesAndNothingElse)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool accepted;
    };

    // Several refusals have an accepted twin that shows where the rule stops. A size of 3 fits
    // four characters but +3 is turned down, and the size rule follows the exact name: filterState
    // with -1 is refused, filterstate with the same text is accepted. 4000000000 is above the int
    // maximum of 2147483647. With two filterState values, a good first one does not excuse the
    // second.
    const Case cases[] = {
        { "a settings file as JUCE writes it", bytesOf (goodSettings()), true },
        { "the same with a UTF-8 byte-order mark", bytesOf ("\xef\xbb\xbf" + goodSettings()), true },
        { "the same in UTF-16", utf16le (goodSettings()), true },
        { "an empty file (nothing to lose)", {}, true },
        { "an audio setup kept as text", bytesOf ("<PROPERTIES><VALUE name=\"audioSetup\" val=\"&lt;DEVICESETUP/&gt;\"/></PROPERTIES>"), true },
        { "an audio setup that is no XML", bytesOf ("<PROPERTIES><VALUE name=\"audioSetup\" val=\"ALSA\"/></PROPERTIES>"), true },
        { "an entity that expands forever", bytesOf (loopingEntity), false },
        { "nested entities",
          bytesOf ("<!DOCTYPE a [<!ENTITY b \"&c;&c;\"><!ENTITY c \"&b;&b;\">]><PROPERTIES x=\"&b;\"/>"), false },
        { "a document type in lower case", bytesOf ("<!doctype PROPERTIES><PROPERTIES/>"), false },
        { "an entity after a byte-order mark", bytesOf ("\xef\xbb\xbf<!ENTITY e \"x\"><PROPERTIES/>"), false },
        { "a document type in UTF-16", utf16le (loopingEntity), false },
        { "a document type in the audio setup's text",
          bytesOf ("<PROPERTIES><VALUE name=\"audioSetup\" val=\"&lt;!DOCTYPE a [&lt;!ENTITY e &quot;abc;&amp;&quot;&gt;]&gt;&lt;a b=&quot;&amp;e;&quot;/&gt;\"/></PROPERTIES>"),
          false },
        { "deep nesting", bytesOf (nested (5000)), false },
        { "more than a megabyte", bytesOf ("<PROPERTIES><VALUE name=\"x\" val=\"" + std::string (1100000, 'a') + "\"/></PROPERTIES>"), false },
        { "another document", bytesOf ("<APPCONFIG lastMode=\"0\"/>"), false },
        { "JUCE's binary format", bytesOf (std::string ("PROP\x01\0\0\0", 8)), false },
        { "broken UTF-8", bytesOf ("<PROPERTIES x=\"\xff\xfe\xfd\"/>"), false },
        { "a cut-off file", bytesOf (goodSettings().substr (0, goodSettings().size() / 2)), false },
        // JUCE allocates the size a state names before it reads a character.
        { "a state of negative size", bytesOf (settingsWithState ("-1.AAAA")), false },
        { "a state sized past the int range", bytesOf (settingsWithState ("4000000000.AAAA")), false },
        { "a state sized with twenty nines", bytesOf (settingsWithState ("99999999999999999999.A")), false },
        { "a state far larger than its characters", bytesOf (settingsWithState ("1000000.AAAA")), false },
        { "a state sized with a plus sign", bytesOf (settingsWithState ("+3.AAAA")), false },
        { "a state that is no block", bytesOf (settingsWithState ("old")), false },
        { "a damaged state after a good one",
          bytesOf ("<PROPERTIES><VALUE name=\"filterState\" val=\"3.AAAA\"/>"
                   "<VALUE name=\"filterState\" val=\"-1.AAAA\"/></PROPERTIES>"), false },
        { "a state held as an element", bytesOf ("<PROPERTIES><VALUE name=\"filterState\"><a b=\"-1.AAAA\"/></VALUE></PROPERTIES>"), false },
        { "a state held as text", bytesOf ("<PROPERTIES><VALUE name=\"filterState\">-1.AAAA</VALUE></PROPERTIES>"), false },
        { "a small state that agrees", bytesOf (settingsWithState ("3.AAAA")), true },
        { "another value of that shape", bytesOf ("<PROPERTIES><VALUE name=\"filterstate\" val=\"-1.AAAA\"/></PROPERTIES>"), true },
    };

    for (const auto& c : cases)
    {
        const auto verdict = standaloneSettings::checkSettings (c.bytes);
        EXPECT_EQ (verdict.accepted, c.accepted) << c.what << ": " << verdict.reason;
        // The reason is empty exactly when the bytes are accepted, so a refusal without an
        // explanation fails here.
        EXPECT_EQ (verdict.reason.isEmpty(), c.accepted) << c.what;
    }
}

// Gives a test its own folder and a settings path with no file yet, so the test decides what
// stands there before admit().
class RefusedSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = test::temporaryHome().getNonexistentChildFile ("refused", {}, false);
        ASSERT_TRUE (folder.createDirectory().wasOk());
        file = folder.getChildFile ("VX-750 Tuner.settings");
    }

    void TearDown() override { folder.deleteRecursively (false); }

    // Captures a fresh report for this call and returns its text; the verdict goes into the
    // admitted member because the return value is taken.
    juce::String admit()
    {
        const test::CapturedReport report;
        admitted = standaloneSettings::admitSettingsFile (file, report.get());
        return report.text();
    }

    juce::File folder, file;
    // Tells whether the path can be used, not whether the file was good: it is true after a
    // refused file was moved aside, and false when that file could not be moved.
    bool admitted = false;
};

TEST_F (RefusedSettings, AHostileFileIsKeptBesideAndReportedOnce)
{
    ASSERT_TRUE (file.replaceWithData (loopingEntity.data(), loopingEntity.size()));
    // An earlier refusal keeps its name too.
    const auto earlier = folder.getChildFile ("VX-750 Tuner.settings.refused");
    // With this name taken, the refused file must get the next free one; the 2 lands before the
    // last extension, giving "settings2.refused".
    ASSERT_TRUE (earlier.replaceWithText ("earlier"));

    const auto report = admit();

    EXPECT_TRUE (admitted);
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (earlier.loadFileAsString(), "earlier");

    const auto kept = folder.getChildFile ("VX-750 Tuner.settings2.refused");
    juce::MemoryBlock keptBytes;
    ASSERT_TRUE (kept.loadFileAsData (keptBytes));
    EXPECT_EQ (keptBytes, bytesOf (loopingEntity));

    EXPECT_EQ (report, "norvek: refused the settings file " + file.getFullPathName()
                           + " (declares a document type or entities); kept it as " + kept.getFullPathName()
                           + " and started with default settings\n");
}

TEST_F (RefusedSettings, AGoodOrMissingFileIsLeftAloneAndSaysNothing)
{
    EXPECT_EQ (admit(), "");
    EXPECT_TRUE (admitted);
    EXPECT_FALSE (file.exists());

    const auto good = goodSettings();
    ASSERT_TRUE (file.replaceWithData (good.data(), good.size()));
    EXPECT_EQ (admit(), "");
    EXPECT_TRUE (admitted);
    EXPECT_EQ (file.loadFileAsString(), juce::String (good));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (RefusedSettings, AFifoInItsPlaceIsNeverOpenedForReading)
{
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);

    // Opened for reading, a FIFO with no writer would block for good.
    auto done = std::async (std::launch::async, [this] { return admit(); });
    // Without a writer to release the reader, done.get() and the future's own destructor would
    // both wait for good, and the whole test program would hang.
    if (done.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
    {
        ADD_FAILURE() << "the check blocked on a FIFO";
        const int writer = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY); // lets it go
        ::close (writer);
    }

    // get() joins the other thread, so admitted, which that thread writes, can be read from here
    // on.
    EXPECT_TRUE (done.get().contains ("(not a regular file)"));
    EXPECT_TRUE (admitted);
    EXPECT_FALSE (file.exists());
}

TEST_F (RefusedSettings, AFileThatCannotBeMovedIsNeitherReadNorWritten)
{
    ASSERT_TRUE (file.replaceWithData (loopingEntity.data(), loopingEntity.size()));

    // Renaming an entry needs write permission on its folder. 0500 takes that away but still lets
    // the file be found; 0700 comes back afterwards so that TearDown can delete.
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0500), 0);
    juce::String report;
    {
        const test::PermissionsBindRoot bound;
        ASSERT_TRUE (bound.isApplied());
        report = admit();
    }
    ::chmod (folder.getFullPathName().toRawUTF8(), 0700);

    EXPECT_FALSE (admitted);
    EXPECT_TRUE (report.contains ("could not be renamed")) << report;
    EXPECT_TRUE (file.existsAsFile());
}

// Lays out the old and the new location under one private root. SetUp creates neither the files
// nor the folders around them, so a successful move has to create the target's folders itself.
class LegacySettingsMove : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = test::temporaryHome().getNonexistentChildFile ("move", {}, false);
        ASSERT_TRUE (root.createDirectory().wasOk());
        legacy = root.getChildFile (".VX-750 Tuner/VX-750 Tuner.settings");
        target = root.getChildFile (".config/Norvek/VX-750 Tuner/VX-750 Tuner.settings");
    }

    // False means symbolic links are not followed: tests link to /dev and /proc, and just the link
    // may go.
    void TearDown() override { root.deleteRecursively (false); }

    static void write (const juce::File& file, const juce::String& text)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        // The "\n" stops JUCE from writing its default "\r\n" line ends, so the text read back can
        // be compared with what was given.
        ASSERT_TRUE (file.replaceWithText (text, false, false, "\n"));
    }

    // Files in the target folder besides the target: no temporary is left.
    int strays() const
    {
        // A folder that does not exist yields no entries and so counts as 0, as after a move that
        // stopped early.
        const auto folder = target.getParentDirectory();
        int n = 0;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            if (entry.getFile() != target)
                ++n;

        return n;
    }

    juce::File root, legacy, target;
    // Two bytes are 16 bits, so three characters: "2.old" and "2.new" are states whose size
    // agrees, and the differing word shows whose content a file holds.
    const juce::String legacyText = "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"filterState\" val=\"2.old\"/></PROPERTIES>\n";
    const juce::String targetText = "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"filterState\" val=\"2.new\"/></PROPERTIES>\n";
};

TEST_F (LegacySettingsMove, MovesTheBytesAndOnlyThenRemovesTheOldFile)
{
    write (legacy, legacyText);

    EXPECT_EQ (standaloneSettings::moveLegacyFile (legacy, target), LegacyMove::moved);
    EXPECT_EQ (target.loadFileAsString(), legacyText);
    EXPECT_FALSE (legacy.exists());
    EXPECT_EQ (strays(), 0);

    // Once moved there is nothing left to move.
    EXPECT_EQ (standaloneSettings::moveLegacyFile (legacy, target), LegacyMove::nothingToMove);
    EXPECT_EQ (target.loadFileAsString(), legacyText);
}

TEST_F (LegacySettingsMove, AnEmptyLegacyFileMovesToo)
{
    write (legacy, {});
    EXPECT_EQ (standaloneSettings::moveLegacyFile (legacy, target), LegacyMove::moved);
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (target.getSize(), 0);
    EXPECT_FALSE (legacy.exists());
}

TEST_F (LegacySettingsMove, AnExistingTargetKeepsBothFilesAsTheyWere)
{
    write (legacy, legacyText);
    write (target, targetText);

    EXPECT_EQ (standaloneSettings::moveLegacyFile (legacy, target), LegacyMove::targetExists);
    EXPECT_EQ (target.loadFileAsString(), targetText);
    EXPECT_EQ (legacy.loadFileAsString(), legacyText);

    // A folder in the target's place is not replaced either.
    ASSERT_TRUE (target.deleteFile());
    ASSERT_TRUE (target.createDirectory().wasOk());
    EXPECT_EQ (standaloneSettings::moveLegacyFile (legacy, target), LegacyMove::targetExists);
    EXPECT_TRUE (target.isDirectory());
    EXPECT_EQ (legacy.loadFileAsString(), legacyText);
}

TEST_F (LegacySettingsMove, NoLegacyFileOrAFolderInItsPlaceMovesNothing)
{
    EXPECT_EQ (standaloneSettings::moveLegacyFile (legacy, target), LegacyMove::nothingToMove);
    EXPECT_FALSE (target.exists());

    ASSERT_TRUE (legacy.createDirectory().wasOk());
    EXPECT_EQ (standaloneSettings::moveLegacyFile (legacy, target), LegacyMove::nothingToMove);
    EXPECT_FALSE (target.exists());
    EXPECT_TRUE (legacy.isDirectory());
}

TEST_F (LegacySettingsMove, AnUnreadableLegacyFileStaysAndNothingIsWritten)
{
    ASSERT_TRUE (legacy.getParentDirectory().createDirectory().wasOk());

    if (::geteuid() != 0)
    {
        write (legacy, legacyText);
        ASSERT_EQ (::chmod (legacy.getFullPathName().toRawUTF8(), 0), 0);
    }
    else
    {
        // Permissions don't stop root: a file whose reads fail stands in.
        ASSERT_TRUE (juce::File ("/proc/self/attr/current").createSymbolicLink (legacy, false));
    }

    {
        // Tries the same read first. Where it succeeds, the file is not unreadable and the test
        // would prove nothing, so it is skipped. The inner scope closes the stream before the
        // move.
        std::ifstream probe (legacy.getFullPathName().toStdString());
        std::string line;
        if (probe && std::getline (probe, line))
            GTEST_SKIP() << "this system reads the stand-in for an unreadable file";
    }

    EXPECT_EQ (standaloneSettings::moveLegacyFile (legacy, target), LegacyMove::failed);
    EXPECT_FALSE (target.exists());
    EXPECT_TRUE (legacy.existsAsFile());
    EXPECT_EQ (strays(), 0);
}

TEST_F (LegacySettingsMove, AnUnwritableTargetFolderKeepsTheLegacyFile)
{
    write (legacy, legacyText);
    // A plain file where the product folder should be: no folder, no copy.
    write (target.getParentDirectory(), "in the way");

    EXPECT_EQ (standaloneSettings::moveLegacyFile (legacy, target), LegacyMove::failed);
    EXPECT_EQ (legacy.loadFileAsString(), legacyText);
    EXPECT_TRUE (target.getParentDirectory().existsAsFile());
}

TEST_F (LegacySettingsMove, ACopyThatDoesNotReachTheDiskWholeKeepsTheLegacyFile)
{
    // A real state makes the file long enough to be cut and acceptable to the content check, so
    // the size limit is the only obstacle.
    const auto text = "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"filterState\" val=\""
                      + juce::String (writtenState()) + "\"/></PROPERTIES>\n";
    write (legacy, text);
    ASSERT_GT (legacy.getSize(), 200);

    LegacyMove moved;
    {
        // Half the file's size lets the write begin and then stop: of 400 bytes, 200 would fit.
        // The scope ends before the checks, so the limit covers the move alone.
        const test::FileSizeLimit limit ((rlim_t) legacy.getSize() / 2);
        ASSERT_TRUE (limit.isApplied());
        moved = standaloneSettings::moveLegacyFile (legacy, target);
    }

    EXPECT_EQ (moved, LegacyMove::failed);
    EXPECT_EQ (legacy.loadFileAsString(), text);
    EXPECT_FALSE (target.exists());
    EXPECT_EQ (strays(), 0);
}

TEST_F (LegacySettingsMove, OnlyARegularFileOfSaneSizeAndContentMoves)
{
    ASSERT_TRUE (legacy.getParentDirectory().createDirectory().wasOk());

    struct Case
    {
        const char* what;
        // Run when the case's turn comes and not while the array is built, since all cases use the
        // one legacy path.
        std::function<void()> make;
        juce::String reason;
    };

    const Case cases[] = {
        { "a FIFO", [this] { ASSERT_EQ (::mkfifo (legacy.getFullPathName().toRawUTF8(), 0600), 0); }, "not a regular file" },
        { "a link to a device", [this] { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (legacy, true)); }, "not a regular file" },
        { "a hostile document", [this] { write (legacy, juce::String (loopingEntity)); }, "declares a document type or entities" },
        { "a huge file", [this] { write (legacy, juce::String::repeatedString ("a", 2 * 1024 * 1024)); }, "too large" },
    };

    for (const auto& c : cases)
    {
        c.make();

        juce::String reason;
        // Runs on another thread because a FIFO without a writer blocks on opening, and /dev/zero
        // has no end to read to. Locals are captured by reference; get() below waits for the
        // thread before they go out of scope.
        auto moved = std::async (std::launch::async, [&] { return standaloneSettings::moveLegacyFile (legacy, target, &reason); });
        if (moved.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
        {
            ADD_FAILURE() << c.what << ": the move blocked";
            // O_NONBLOCK keeps this open from hanging when no reader is waiting on the FIFO; it
            // fails at once instead.
            const int writer = ::open (legacy.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            ::close (writer);
        }

        EXPECT_EQ (moved.get(), LegacyMove::refused) << c.what;
        EXPECT_EQ (reason, c.reason) << c.what;
        EXPECT_FALSE (target.exists()) << c.what;
        EXPECT_TRUE (legacy.exists()) << c.what;
        EXPECT_EQ (strays(), 0) << c.what;
        // Removes the link itself and not the device it points to, and frees the path for the next
        // case.
        ASSERT_EQ (::unlink (legacy.getFullPathName().toRawUTF8()), 0);
    }
}

} // namespace
} // namespace norvek
