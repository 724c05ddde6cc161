/*
 * Runs the merge of legacy maker folders into the current product folder on real files, under a
 * temporary home folder made for each test. Tests fill legacy and current folders, call the merge
 * directly or through its entry points, and compare tree snapshots taken before and after. HOME
 * points at the temporary folder while a test runs; it belongs to the whole process, so tests
 * cannot run side by side within one. A derived fixture adds bulk data for races between threads
 * and between processes, judged by whether the collection of file contents comes out unchanged.
 */
#include "AppData.h"
#include "AppDataDir.h"
#include "FilePath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;
namespace dir = norvek::appDataDir;

// AppDataMergeTool.cpp spells this name as its own literal. The process race compares the folder
// that tool prints with one built from this constant, so both have to change together.
const juce::String product { "VX-750 Tuner" };

using norvek::toPath;

// Creates missing parents, so writing into a legacy product folder also creates its maker folder.
// A failed ASSERT leaves this helper, not the calling test, which goes on with the failure
// recorded.
void writeFile (const juce::File& f, const juce::String& text)
{
    ASSERT_TRUE (f.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (f.replaceWithText (text));
}

// The target need not exist: one test makes a dangling link on purpose. If the link's own path is
// already taken, create_symlink throws and the test fails.
void makeLink (const juce::File& link, const juce::File& target)
{
    ASSERT_TRUE (link.getParentDirectory().createDirectory().wasOk());
    fs::create_symlink (toPath (target), toPath (link));
}

bool isLink (const juce::File& f)
{
    // symlink_status looks at the entry itself, so a dangling link still counts as a link. A
    // missing path gives false, and the error code keeps the call from throwing.
    std::error_code ec;
    return fs::is_symlink (fs::symlink_status (toPath (f), ec));
}

// Everything below a folder, links not followed: relative path -> what it is.
std::map<std::string, std::string> snapshot (const juce::File& folder)
{
    std::map<std::string, std::string> result;
    const auto base = toPath (folder);
    std::error_code ec;
    // A folder that does not exist sets ec at construction and the loop is skipped, so an empty
    // map means either an empty or a missing folder. By default the iterator lists a linked folder
    // without entering it.
    for (fs::recursive_directory_iterator it (base, ec), end; ! ec && it != end; it.increment (ec))
    {
        const auto rel = fs::relative (it->path(), base).string();
        const auto status = it->symlink_status();
        // The prefixes keep the kinds apart: a file holding the text "dir" is recorded as
        // "file:dir" and cannot pass for a folder. fileContents picks out files by the "file:"
        // prefix.
        if (fs::is_symlink (status))
            result[rel] = "link:" + fs::read_symlink (it->path()).string();
        else if (fs::is_directory (status))
            result[rel] = "dir";
        else
            result[rel] = "file:" + juce::File (it->path().string()).loadFileAsString().toStdString();
    }
    return result;
}

// The contents of every file below a folder (links not followed). Every test
// file holds a text of its own, so an equal set before and after a merge means
// no file was lost or overwritten.
std::multiset<std::string> fileContents (const juce::File& folder)
{
    // Paths are dropped, so a moved file leaves the result equal. A multiset rather than a set, so
    // a file that was copied and left behind shows up as a second entry.
    std::multiset<std::string> result;
    for (const auto& [path, what] : snapshot (folder))
        if (what.rfind ("file:", 0) == 0)
            result.insert (what);
    return result;
}

// Gives each test its own root holding "home" and, beside it, "outside", the place links lead to
// and where nothing may change.
class AppDataDirTest : public ::testing::Test
{
protected:
    // The order matters: home has to exist before canonical can resolve it, and config and current
    // derive from the resolved path.
    void SetUp() override
    {
        // Copied, because a later setenv may invalidate the pointer getenv returned. Staying null
        // records that HOME was unset, which TearDown has to tell apart from an empty value.
        if (const auto* h = std::getenv ("HOME"))
            savedHome = std::make_unique<std::string> (h);

        // A name never used before in this process: the merge runs once per
        // product folder per process, so no two tests may share a home folder.
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("vx-appdata-test-" + juce::Uuid().toString(), {}, false);
        home = root.getChildFile ("home");
        outside = root.getChildFile ("outside");
        ASSERT_TRUE (home.createDirectory().wasOk());
        ASSERT_TRUE (outside.createDirectory().wasOk());
        // Resolve /tmp links once so that paths compare as the code builds them.
        home = juce::File (fs::canonical (toPath (home)).string());
        // Child processes inherit this value, which is how the merge tool in the process race ends
        // up working on the same folders.
        ASSERT_EQ (::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1), 0);

        // Both are paths only and nothing is created for them here, so the first test can expect
        // an empty home folder.
        config = home.getChildFile (".config");
        current = config.getChildFile ("Norvek").getChildFile (product);
    }

    // GoogleTest calls this even after a fatal failure in SetUp, so the old HOME comes back in
    // that case too.
    void TearDown() override
    {
        if (savedHome != nullptr)
            ::setenv ("HOME", savedHome->c_str(), 1);
        else
            ::unsetenv ("HOME");

        // The lock file of this test's folder (JUCE keeps lock files in /var/tmp or /tmp).
        for (const auto* tmp : { "/var/tmp", "/tmp" })
        {
            // The name is derived from this test's config folder, so the lock files of other homes
            // are left alone. Without this, test runs would leave their lock files behind in the
            // shared temporary folders.
            const auto lockFile = juce::File (tmp).getChildFile (dir::mergeLockName (config));
            if (lockFile.existsAsFile() && ! lockFile.isSymbolicLink())
                lockFile.deleteFile();
        }

        // false means links are not followed: a link in the tree is removed as a link, not by
        // emptying what it points to.
        root.deleteRecursively (false);
    }

    // Builds a path and creates nothing. Vendor names such as "norvek" and "Norvek" differ in case
    // alone, so the tests need a file system that tells case apart; otherwise a legacy folder and
    // the current one would be the same.
    juce::File legacy (const juce::String& vendor) const { return config.getChildFile (vendor).getChildFile (product); }

    std::unique_ptr<std::string> savedHome;
    juce::File root, home, outside, config, current;
};

