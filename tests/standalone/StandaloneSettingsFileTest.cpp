#include "CapturedReport.h"
#include "FileSizeLimit.h"
#include "MessagePump.h"
#include "PermissionsBindRoot.h"
#include "StandaloneSettingsFile.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <sys/stat.h>

namespace norvek
{
namespace
{

// What the application keeps: the device setup as XML, a flag, and the
// processor state as Base64 text of the given size.
void fill (juce::PropertySet& values, int stateBytes)
{
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "JACK");
    setup.setAttribute ("audioOutputDeviceName", "system");
    values.setValue ("audioSetup", &setup);
    values.setValue ("shouldMuteInput", false);

    juce::MemoryBlock state ((size_t) stateBytes);
    for (size_t i = 0; i < state.getSize(); ++i)
        state[i] = (char) (i * 7);
    values.setValue ("filterState", state.toBase64Encoding());
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

mode_t modeOf (const juce::File& file)
{
    struct stat st {};
    return ::stat (file.getFullPathName().toRawUTF8(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class SettingsFileWrites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = test::temporaryHome().getNonexistentChildFile ("settings", {}, false);
        ASSERT_TRUE (folder.createDirectory().wasOk());
        file = folder.getChildFile ("VX-750 Tuner.settings");
        ASSERT_NE (report.get(), nullptr);
    }

    void TearDown() override
    {
        ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
        folder.deleteRecursively (false);
    }

    std::unique_ptr<StandaloneSettingsFile> open (int delayMs = 3000)
    {
        return std::make_unique<StandaloneSettingsFile> (file, delayMs, report.get());
    }

    juce::StringArray reported() const
    {
        return juce::StringArray::fromLines (juce::String (report.text()).trimEnd());
    }

    juce::StringArray folderNames() const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        return names;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File folder, file;
    test::CapturedReport report;
};

// Files JUCE wrote must still load, and JUCE must be able to read ours.
TEST_F (SettingsFileWrites, TheFileIsWhatJucesPropertiesFileWrites)
{
    const auto jucesFile = folder.getChildFile ("juce.settings");
    {
        juce::PropertiesFile juces (jucesFile, {});
        fill (juces, 3000);
        ASSERT_TRUE (juces.save());
    }

    auto settings = open();
    fill (*settings, 3000);
    ASSERT_TRUE (settings->saveIfNeeded());

    const auto ours = bytesOf (file);
    EXPECT_EQ (ours, bytesOf (jucesFile)) << ours.toString();

    StandaloneSettingsFile fromJuce (jucesFile, 3000, report.get());
    EXPECT_EQ (fromJuce.getAllProperties(), settings->getAllProperties());
    EXPECT_EQ (reported(), juce::StringArray());
}

// A change is written by the message loop once the delay has passed, not
// at once.
TEST_F (SettingsFileWrites, AChangeIsWrittenAfterTheDelay)
{
    auto settings = open (50);
    settings->setValue ("shouldMuteInput", true);
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (settings->needsToBeSaved());

    EXPECT_TRUE (test::runMessageLoopUntil ([this] { return file.existsAsFile(); }, 30000));
    EXPECT_FALSE (settings->needsToBeSaved());
    EXPECT_TRUE (bytesOf (file).toString().contains ("<VALUE name=\"shouldMuteInput\" val=\"1\"/>"));
}

TEST_F (SettingsFileWrites, APrivateFileStaysPrivate)
{
    auto settings = open();
    fill (*settings, 100);
    ASSERT_TRUE (settings->saveIfNeeded());
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0600), 0);

    settings->setValue ("shouldMuteInput", true);
    ASSERT_TRUE (settings->saveIfNeeded());

    EXPECT_EQ (modeOf (file), 0600u);
    EXPECT_EQ (folderNames(), juce::StringArray ("VX-750 Tuner.settings"));
}

// A save that cannot be made keeps the old file whole, says so once naming
// the file, keeps the values for the next save, and says so again only
// after a save has succeeded in between.
TEST_F (SettingsFileWrites, AFailedSaveKeepsTheOldFileAndSaysSoOnce)
{
    struct Case
    {
        const char* what;
        // Runs the save it is given while the save cannot succeed.
        std::function<void (const std::function<void()>&)> obstructed;
    };

    const Case cases[] = {
        { "a read-only folder",
          [this] (const auto& save)
          {
              ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);
              {
                  const test::PermissionsBindRoot bound;
                  ASSERT_TRUE (bound.isApplied());
                  save();
              }
              ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);
          } },
        { "a short write (a nearly full disk)",
          [this] (const auto& save)
          {
              // Less than any content: each write stops part-way.
              const test::FileSizeLimit limit (300);
              ASSERT_TRUE (limit.isApplied());
              save();
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        file.deleteFile();
        report.clear();

        auto settings = open();
        fill (*settings, 100);
        ASSERT_TRUE (settings->saveIfNeeded());
        const auto before = bytesOf (file);

        // Twice while it fails: a lasting failure is said once.
        bool saved[2] { true, true };
        c.obstructed ([&]
        {
            fill (*settings, 4000);
            saved[0] = settings->saveIfNeeded();
            settings->setValue ("shouldMuteInput", true);
            saved[1] = settings->saveIfNeeded();
        });

        EXPECT_FALSE (saved[0]);
        EXPECT_FALSE (saved[1]);
        EXPECT_EQ (bytesOf (file), before);
        EXPECT_EQ (folderNames(), juce::StringArray ("VX-750 Tuner.settings"));
        EXPECT_TRUE (settings->needsToBeSaved());

        auto lines = reported();
        ASSERT_EQ (lines.size(), 1) << lines.joinIntoString ("\n");
        EXPECT_TRUE (lines[0].startsWith ("norvek: could not save the settings file " + file.getFullPathName() + " ("))
            << lines[0];

        // Once it can be written, the values kept in memory are.
        ASSERT_TRUE (settings->saveIfNeeded());
        EXPECT_FALSE (settings->needsToBeSaved());
        {
            StandaloneSettingsFile reread (file, 3000, report.get());
            EXPECT_EQ (reread.getAllProperties(), settings->getAllProperties());
        }

        // A new failure after that success is said again.
        c.obstructed ([&]
        {
            settings->setValue ("shouldMuteInput", false);
            saved[0] = settings->saveIfNeeded();
        });
        EXPECT_FALSE (saved[0]);
        lines = reported();
        EXPECT_EQ (lines.size(), 2) << lines.joinIntoString ("\n");
    }
}

// The last resort's save: the message thread may hold the values' lock
// for good; the save gives up, says so, and writes nothing.
TEST_F (SettingsFileWrites, ASaveFromAnotherThreadGivesUpOnAHeldLock)
{
    auto settings = open();
    settings->setValue ("shouldMuteInput", true);

    std::future<bool> saved;
    {
        const juce::ScopedLock held (settings->getLock());
        saved = std::async (std::launch::async, [&] { return settings->saveIfNeededWithin(); });
        ASSERT_EQ (saved.wait_for (std::chrono::seconds (60)), std::future_status::ready);
    }

    EXPECT_FALSE (saved.get());
    EXPECT_FALSE (file.exists());
    const auto lines = reported();
    ASSERT_EQ (lines.size(), 1);
    EXPECT_EQ (lines[0], "norvek: could not save the settings file " + file.getFullPathName() + " (its values stayed locked)");

    EXPECT_TRUE (settings->saveIfNeededWithin());
    EXPECT_TRUE (file.existsAsFile());
}

} // namespace
} // namespace norvek
