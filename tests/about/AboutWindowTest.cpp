// The About panel in real windows: opened over a panel with showAbout,
// closed by Escape, the close glyph and a click on the dim, and pictures of
// the card at scale 1 and 2.

#include "AboutPanel.h"
#include "DialogOverlay.h"
#include "LookAndFeel.h"
#include "AboutFixture.h"
#include "Stripes.h"
#include "StubProcessor.h"
#include "UiBench.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

using namespace uitest;
using abouttest::buildInfoFor;
using test::Stripes;

// The tuner's own palette, read from the source tree.
Theme tunerTheme()
{
    const auto json = juce::File (VX_SOURCE_DIR "/resources/palette.json").loadFileAsString();
    const auto base = BasePalette::fromJson (json);
    // If fromJson yields no palette, a default BasePalette takes its place, so the tests run on
    // either way.
    return Theme::forProduct (base.value_or (BasePalette {}), nullptr);
}

// The window is declared last, so it is built after the stripes and the look it is given, and
// destroyed before them.
class AboutWindowTest : public ::testing::Test
{
protected:
    AboutWindowTest()
    {
        // Members are built before this body runs, so the window is already there when the theme
        // goes into the look. The pump lets it settle before a test takes its first snapshot.
        look.theme = tunerTheme();
        look.apply();
        moveMouseAway();
        pump (50);
    }

    // Searches from the top-level window, where the dialog is placed, not from the stripes. Gives
    // null when no dialog is found or it is not an AboutPanel. It dereferences window, so it must
    // not be called after window.reset().
    AboutPanel* openedPanel()
    {
        return dynamic_cast<AboutPanel*> (findByTestId (window->window(), "dialog"));
    }

    test::StubProcessor processor;
    LookAndFeel look { 1.0f };
    Stripes stripes { 60 };
    std::unique_ptr<TestWindow> window = std::make_unique<TestWindow> (stripes, 700, 420, &look);
};

TEST_F (AboutWindowTest, OpensCentredOverTheDimAndEveryWayOfClosingRestoresThePixels)
{
    // One picture, taken before the first dialog, is the reference for all three passes, so a
    // trace left by one way of closing fails that pass.
    const auto before = snapshot (window->window());

    for (const auto* how : { "escape", "dim", "close glyph" })
    {
        showAbout (&stripes, &processor);
        pumpPending();
        // A SafePointer turns null when its component is deleted, so the wait further down proves
        // that the panel is destroyed and not just hidden.
        juce::Component::SafePointer<AboutPanel> panel (openedPanel());
        ASSERT_NE (panel, nullptr) << how;
        pump (30);

        EXPECT_EQ (boundsIn (*panel, window->window()).getCentre(), window->window().getLocalBounds().getCentre());
        const auto dimmedShot = snapshot (window->window());
        // Near the corner, away from the centred card, the stripes must show through, darkened by
        // 0.35; the comparison allows a small difference.
        EXPECT_TRUE (coloursClose (dimmedShot.getPixelAt (20, 20), dimmed (before.getPixelAt (20, 20), 0.35f), 2)) << how;

        const juce::String way (how);
        if (way == "escape")
        {
            // The panel has the keyboard focus as it opens, so Escape reaches it.
            EXPECT_TRUE (panel->hasKeyboardFocus (false));
            EXPECT_TRUE (pressKey (*panel, juce::KeyPress (juce::KeyPress::escapeKey)));
        }
        else if (way == "dim")
        {
            click (window->window(), juce::Point<int> { 10, 10 });
        }
        else
        {
            auto* close = findByTestId (*panel, "dialog.done");
            ASSERT_NE (close, nullptr);
            click (*close);
        }

        EXPECT_TRUE (pumpUntil ([&] { return panel == nullptr; })) << how;
        EXPECT_EQ (findByTestId (window->window(), "dialog"), nullptr) << how;
        pump (30);

        const auto after = snapshot (window->window());
        EXPECT_EQ (differingPixels (after, before), 0) << how;
    }
}

TEST_F (AboutWindowTest, AClickOnTheCardLeavesItOpen)
{
    showAbout (&stripes, nullptr);
    pumpPending();
    juce::Component::SafePointer<AboutPanel> panel (openedPanel());
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (findByTestId (*panel, "about.export"), nullptr);

    // The point is relative to the panel, so it falls on the card; the pump after it gives an
    // unwanted close time to happen.
    click (*panel, juce::Point<int> { 40, 200 });
    pump (50);
    EXPECT_NE (panel, nullptr);

    panel->onClose();
    EXPECT_TRUE (pumpUntil ([&] { return panel == nullptr; }));
}

TEST_F (AboutWindowTest, NothingOpensWithoutAParent)
{
    showAbout (nullptr, &processor);
    pumpPending();
    EXPECT_EQ (openedPanel(), nullptr);
}

TEST_F (AboutWindowTest, ClosingTheWindowWithThePanelOpenLeavesNothingBehind)
{
    showAbout (&stripes, &processor);
    pumpPending();
    juce::Component::SafePointer<AboutPanel> panel (openedPanel());
    ASSERT_NE (panel, nullptr);

    window.reset();
    pumpPending();
    // The panel lived on the window's top-level component, which is gone.
    EXPECT_EQ (panel, nullptr);
}

TEST_F (AboutWindowTest, Pictures)
{
    // Both heights, with and without the export button, at scale 1 and 2.
    struct Case
    {
        const char* name;
        BuildInfo info;
        bool withProcessor;
    };
    auto dirty = buildInfoFor ("Debug", "1a2b3c4", true);
    for (const auto& c : { Case { "about-release", buildInfoFor ("Release", "1a2b3c4", false), true },
                           Case { "about-commit", dirty, true },
                           Case { "about-no-processor", buildInfoFor ("Release", "1a2b3c4", false), false } })
    {
        // Built by hand instead of through showAbout, so each case can supply its own BuildInfo.
        // The SafePointer is taken before launch receives ownership.
        auto owned = std::make_unique<AboutPanel> (c.info, c.withProcessor ? &processor : nullptr);
        juce::Component::SafePointer<AboutPanel> panel (owned.get());
        juce::Component::SafePointer<DialogOverlay> overlay (DialogOverlay::launch (&stripes, std::move (owned), {}, {}, {}));
        pump (30);
        ASSERT_NE (panel, nullptr);

        for (float scale : { 1.0f, 2.0f })
        {
            // The area is in window units with a margin of 16, while the image is in pixels, hence
            // the multiplication: at scale 2 an area of 400 by 300 is cut out as 800 by 600.
            const auto area = boundsIn (*panel, window->window()).expanded (16);
            const auto whole = snapshot (window->window(), scale);
            const auto picture = whole.getClippedImage (
                juce::Rectangle<int> (area.getX(), area.getY(), area.getWidth(), area.getHeight()) * scale);
            // Gives names such as about-release-x2. The pictures are saved for viewing; no check
            // here compares them.
            savePng (picture, juce::String (c.name) + "-x" + juce::String ((int) scale));
        }
        overlay->exitModalState (0);
        EXPECT_TRUE (pumpUntil ([&] { return panel == nullptr; }));
    }
}

} // namespace
} // namespace norvek