//==============================================================================
// Folder rules

TEST_F (AppDataDirTest, PathsAreBuiltFromHomeUnderConfig)
{
    EXPECT_EQ (dir::userAppSupport(), config);
    EXPECT_EQ (dir::productDir (config, product), current);
    EXPECT_EQ (dir::userProductDir (product, {}), current);

    // None of these folders exists yet, so the list comes from names and not from what is on disk.
    // "Norvek" is missing although it is passed as the extra name: that folder is the destination.
    // The order counts, as the first folder wins a file name that several share.
    const juce::Array<juce::File> expected { legacy ("Norvek Digital"), legacy ("norvek"), legacy ("norvek digital") };
    EXPECT_EQ (dir::legacyDirs (config, product, "Norvek"), expected);

    // Only the folder given is searched: never the home folder or above it.
    EXPECT_TRUE (dir::legacyDirs (home, product, "Norvek").isEmpty());
    EXPECT_TRUE (dir::legacyDirs (root, product, "Norvek").isEmpty());

    // Nothing to merge: nothing is created, in the home folder or elsewhere.
    EXPECT_TRUE (snapshot (home).empty());
}

TEST_F (AppDataDirTest, LegacyVendorNamesInOrderEachOnce)
{
    // Includes the current maker name, which legacyDirs leaves out of its own result.
    const juce::StringArray base { "Norvek", "Norvek Digital", "norvek", "norvek digital" };
    struct Case
    {
        const char* extra;
        juce::StringArray expected;
    };
    // An extra name goes to the front and is not repeated: "norvek digital" moves up and the list
    // stays at four. Case counts, so "NORVEK" is a new name and makes five. An empty or refused
    // name leaves the base list as it is.
    const std::vector<Case> cases {
        { "", base },
        { "Norvek", base },
        { "Acme", { "Acme", "Norvek", "Norvek Digital", "norvek", "norvek digital" } },
        { "norvek digital", { "norvek digital", "Norvek", "Norvek Digital", "norvek" } },
        { "NORVEK", { "NORVEK", "Norvek", "Norvek Digital", "norvek", "norvek digital" } },
        // Names that would leave the folder are refused.
        { ".", base },
        { "..", base },
        { "../Acme", base },
        { "Acme/Old", base },
        { "Acme\\Old", base },
    };
    for (const auto& c : cases)
        EXPECT_EQ (dir::legacyVendors (c.extra), c.expected) << "extra name \"" << c.extra << '"';
}

