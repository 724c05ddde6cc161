/*
 * Pins the about panel's geometry and its texts without creating a component. The layout cases
 * compare computed rectangles with fixed pixel values, with and without the commit line and the
 * export button, and in a panel too small for its parts. The text cases feed build records from
 * the shared fixture to the about functions and compare the strings, including what is shown when
 * a field is empty or malformed.
 */
#include "AboutFixture.h"
#include "AboutLayout.h"
#include "AboutTexts.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

using R = juce::Rectangle<int>;

struct LayoutCase
{
    const char* name;
    bool commit;
    bool exportButton;
    // An empty rectangle, written {}, stands for a part that is left out.
    R commitLine, link, maker, footer, button;
};

class AboutLayoutCases : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P (AboutLayoutCases, PartsSitWhereThePanelPutsThem)
{
    const auto& c = GetParam();
    const int height = AboutLayout::height (c.commit);
    const auto l = AboutLayout::compute (AboutLayout::width, height, c.commit, c.exportButton);

    // Above the commit line nothing moves.
    EXPECT_EQ (l.close, R (346, 10, 24, 24));
    EXPECT_EQ (l.logo, R (34, 26, 312, 22));
    EXPECT_EQ (l.name, R (34, 60, 312, 28));
    EXPECT_EQ (l.version, R (34, 92, 312, 18));

    EXPECT_EQ (l.commit, c.commitLine);
    EXPECT_EQ (l.link, c.link);
    EXPECT_EQ (l.maker, c.maker);
    EXPECT_EQ (l.footer, c.footer);
    EXPECT_EQ (l.exportButton, c.button);
    // Holds for a missing button too, since an empty rectangle's bottom is 0. With a commit line
    // the button ends at 216 + 22 = 238 of 260.
    EXPECT_LE (l.exportButton.getBottom(), height);
}

// The commit line is 15 high and starts at 110, where the version row ends (92 + 18). With it, the
// parts below move down by 15: the link from 132 to 147, the button from 201 to 216. Leaving out
// the button moves nothing else.
INSTANTIATE_TEST_SUITE_P (
    AboutPanel, AboutLayoutCases,
    ::testing::Values (
        LayoutCase { "NoCommit", false, true, {}, { 34, 132, 312, 18 }, { 34, 154, 312, 15 }, { 16, 175, 348, 14 }, { 115, 201, 150, 22 } },
        LayoutCase { "Commit", true, true, { 34, 110, 312, 15 }, { 34, 147, 312, 18 }, { 34, 169, 312, 15 }, { 16, 190, 348, 14 }, { 115, 216, 150, 22 } },
        LayoutCase { "NoProcessor", false, false, {}, { 34, 132, 312, 18 }, { 34, 154, 312, 15 }, { 16, 175, 348, 14 }, {} },
        LayoutCase { "CommitNoProcessor", true, false, { 34, 110, 312, 15 }, { 34, 147, 312, 18 }, { 34, 169, 312, 15 }, { 16, 190, 348, 14 }, {} }),
    [] (const auto& p) { return std::string (p.param.name); });

TEST (AboutLayout, HeightDependsOnTheCommitLineOnly)
{
    EXPECT_EQ (AboutLayout::height (true), 260);
    EXPECT_EQ (AboutLayout::height (false), 245);
}

TEST (AboutLayout, ATooSmallPanelGivesEachPartOnlyWhatIsLeft)
{
    // The close button keeps 10 from the right edge: 60 - 10 - 24 = 26. Side margins of 34 leave
    // no width for the logo, and the name, starting at 60, gets the 10 rows left of 70.
    const auto l = AboutLayout::compute (60, 70, true, true);
    EXPECT_EQ (l.close, R (26, 10, 24, 24));
    EXPECT_EQ (l.logo.getWidth(), 0);
    EXPECT_EQ (l.name, R (34, 60, 0, 10));
    EXPECT_TRUE (l.version.isEmpty());
    EXPECT_LE (l.link.getBottom(), 70);
    EXPECT_LE (l.maker.getBottom(), 70);
}

using abouttest::buildInfoFor;

TEST (AboutTexts, CommitLineOnlyForNonReleaseBuildsThatKnowTheirCommit)
{
    struct Case
    {
        const char* type;
        const char* hash;
        bool shown;
    };
    // Release hides even a known commit, while an empty build type counts as non-release. Both
    // "unknown" and an empty hash mean that there is no commit to show.
    for (const auto& c : { Case { "Release", "1a2b3c4", false },
                           Case { "Debug", "1a2b3c4", true },
                           Case { "RelWithDebInfo", "1a2b3c4", true },
                           Case { "", "1a2b3c4", true },
                           Case { "Debug", "unknown", false },
                           Case { "Debug", "", false },
                           Case { "Release", "unknown", false } })
    {
        EXPECT_EQ (about::showsCommit (buildInfoFor (c.type, c.hash, false)), c.shown) << c.type << " " << c.hash;
    }
}

TEST (AboutTexts, VersionAndCommitLines)
{
    EXPECT_EQ (about::versionText (buildInfoFor ("Debug", "1a2b3c4", false)), "Version 1.0.0 (373)");
    // Without a build number the parentheses go as well.
    auto noNumber = buildInfoFor ("Debug", "1a2b3c4", false);
    noNumber.buildNumber = "";
    EXPECT_EQ (about::versionText (noNumber), "Version 1.0.0");

    // A dirty tree adds the asterisk right after the hash. The escaped bytes are the UTF-8 form of
    // the middle dot.
    EXPECT_EQ (about::commitText (buildInfoFor ("Debug", "1a2b3c4", true)),
               juce::String::fromUTF8 ("commit 1a2b3c4* \xc2\xb7 built 2026-11-08 07:35:00"));
    EXPECT_EQ (about::commitText (buildInfoFor ("Debug", "1a2b3c4", false)),
               juce::String::fromUTF8 ("commit 1a2b3c4 \xc2\xb7 built 2026-11-08 07:35:00"));
}

TEST (AboutTexts, LinkShowsTheDomainOnly)
{
    EXPECT_EQ (about::linkText ("https://www.norvek.com"), "www.norvek.com");
    EXPECT_EQ (about::linkText ("https://www.norvek.com/support?from=about"), "www.norvek.com");
    EXPECT_EQ (about::linkText (""), "");
}

TEST (AboutTexts, MakerLineCarriesTheBuildYear)
{
    auto b = buildInfoFor ("Release", "1a2b3c4", false);
    // The year passed in is only a fallback: 1999 loses to the 2026 read from the timestamp.
    EXPECT_EQ (about::makerText (b, 1999), juce::String::fromUTF8 ("\xc2\xa9 2026 Norvek"));

    // None of these yields a year, so the fallback 2031 is shown. The slashed date shows that four
    // leading digits alone are not enough.
    for (const char* timestamp : { "", "unknown", "26-11-08", "2026/11/08" })
    {
        b.timestamp = timestamp;
        EXPECT_EQ (about::makerText (b, 2031), juce::String::fromUTF8 ("\xc2\xa9 2031 Norvek")) << timestamp;
    }
}

} // namespace
} // namespace norvek
