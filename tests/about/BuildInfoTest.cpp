/*
 * Checks the version text, the record compiled into this build, and the CMake script that writes
 * commit, build number and build time into a source file. The helpers build on each other: git()
 * puts its arguments together and hands them to run(), and the script tests use both on trees in a
 * temporary folder. There, stamp() runs the script and returns the text of its output file, and
 * value() picks one function's return value out of that text. Tests that need git are skipped when
 * it is not installed.
 */
#include "BuildInfo.h"

#include <gtest/gtest.h>

#include <regex>

namespace norvek
{
namespace
{

// Runs a program (no shell) and returns its standard output, or nothing when
// it could not start or failed.
std::optional<juce::String> run (const juce::StringArray& args)
{
    juce::ChildProcess process;
    if (! process.start (args, juce::ChildProcess::wantStdOut))
        return std::nullopt;

    // Reading comes first: a program that fills the pipe would otherwise wait for a reader while
    // this waits for it to exit. The limit of 60000 ms therefore starts only after the output has
    // ended.
    auto output = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (60000) || process.getExitCode() != 0)
        return std::nullopt;

    return output;
}

// The options go in front of the caller's arguments, so { "init", "-q" } becomes git, -C with the
// tree's path, the two -c settings, then init -q. Passing the identity on the command line lets
// commits work on a machine where git has none set up.
std::optional<juce::String> git (const juce::File& tree, juce::StringArray args)
{
    args.insert (0, "git");
    args.insert (1, "-C");
    args.insert (2, tree.getFullPathName());
    args.insert (3, "-c");
    args.insert (4, "user.name=Test");
    args.insert (5, "-c");
    args.insert (6, "user.email=test@example.invalid");
    return run (args);
}

bool gitAvailable()
{
    return run ({ "git", "--version" }).has_value();
}

TEST (BuildInfo, DisplayVersionAddsTheBuildNumberWhenThereIsOne)
{
    struct Case
    {
        const char* version;
        const char* buildNumber;
        const char* shown;
    };

    // Only an empty build number drops the brackets: "0" is text like any other and gives "1.0.0
    // (0)", and an empty version still leaves the space in front of "(373)".
    for (const auto& c : { Case { "1.0.0", "373", "1.0.0 (373)" }, Case { "1.0.0", "", "1.0.0" },
                           Case { "1.0.0", "0", "1.0.0 (0)" }, Case { "", "373", " (373)" }, Case { "", "", "" } })
    {
        EXPECT_EQ (detail::formatDisplayVersion (c.version, c.buildNumber), c.shown)
            << '"' << c.version << "\" \"" << c.buildNumber << '"';

        BuildInfo info;
        info.version = c.version;
        info.buildNumber = c.buildNumber;
        EXPECT_EQ (info.displayVersion(), juce::String (c.shown));
    }
}

TEST (BuildInfo, IsOneRecordDescribingThisProduct)
{
    const auto& info = buildInfo();
    EXPECT_EQ (&info, &buildInfo());

    EXPECT_EQ (info.productName, "VX-750 Tuner");
    EXPECT_EQ (info.version, "1.0.0");
    EXPECT_EQ (info.buildType, VX_TEST_CONFIG); // "Release" in the shipped build
    EXPECT_TRUE (info.website.startsWith ("https://"));
    EXPECT_TRUE (std::regex_match (info.timestamp.toStdString(),
                                   std::regex (R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")))
        << info.timestamp;
    EXPECT_TRUE (info.buildNumber.isEmpty() || info.buildNumber.containsOnly ("0123456789")) << info.buildNumber;
    EXPECT_TRUE (std::regex_match (info.displayVersion().toStdString(), std::regex (R"(1\.0\.0( \(\d+\))?)")))
        << info.displayVersion();
}

// The stamp in this build matches the source tree as it is now: rebuild after
// committing or changing a file, or this fails.
TEST (BuildInfo, StampMatchesTheSourceTree)
{
    const juce::File source (VX_SOURCE_DIR);
    if (! source.getChildFile (".git").exists())
        GTEST_SKIP() << "the source tree is not a git work tree";
    if (! gitAvailable())
        GTEST_SKIP() << "git is not installed";

    const auto head = git (source, { "rev-parse", "--short", "HEAD" });
    const auto status = git (source, { "status", "--porcelain" });
    if (! head || ! status)
        GTEST_SKIP() << "git cannot read the source tree";

    const auto& info = buildInfo();
    // Porcelain status prints nothing for a clean tree and a line for a changed or untracked path,
    // so a dirty tree expects a star after the hash, e.g. 1a2b3c4*.
    const auto expected = head->trim() + (status->trim().isEmpty() ? "" : "*");
    EXPECT_EQ (info.gitHash + (info.gitDirty ? "*" : ""), expected);

    const auto count = git (source, { "rev-list", "--count", "HEAD" });
    ASSERT_TRUE (count);
    EXPECT_EQ (info.buildNumber, count->trim());
    EXPECT_EQ (info.displayVersion(), "1.0.0 (" + count->trim() + ")");
}

// The stamping script on fixture trees: a repository that changes, and a
// tree without one.
class BuildStampScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! gitAvailable())
            GTEST_SKIP() << "git is not installed";

        // createTempFile only picks an unused name, so the folder is made here. The stamp and its
        // state file lie beside the tree, not in it; inside they would show up as untracked files
        // and make it dirty.
        root = juce::File::createTempFile ("stamp");
        ASSERT_TRUE (root.createDirectory());
        tree = root.getChildFile ("tree");
        ASSERT_TRUE (tree.createDirectory());
        output = root.getChildFile ("BuildStamp.cpp");
    }

    void TearDown() override { root.deleteRecursively(); }

    juce::String stamp()
    {
        // CMake needs the -D definitions before -P. Each call uses the same output and state
        // paths, so a second call meets what the first one left. This function returns a value, so
        // its check must be an EXPECT: ASSERT works only in void functions.
        const auto result = run ({ VX_CMAKE_COMMAND,
                                   "-DSOURCE_DIR=" + tree.getFullPathName(),
                                   "-DOUTPUT=" + output.getFullPathName(),
                                   "-DSTATE=" + root.getChildFile ("BuildStamp.state").getFullPathName(),
                                   "-P",
                                   VX_BUILD_STAMP_SCRIPT });
        EXPECT_TRUE (result);
        return output.loadFileAsString();
    }

    // Cuts out the text between the function's opening and its closing brace: buildInfoGitHash() {
    // return "1a2b3c4"; } gives 1a2b3c4, while a bool such as false has no quotes to lose. A
    // function that is not found gives an empty string.
    static juce::String value (const juce::String& stamped, const juce::String& function)
    {
        return stamped.fromFirstOccurrenceOf (function + "() { return ", false, false)
            .upToFirstOccurrenceOf ("; }", false, false)
            .unquoted();
    }

    void commitAll()
    {
        // There must be something to commit, since git commit fails on an unchanged tree.
        ASSERT_TRUE (git (tree, { "add", "-A" }));
        ASSERT_TRUE (git (tree, { "commit", "-q", "-m", "step" }));
    }

    juce::File root, tree, output;
};

TEST_F (BuildStampScript, FollowsCommitsAndChanges)
{
    ASSERT_TRUE (git (tree, { "init", "-q" }));
    ASSERT_TRUE (tree.getChildFile ("a.txt").replaceWithText ("one"));
    commitAll();

    auto stamped = stamp();
    EXPECT_EQ (value (stamped, "buildInfoGitHash"), git (tree, { "rev-parse", "--short", "HEAD" })->trim());
    EXPECT_EQ (value (stamped, "buildInfoGitDirty"), "false");
    EXPECT_EQ (value (stamped, "buildInfoBuildNumber"), "1");

    // An unchanged tree leaves the file alone, time included: backdate the
    // stamp and see it kept.
    const auto state = root.getChildFile ("BuildStamp.state");
    const auto firstTime = value (stamped, "buildInfoTimestamp");
    const auto oldTime = juce::String ("2000-01-01 00:00:00");
    // Puts the same old time in the stamp and in the state file, so the two still agree. Times
    // count whole seconds and two runs can fall within one, so a time from 2000 is what shows
    // reliably whether the script wrote a new one.
    const auto backdate = [&] (const juce::String& text, const juce::String& time)
    {
        ASSERT_TRUE (output.replaceWithText (text.replace (time, oldTime), false, false, "\n"));
        ASSERT_TRUE (state.replaceWithText (state.loadFileAsString().replace (time, oldTime), false, false, "\n"));
    };
    backdate (stamped, firstTime);
    // Months count from 0 in juce::Time, so this is 1 January 2000.
    const auto backdated = juce::Time (2000, 0, 1, 0, 0);
    ASSERT_TRUE (output.setLastModificationTime (backdated));

    stamped = stamp();
    EXPECT_EQ (value (stamped, "buildInfoTimestamp"), oldTime);
    EXPECT_EQ (output.getLastModificationTime(), backdated);

    // A change to a tracked file makes the tree dirty, with a new build time;
    // so does each further change.
    ASSERT_TRUE (tree.getChildFile ("a.txt").replaceWithText ("two"));
    stamped = stamp();
    EXPECT_EQ (value (stamped, "buildInfoGitDirty"), "true");
    EXPECT_NE (value (stamped, "buildInfoTimestamp"), oldTime);

    for (const auto& change : { "a.txt", "b.txt" }) // a tracked file again, then a new file
    {
        // The tree is already dirty, so the flag cannot show a further change; only a time that
        // moves on from the backdated one can.
        backdate (stamped, value (stamped, "buildInfoTimestamp"));
        ASSERT_TRUE (tree.getChildFile (change).replaceWithText ("three"));
        stamped = stamp();
        EXPECT_EQ (value (stamped, "buildInfoGitDirty"), "true") << change;
        EXPECT_NE (value (stamped, "buildInfoTimestamp"), oldTime) << change;
    }

    commitAll();
    stamped = stamp();
    EXPECT_EQ (value (stamped, "buildInfoGitDirty"), "false");
    EXPECT_EQ (value (stamped, "buildInfoBuildNumber"), "2");
    EXPECT_EQ (value (stamped, "buildInfoGitHash"), git (tree, { "rev-parse", "--short", "HEAD" })->trim());
}

TEST_F (BuildStampScript, WithoutARepositoryTheCommitIsUnknown)
{
    ASSERT_TRUE (tree.getChildFile ("a.txt").replaceWithText ("one"));

    const auto stamped = stamp();
    EXPECT_EQ (value (stamped, "buildInfoGitHash"), "unknown");
    EXPECT_EQ (value (stamped, "buildInfoGitDirty"), "false");
    EXPECT_EQ (value (stamped, "buildInfoBuildNumber"), "");
    EXPECT_TRUE (std::regex_match (value (stamped, "buildInfoTimestamp").toStdString(),
                                   std::regex (R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")));
}

// A tarball unpacked inside some other repository is not that repository.
TEST_F (BuildStampScript, ATreeInsideAnotherRepositoryIsNotStampedWithItsCommit)
{
    // git looks upwards for a repository, so a plain git call in tree would find this outer one
    // and report its commit.
    ASSERT_TRUE (git (root, { "init", "-q" }));
    ASSERT_TRUE (tree.getChildFile ("a.txt").replaceWithText ("one"));
    ASSERT_TRUE (git (root, { "add", "-A" }));
    ASSERT_TRUE (git (root, { "commit", "-q", "-m", "outer" }));

    EXPECT_EQ (value (stamp(), "buildInfoGitHash"), "unknown");
}

} // namespace
} // namespace norvek