TEST_F (AppDataDirTest, ProductNamesThatLeaveTheFolderAreRefused)
{
    // Real legacy data, so that a name wrongly accepted would have something to move and the
    // snapshot would show it.
    writeFile (legacy ("Norvek Digital").getChildFile ("config.xml"), "legacy");
    const auto before = snapshot (root);

    // ".?." and "?" turn into ".." and an empty name once the question mark is removed, so they
    // are refused like the plain forms.
    for (const auto* name : { "", ".", "..", ".?.", "?", "../VX-750 Tuner", "Norvek/VX-750 Tuner", "a\\b" })
    {
        // Refusal looks different by function: productDir and adopt return an empty juce::File,
        // legacyDirs an empty list.
        EXPECT_EQ (dir::productDir (config, name), juce::File()) << name;
        EXPECT_TRUE (dir::legacyDirs (config, name, {}).isEmpty()) << name;
        EXPECT_EQ (dir::adopt (config, name, {}), juce::File()) << name;
    }
    EXPECT_EQ (snapshot (root), before);
}

TEST_F (AppDataDirTest, ExtraNamesThatLeaveTheFolderTouchNothing)
{
    // Where "..", "../.." and "/" as maker names would lead.
    writeFile (home.getChildFile (product).getChildFile ("config.xml"), "in home");
    // With config at root/home/.config, "../.." leads to root, and adding the product name gives
    // exactly this folder.
    writeFile (root.getChildFile (product).getChildFile ("config.xml"), "above home");
    const auto before = snapshot (root);

    for (const auto* extra : { "..", "../..", "/", "../../.." })
        dir::adopt (config, product, extra);

    EXPECT_EQ (snapshot (root), before);
}

//==============================================================================
// The merge

TEST_F (AppDataDirTest, FileOnlyInLegacyFolderMoves)
{
    writeFile (legacy ("Norvek Digital").getChildFile ("config.xml"), "legacy");

    // The call does more than return a path: it runs the merge first. The product folder does not
    // exist before it, so the merge has to create it as well.
    EXPECT_EQ (dir::userProductDir (product, {}), current);

    EXPECT_EQ (current.getChildFile ("config.xml").loadFileAsString(), "legacy");
    EXPECT_FALSE (legacy ("Norvek Digital").exists());
    EXPECT_TRUE (config.getChildFile ("Norvek Digital").isDirectory()) << "maker folders are never removed";
}

TEST_F (AppDataDirTest, FileOnBothSidesStaysOnBoth)
{
    writeFile (current.getChildFile ("config.xml"), "current");
    writeFile (legacy ("norvek").getChildFile ("config.xml"), "legacy");

    // The result counts moves, so a name taken on both sides gives 0. The current file wins and
    // the legacy one is kept rather than deleted.
    EXPECT_EQ (dir::mergeMove (legacy ("norvek"), current), 0);

    EXPECT_EQ (current.getChildFile ("config.xml").loadFileAsString(), "current");
    EXPECT_EQ (legacy ("norvek").getChildFile ("config.xml").loadFileAsString(), "legacy");
}

