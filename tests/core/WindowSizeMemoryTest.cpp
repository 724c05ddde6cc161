/*
 * Checks how a window's opening width is chosen and where later resizes are stored. startSize
 * takes a stored width or the default, limits it by the display area and the minimum and maximum,
 * derives the height from the aspect, and marks the memory as started. From then on noteResize
 * records changes: in the session when mode is 1, in the shared app config when mode is 0 and
 * remembering is on. The last tests go through startWidth, which uses the machine's real displays.
 */
#include "TempFolder.h"
#include "TestState.h"
#include "WindowSizeMemory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <limits>

namespace norvek
{
namespace
{

// Default 1200, minimum 400, maximum 2400, a canvas three times as wide as high.
const WindowSizeMemory::Limits kLimits { 1200, 400, 2400, 3.0 };

// Declaration order matters: memory is built from state, so state has to come first.
class WindowSizeMemoryTest : public ::testing::Test
{
protected:
    // Keeps the shared width these tests store inside the temporary folder.
    WindowSizeMemoryTest() { state.appConfigFile = temp.file ("config.xml"); }

    test::TempFolder temp;
    test::TestState state;
    WindowSizeMemory memory { state };
};

//==============================================================================
struct StartCase
{
    const char* name;
    int mode;
    bool remember;
    int windowWidth;   // shared default, 0 = none
    int instanceWidth; // this instance's, 0 = none
    juce::Rectangle<int> area;
    int width;
};

// gtest finds this by its name and the argument's namespace, and then prints the case name on a
// failure instead of the raw bytes of the struct.
void PrintTo (const StartCase& c, std::ostream* os) { *os << c.name; }


class StartSizes : public WindowSizeMemoryTest, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P (StartSizes, WidthAndHeight)
{
    const auto& c = GetParam();
    // All four inputs are set before startSize, which reads them to choose the width.
    memory.mode = c.mode;
    memory.rememberWindowSize.set (c.remember);
    memory.windowWidth.set (c.windowWidth);
    memory.instanceWindowWidth.set (c.instanceWidth);

    const auto size = memory.startSize (kLimits, c.area);

