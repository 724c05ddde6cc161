#include "SettingsFile.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <fstream>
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

    void TearDown() override { root.deleteRecursively (false); }

    static void write (const juce::File& file, const juce::String& text)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithText (text, false, false, "\n"));
    }

    // Files in the target folder besides the target: no temporary is left.
    int strays() const
    {
        const auto folder = target.getParentDirectory();
        int n = 0;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            if (entry.getFile() != target)
                ++n;

        return n;
    }

    juce::File root, legacy, target;
    const juce::String legacyText = "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"filterState\" val=\"old\"/></PROPERTIES>\n";
    const juce::String targetText = "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"filterState\" val=\"new\"/></PROPERTIES>\n";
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

} // namespace
} // namespace norvek