TEST_F (AppDataDirTest, NestedFoldersMergeEntryByEntry)
{
    const auto from = legacy ("Norvek Digital");
    writeFile (from.getChildFile ("presets/a.xml"), "old a");
    writeFile (from.getChildFile ("presets/both.xml"), "old both");
    writeFile (from.getChildFile ("presets/deep/b.xml"), "old b");
    writeFile (from.getChildFile ("sets/x.xml"), "old x");
    writeFile (current.getChildFile ("presets/both.xml"), "new both");
    writeFile (current.getChildFile ("presets/c.xml"), "new c");
    // With "sets" on both sides the merge has to go into it and afterwards remove the emptied
    // legacy one. Without this line "sets" would move in one piece, as "deep" does, and the count
    // would not show the difference.
    ASSERT_TRUE (current.getChildFile ("sets").createDirectory().wasOk());

    // Counts entries moved, not files: "deep" has no counterpart and moves whole, with b.xml
    // inside it, as one. both.xml is taken on the other side and adds nothing.
    EXPECT_EQ (dir::mergeMove (from, current), 3); // a.xml, deep, x.xml

    const std::map<std::string, std::string> expectedCurrent {
        { "presets", "dir" },
        { "presets/a.xml", "file:old a" },
        { "presets/both.xml", "file:new both" },
        { "presets/c.xml", "file:new c" },
        { "presets/deep", "dir" },
        { "presets/deep/b.xml", "file:old b" },
        { "sets", "dir" },
        { "sets/x.xml", "file:old x" },
    };
    const std::map<std::string, std::string> expectedLegacy {
        { "presets", "dir" },
        { "presets/both.xml", "file:old both" }, // emptied "sets" is gone, the rest stays
    };
    EXPECT_EQ (snapshot (current), expectedCurrent);
    EXPECT_EQ (snapshot (from), expectedLegacy);
}

TEST_F (AppDataDirTest, SecondMergeMovesNothing)
{
    const auto from = legacy ("Norvek Digital");
    writeFile (from.getChildFile ("config.xml"), "legacy");
    writeFile (from.getChildFile ("kept.xml"), "legacy kept");
    writeFile (current.getChildFile ("kept.xml"), "current kept");

    // config.xml moves and counts as 1; kept.xml is blocked by the current one. That leftover is
    // what the second merge meets again.
    EXPECT_EQ (dir::mergeMove (from, current), 1);
    const auto afterFirst = snapshot (root);
    EXPECT_EQ (dir::mergeMove (from, current), 0);
    EXPECT_EQ (snapshot (root), afterFirst);

    // Through the entry point the merge runs once per process: a file that
    // turns up later stays where it is.
    writeFile (legacy ("norvek").getChildFile ("first.xml"), "first");
    // The direct mergeMove calls above do not use up the merge that runs once per process, so this
    // first pass through the entry point still moves first.xml.
    dir::userProductDir (product, {});
    EXPECT_TRUE (current.getChildFile ("first.xml").existsAsFile());

    writeFile (legacy ("norvek").getChildFile ("late.xml"), "late");
    // Both entry points are tried again and neither moves the late file, so they share the
    // once-only rule. A test that wants a merge through either has to write its files before the
    // first call.
    norvek::appData::migrateLegacyVendors (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory),
                                           product, "Norvek");
    dir::userProductDir (product, {});
    EXPECT_TRUE (legacy ("norvek").getChildFile ("late.xml").existsAsFile());
    EXPECT_FALSE (current.getChildFile ("late.xml").exists());
}

TEST_F (AppDataDirTest, ProcessorStartUpMergesUnderConfig)
{
    // The processor's calls: the merge with the user application data
    // directory and the maker's name, then the product folder.
    writeFile (legacy ("norvek digital").getChildFile ("config.xml"), "legacy");

    norvek::appData::migrateLegacyVendors (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory),
                                           product, "Norvek");
    // Checked before userProductDir is called, which proves that migrateLegacyVendors did the move
    // by itself.
    EXPECT_EQ (current.getChildFile ("config.xml").loadFileAsString(), "legacy");
    EXPECT_EQ (dir::userProductDir (product, {}), current);
}