    EXPECT_EQ (size.width, c.width);
    // The height follows from the final width, after all limits: 810 wide at an aspect of 3 gives
    // 270.
    EXPECT_EQ (size.height, juce::roundToInt (c.width / kLimits.aspect));
    EXPECT_EQ (memory.currentWidth, c.width);
    EXPECT_EQ (memory.defaultWidth, kLimits.defaultWidth);
    EXPECT_TRUE (memory.started);
}

const juce::Rectangle<int> kFullHd { 0, 0, 1920, 1080 };

// The 90 % cap takes the smaller of two widths. For 1280 x 800 that is 1152 by width against 720 *
// 3 = 2160 by height, so 1152. For 1000 x 300 it is 900 against 270 * 3 = 810, so 810. For 300 x
// 100 both give 270, and the minimum of 400 wins even though the window is then larger than the
// display. The case names become part of the test names, so they must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (
    Cases, StartSizes,
    ::testing::Values (
        // Nothing stored: the default width, within 90 % of the display by width and by height.
        StartCase { "defaultFits", 1, true, 0, 0, kFullHd, 1200 },
        StartCase { "defaultCappedByWidth", 1, true, 0, 0, { 0, 0, 1280, 800 }, 1152 },
        StartCase { "defaultCappedByHeight", 1, true, 0, 0, { 0, 0, 1000, 300 }, 810 },
        StartCase { "capNeverBelowMinimum", 1, true, 0, 0, { 0, 0, 300, 100 }, 400 },
        // Per instance: the instance width, else the shared default; no 90 % margin.
        StartCase { "instanceWidth", 1, true, 1600, 1500, kFullHd, 1500 },
        StartCase { "instanceWidthCappedByDisplay", 1, true, 0, 2000, kFullHd, 1920 },
        StartCase { "instanceWidthBelowMinimum", 1, true, 0, 300, kFullHd, 400 },
        StartCase { "instanceWidthAboveMaximum", 1, true, 0, 3000, { 0, 0, 4000, 2000 }, 2400 },
        StartCase { "sharedDefaultForANewInstance", 1, true, 1600, 0, kFullHd, 1600 },
        StartCase { "perInstanceIgnoresRememberFlag", 1, false, 1600, 0, kFullHd, 1600 },
        // One shared width.
        StartCase { "sharedWidth", 0, true, 1600, 0, kFullHd, 1600 },
        StartCase { "sharedWidthNotRemembered", 0, false, 1600, 0, kFullHd, 1200 },
        StartCase { "sharedModeIgnoresInstanceWidth", 0, true, 0, 1500, kFullHd, 1200 },
        StartCase { "sharedWidthBelowMinimum", 0, true, 100, 0, kFullHd, 400 }),
    [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
TEST_F (WindowSizeMemoryTest, ResizesBeforeStartOrToTheCurrentWidthWriteNothing)
{
    memory.mode = 1;
    // Before startSize there is no opening width to compare with, so this resize is dropped and
    // currentWidth stays 0.
    memory.noteResize (900);
    EXPECT_FALSE (state.globalTree.hasProperty ("instanceWindowWidth"));
    EXPECT_EQ (memory.currentWidth, 0);

    const auto width = memory.startSize (kLimits, kFullHd).width;
    // Reporting the opening width back is no user choice. Storing it would pin this instance to
    // 1200 and hide a shared default set later.
    memory.noteResize (width);
    EXPECT_FALSE (state.globalTree.hasProperty ("instanceWindowWidth"));
}

TEST_F (WindowSizeMemoryTest, PerInstanceResizeIsKeptInTheSessionAndReopensThere)
{
    memory.mode = 1;
    memory.startSize (kLimits, kFullHd);
    // 1500 differs from the opening width of 1200, so it counts as a real resize.
    memory.noteResize (1500);

    EXPECT_EQ (memory.currentWidth, 1500);
    EXPECT_EQ ((int) state.globalTree.getProperty ("instanceWindowWidth"), 1500);
    EXPECT_FALSE (state.appConfigTree.hasProperty ("windowWidth"));
    EXPECT_FALSE (state.appConfigFile.exists());

    // The next editor of this instance opens where the last one was left.
    EXPECT_EQ (memory.startSize (kLimits, kFullHd).width, 1500);
}

TEST_F (WindowSizeMemoryTest, SharedResizeUpdatesTheDefaultOnlyWhenRemembering)
{
    memory.mode = 0;
    memory.startSize (kLimits, kFullHd);
    memory.noteResize (1400);

    EXPECT_EQ (memory.windowWidth.get(), 1400);
    EXPECT_TRUE (state.appConfigFile.existsAsFile());
    EXPECT_FALSE (state.globalTree.hasProperty ("instanceWindowWidth"));

    // With remembering off, a resize still moves currentWidth to 1000, but the shared default
    // keeps the earlier 1400.
    memory.rememberWindowSize.set (false);
    memory.noteResize (1000);

    EXPECT_EQ (memory.currentWidth, 1000);
    EXPECT_EQ (memory.windowWidth.get(), 1400);
}

TEST_F (WindowSizeMemoryTest, NoDefaultWidthAfterResetOpensAtTheEditorsDefault)
{
    memory.mode = 1;
    memory.windowWidth.set (1600);
    // A stored 0 means no width; it must not be taken as a width and raised to the minimum of 400.
    memory.windowWidth.set (0);

    EXPECT_EQ (memory.startSize (kLimits, kFullHd).width, kLimits.defaultWidth);
}

// Without a usable aspect the height can't limit the width, so only 90 % of 1000 applies and gives
// 900, where an aspect of 3 gives 810. The height comes back as 0 instead of the result of a bad
// division.
TEST_F (WindowSizeMemoryTest, AnUnusableAspectStillGivesAWidth)
{
    for (const double aspect : { 0.0, -2.0, std::numeric_limits<double>::quiet_NaN() })
    {
        const auto size = memory.startSize ({ 1200, 400, 2400, aspect }, { 0, 0, 1000, 300 });
        EXPECT_EQ (size.width, 900) << aspect;
        EXPECT_EQ (size.height, 0) << aspect;
    }
}

//==============================================================================
// startWidth asks the displays; headless there are none and nothing caps the width.
class WindowSizeMemoryDisplays : public WindowSizeMemoryTest
{
protected:
    // Keeps JUCE's GUI side initialised for the length of each test, which asking the desktop for
    // its displays needs.
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (WindowSizeMemoryDisplays, StartWidthUsesTheDisplaysAndStarts)
{
    memory.mode = 1;
    const int width = memory.startWidth (1200, 400, 2400, 3.0);

    EXPECT_TRUE (memory.started);
    EXPECT_EQ (memory.currentWidth, width);
    EXPECT_EQ (memory.defaultWidth, 1200);
    // The machine's display isn't known, so only the range is fixed: a display can lower the
    // default of 1200, but not below 400.
    EXPECT_GE (width, 400);
    EXPECT_LE (width, 1200);

    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        EXPECT_EQ (width, 1200);
    }
}

// 250 is raised to 400 whatever the display, so this can expect an exact width.
TEST_F (WindowSizeMemoryDisplays, AStoredWidthBelowTheMinimumOpensAtTheMinimum)
{
    memory.mode = 1;
    memory.instanceWindowWidth.set (250);

    EXPECT_EQ (memory.startWidth (1200, 400, 2400, 3.0), 400);
}

} // namespace
} // namespace norvek