TEST_F (AppDataDirTest, HiddenEntriesMove)
{
    const auto from = legacy ("Norvek Digital");
    writeFile (from.getChildFile (".hidden"), "hidden");
    writeFile (from.getChildFile (".cache/state"), "cached");

    // One for the file .hidden and one for the folder .cache, which moves whole with its content.
    EXPECT_EQ (dir::mergeMove (from, current), 2);

    EXPECT_EQ (current.getChildFile (".hidden").loadFileAsString(), "hidden");
    EXPECT_EQ (current.getChildFile (".cache/state").loadFileAsString(), "cached");
    EXPECT_FALSE (from.exists());
}

TEST_F (AppDataDirTest, LegacyFolderRemovedOnlyWhenEmptyOrJustDsStore)
{
    // setUp fills the two folders, and legacyRemains says whether the legacy one must survive the
    // merge. The cases are built so that no entry is moved.
    struct Case
    {
        const char* what;
        std::function<void (const juce::File& from, const juce::File& to)> setUp;
        bool legacyRemains;
    };
    const std::vector<Case> cases {
        { "empty", [] (const juce::File& from, const juce::File&) { ASSERT_TRUE (from.createDirectory().wasOk()); },
          false },
        { "only .DS_Store, product has one too",
          [] (const juce::File& from, const juce::File& to)
          {
              // The legacy .DS_Store cannot move because the name is taken, yet it does not keep
              // the folder alive: it is dropped with the folder, and the product's own copy stays.
              writeFile (from.getChildFile (".DS_Store"), "legacy finder");
              writeFile (to.getChildFile (".DS_Store"), "current finder");
          },
          false },
        { ".DS_Store beside a file that cannot move",
          [] (const juce::File& from, const juce::File& to)
          {
              // config.xml keeps the legacy folder, and then its .DS_Store has to stay too: the
              // snapshot comparison fails if it is removed early.
              writeFile (from.getChildFile (".DS_Store"), "legacy finder");
              writeFile (from.getChildFile ("config.xml"), "legacy");
              writeFile (to.getChildFile (".DS_Store"), "current finder");
              writeFile (to.getChildFile ("config.xml"), "current");
          },
          true },
        { "a folder named .DS_Store with a file that cannot move",
          [] (const juce::File& from, const juce::File& to)
          {
              // Here .DS_Store is a folder holding data. Going by the name alone would delete that
              // data along with the legacy folder.
              writeFile (from.getChildFile (".DS_Store/data"), "legacy data");
              writeFile (to.getChildFile (".DS_Store/data"), "current data");
          },
          true },
        { "a sub-folder holding a file that cannot move",
          [] (const juce::File& from, const juce::File& to)
          {
              writeFile (from.getChildFile ("presets/a.xml"), "legacy a");
              writeFile (to.getChildFile ("presets/a.xml"), "current a");
          },
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // These lie beside home, not under .config: mergeMove takes the two folders it is given,
        // and the vendor rules play no part.
        const auto from = root.getChildFile ("case").getChildFile ("from");
        const auto to = root.getChildFile ("case").getChildFile ("to");
        c.setUp (from, to);
        const auto fromBefore = snapshot (from);
        const auto toBefore = snapshot (to);

        // Removing an empty legacy folder or dropping its .DS_Store is not a move, so the count is
        // 0 even where the folder disappears.
        EXPECT_EQ (dir::mergeMove (from, to), 0);

        EXPECT_EQ (from.isDirectory(), c.legacyRemains);
        if (c.legacyRemains)
        {
            EXPECT_EQ (snapshot (from), fromBefore);
        }
        // In the first case "to" does not exist, and its snapshot is empty both before and after.
        EXPECT_EQ (snapshot (to), toBefore);
        // The cases reuse the same two paths, so whatever is left would leak into the next case.
        root.getChildFile ("case").deleteRecursively (false);
    }
}

//==============================================================================
// Symbolic links are never followed, moved into or through

TEST_F (AppDataDirTest, LinkInsideLegacyFolderStaysAndIsNotFollowed)
{
    const auto from = legacy ("Norvek Digital");
    writeFile (outside.getChildFile ("presets/p.xml"), "outside preset");
    writeFile (outside.getChildFile ("song.xml"), "outside song");
    makeLink (from.getChildFile ("presets"), outside.getChildFile ("presets"));
    makeLink (from.getChildFile ("song.xml"), outside.getChildFile ("song.xml"));
    ASSERT_TRUE (current.getChildFile ("presets").createDirectory().wasOk()); // tempts a merge through the link
    const auto outsideBefore = snapshot (outside);

    EXPECT_EQ (dir::mergeMove (from, current), 0);

    EXPECT_EQ (snapshot (outside), outsideBefore);
    EXPECT_TRUE (isLink (from.getChildFile ("presets")));
    EXPECT_TRUE (isLink (from.getChildFile ("song.xml")));
    EXPECT_TRUE (snapshot (current.getChildFile ("presets")).empty());
    // exists() follows links and would miss a dangling one, so the second check also rules out
    // that the link itself was moved here.
    EXPECT_FALSE (current.getChildFile ("song.xml").exists() || isLink (current.getChildFile ("song.xml")));
}

TEST_F (AppDataDirTest, LinkInProductFolderIsNotMergedThrough)
{
    const auto from = legacy ("Norvek Digital");
    writeFile (outside.getChildFile ("presets/p.xml"), "outside preset");
    // Merging through this link would put a.xml into outside/presets, which the snapshot of
    // "outside" would show.
    makeLink (current.getChildFile ("presets"), outside.getChildFile ("presets"));
    // A check that follows links would call this name free, and a move could then replace the
    // link. The link itself has to count as taking the name.
    makeLink (current.getChildFile ("config.xml"), outside.getChildFile ("missing.xml")); // dangling
    writeFile (from.getChildFile ("presets/a.xml"), "legacy a");
    writeFile (from.getChildFile ("config.xml"), "legacy config");
    const auto outsideBefore = snapshot (outside);
    const auto legacyBefore = snapshot (from);

    EXPECT_EQ (dir::mergeMove (from, current), 0);

    EXPECT_EQ (snapshot (outside), outsideBefore);
    EXPECT_EQ (snapshot (from), legacyBefore);
    EXPECT_TRUE (isLink (current.getChildFile ("config.xml")));
}

TEST_F (AppDataDirTest, LinkedLegacyFoldersAreNotMerged)
{
    // A legacy product folder that is a link, a legacy maker folder that is a
    // link, and a maker folder linked to the current one under another case.
    writeFile (outside.getChildFile ("victim/config.xml"), "outside config");
    writeFile (outside.getChildFile ("maker").getChildFile (product).getChildFile ("config.xml"), "outside maker");
    makeLink (legacy ("Norvek Digital"), outside.getChildFile ("victim"));
    makeLink (config.getChildFile ("norvek digital"), outside.getChildFile ("maker"));
    // Makes legacy ("norvek") a second spelling of the current product folder, so source and
    // destination are one folder.
    makeLink (config.getChildFile ("norvek"), config.getChildFile ("Norvek"));
    // With .DS_Store as its sole content, a merge of the folder into itself would see a legacy
    // folder ready for removal and delete the current one.
    writeFile (current.getChildFile (".DS_Store"), "current finder");
    const auto before = snapshot (root);

    EXPECT_EQ (dir::userProductDir (product, {}), current);
    EXPECT_EQ (snapshot (root), before);

    // Called directly too: a link is not a folder to merge, and the same
    // folder under another spelling is not merged into itself (or removed).
    EXPECT_EQ (dir::mergeMove (legacy ("Norvek Digital"), current), 0);
    EXPECT_EQ (dir::mergeMove (legacy ("norvek"), current), 0);
    // The other way round as well: the check must not depend on which side carries the link.
    EXPECT_EQ (dir::mergeMove (current, legacy ("norvek")), 0);
    EXPECT_EQ (snapshot (root), before);
}

TEST_F (AppDataDirTest, LinkedProductFolderIsNotMergedInto)
{
    writeFile (legacy ("Norvek Digital").getChildFile ("config.xml"), "legacy");
    ASSERT_TRUE (outside.getChildFile ("maker").createDirectory().wasOk());
    // The maker folder itself is the link, one level above the product folder, so checking the
    // product folder alone would not be enough.
    makeLink (config.getChildFile ("Norvek"), outside.getChildFile ("maker"));
    const auto before = snapshot (root);

    // The path is still returned although nothing was merged or created behind the link.
    EXPECT_EQ (dir::userProductDir (product, {}), current);

    EXPECT_EQ (snapshot (root), before);
}

//==============================================================================
// Nothing outside ~/.config

TEST_F (AppDataDirTest, NothingOutsideConfigIsTouched)
{
    // Folders named like maker folders directly in the home folder, one of
    // them holding only ".DS_Store" (a merge there would remove it).
    writeFile (home.getChildFile ("Norvek Digital").getChildFile (product).getChildFile ("config.xml"), "home legacy");
    writeFile (home.getChildFile ("norvek").getChildFile (product).getChildFile (".DS_Store"), "home finder");
    writeFile (home.getChildFile ("Norvek").getChildFile (product).getChildFile ("config.xml"), "home current");
    writeFile (home.getChildFile ("notes.txt"), "home file");
    // The one file in this test that may move; the rest lies outside .config and has to stay.
    writeFile (legacy ("Norvek Digital").getChildFile ("config.xml"), "config legacy");
    const auto homeBefore = snapshot (home);

    norvek::appData::migrateLegacyVendors (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory),
                                           product, "Norvek");
    dir::userProductDir (product, {});
    // The home folder given as the folder to search, or as a folder to merge from.
    norvek::appData::migrateLegacyVendors (home, product, "Norvek");
    // current lies inside both home and root, so a merge would have to move folders that contain
    // its own destination. Both calls must end with no move.
    EXPECT_EQ (dir::mergeMove (home, current), 0);
    EXPECT_EQ (dir::mergeMove (root, current), 0);

    EXPECT_EQ (current.getChildFile ("config.xml").loadFileAsString(), "config legacy");
    // Drops .config and what lies below it, because config.xml rightly moves there. The map is
    // taken by value, so the caller's snapshot keeps its entries.
    const auto outsideConfig = [] (std::map<std::string, std::string> entries)
    {
        // erase returns the next position, so the loop header has no increment; stepping there too
        // would skip entries.
        for (auto it = entries.begin(); it != entries.end();)
            it = it->first.rfind (".config", 0) == 0 ? entries.erase (it) : ++it;
        return entries;
    };
    EXPECT_EQ (outsideConfig (snapshot (home)), outsideConfig (homeBefore));
}

//==============================================================================
// Races

class AppDataRaceTest : public AppDataDirTest
{
protected:
    // Three legacy folders and the product folder sharing many names, so that
    // concurrent merges compete for the same destinations.
    void fillFolders()
    {
        // Each vendor gets 180 files. For i = 7 they are shared-7.xml and set-2/s7, names that
        // repeat in the other two vendor folders, and one prefixed with the vendor name, which has
        // no rival. The tag gives each file a text of its own, as fileContents needs.
        for (const auto* vendor : { "Norvek Digital", "norvek", "norvek digital" })
            for (int i = 0; i < 60; ++i)
            {
                const auto from = legacy (vendor);
                const auto tag = juce::String (vendor) + " " + juce::String (i);
                writeFile (from.getChildFile ("shared-" + juce::String (i) + ".xml"), tag + " shared");
                writeFile (from.getChildFile ("set-" + juce::String (i % 5)).getChildFile ("s" + juce::String (i)),
                           tag + " set");
                writeFile (from.getChildFile (juce::String (vendor) + "-" + juce::String (i)), tag + " own");
            }
        // Every third shared name is taken from the start, 20 of the 60. The other 40 are free,
        // and the merges compete for them.
        for (int i = 0; i < 60; i += 3)
            writeFile (current.getChildFile ("shared-" + juce::String (i) + ".xml"), "current " + juce::String (i));
    }

    void expectNothingLost (const std::multiset<std::string>& before)
    {
        // Covers the whole config folder, so a file counts whether it moved or stayed in its
        // legacy folder. An overwritten or duplicated one changes the collection.
        EXPECT_EQ (fileContents (config), before);
        for (int i = 0; i < 60; ++i)
        {
            EXPECT_TRUE (current.getChildFile ("shared-" + juce::String (i) + ".xml").existsAsFile()) << i;
            // These names were in the product folder before the race, so no legacy file may have
            // replaced them.
            if (i % 3 == 0)
            {
                EXPECT_EQ (current.getChildFile ("shared-" + juce::String (i) + ".xml").loadFileAsString(),
                           "current " + juce::String (i));
            }
        }
    }
};

TEST_F (AppDataRaceTest, ThreadsMergingTheSameFoldersLoseNothing)
{
    fillFolders();
    const auto before = fileContents (config);
    const auto sources = dir::legacyDirs (config, product, {});

    // Straight to mergeMove, past the process-wide lock: the moves themselves
    // must never replace what another thread put there first.
    std::vector<std::thread> threads;
    // Thread t starts at source t and wraps round. With three sources, threads 0 and 3 begin on
    // the same folder, while 1 and 2 bring rivals for the same names from the others.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&, t]
                              {
                                  for (int k = 0; k < sources.size(); ++k)
                                      dir::mergeMove (sources[(k + t) % sources.size()], current);
                              });
    for (auto& th : threads)
        th.join();

    // Which vendor wins a shared name is left open here, since the threads go through the sources
    // in different orders.
    expectNothingLost (before);
}

TEST_F (AppDataRaceTest, ThreadsAdoptingTogetherLoseNothing)
{
    fillFolders();
    const auto before = fileContents (config);

    // Sized before the threads start and not resized afterwards, so each thread can write its own
    // element without a lock.
    std::vector<juce::File> results (6);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back ([&results, t] { results[t] = dir::userProductDir (product, {}); });
    for (auto& th : threads)
        th.join();

    for (const auto& r : results)
        EXPECT_EQ (r, current);
    expectNothingLost (before);
    // Merged in order, one thread at a time: the first legacy folder's files won.
    EXPECT_EQ (current.getChildFile ("shared-1.xml").loadFileAsString(), "Norvek Digital 1 shared");
}

TEST_F (AppDataRaceTest, ProcessesStartingTogetherLoseNothing)
{
    fillFolders();
    const auto before = fileContents (config);

    // Held by pointer because juce::ChildProcess can be neither copied nor moved when the vector
    // grows.
    std::vector<std::unique_ptr<juce::ChildProcess>> processes;
    for (int p = 0; p < 4; ++p)
    {
        processes.push_back (std::make_unique<juce::ChildProcess>());
        // All four are started before the first is waited for, otherwise they would run one after
        // another without a race. Passing a StringArray keeps a tool path with spaces as one
        // argument.
        ASSERT_TRUE (processes.back()->start (juce::StringArray { VX_APPDATA_MERGE_TOOL }, juce::ChildProcess::wantStdOut));
    }
    for (auto& process : processes)
    {
        // Reads until the tool closes its output, so it comes before the wait; a process stuck on
        // a full pipe would not finish.
        const auto output = process->readAllProcessOutput();
        ASSERT_TRUE (process->waitForProcessToFinish (60000));
        // The tool exits with 1 if the product folder is not there at the end, so 0 also confirms
        // that the folder exists.
        EXPECT_EQ (process->getExitCode(), 0u) << output;
        EXPECT_EQ (output.trim(), current.getFullPathName());
    }

    expectNothingLost (before);
    // The once-per-process rule does not reach across processes, so each of the four may merge.
    // The first legacy folder must still win, as if they had taken turns.
    EXPECT_EQ (current.getChildFile ("shared-1.xml").loadFileAsString(), "Norvek Digital 1 shared");
    // Samples one file per vendor whose name has no rival: each must have reached the product
    // folder.
    for (const auto* vendor : { "Norvek Digital", "norvek", "norvek digital" })
        EXPECT_TRUE (current.getChildFile (juce::String (vendor) + "-7").existsAsFile()) << vendor;
}

} // namespace
