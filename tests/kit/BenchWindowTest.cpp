// The bench's own abilities, on plain JUCE controls drawn by the kit look:
// what later interface tests rely on.

#include "AutomationIds.h"
#include "LookAndFeel.h"
#include "UiBench.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

using namespace uitest;

// Holds four controls with test ids, one of them nested in a group that has none, so a search must
// go below the direct children to find it.
class Panel : public juce::Component
{
public:
    Panel()
    {
        for (auto* c : std::initializer_list<juce::Component*> { &apply, &blink, &level, &group })
            addAndMakeVisible (c);
        group.addAndMakeVisible (inner);

        e2e::setTestId (apply, "panel.apply");
        e2e::setTestId (blink, "panel.blink");
        e2e::setTestId (level, "panel.level");
        e2e::setTestId (inner, "panel.group.inner");
        apply.setTooltip ("Apply the settings");
        blink.setTitle ("Blink");
        level.setRange (0.0, 1.0);
        apply.onClick = [this] { ++clicks; };
    }

    // With the group at (10, 130) and inner at (20, 10) inside it, inner lies at (30, 140) in the
    // panel; the tests below rely on these numbers.
    void resized() override
    {
        apply.setBounds (10, 10, 100, 30);
        blink.setBounds (10, 50, 150, 24);
        level.setBounds (10, 90, 200, 30);
        group.setBounds (10, 130, 200, 60);
        inner.setBounds (20, 10, 80, 30);
    }

    juce::TextButton apply { "Apply" };
    juce::ToggleButton blink { "Blink" };
    juce::Slider level { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    juce::Component group;
    juce::TextButton inner { "Inner" };
    int clicks = 0;
};

class BenchWindowTest : public ::testing::Test
{
protected:
    // The window takes the look's address and a reference to the panel, so it is declared last and
    // destroyed first.
    LookAndFeel look { 1.0f };
    Panel panel;
    TestWindow window { panel, 300, 220, &look };
};

TEST_F (BenchWindowTest, FindsComponentsByTestIdAndReadsThem)
{
    EXPECT_EQ (findByTestId (window.content(), "panel.apply"), &panel.apply);
    EXPECT_EQ (findByTestId (window.window(), "panel.group.inner"), &panel.inner);
    EXPECT_EQ (findOnDesktopByTestId ("panel.blink"), &panel.blink);
    EXPECT_EQ (findByTestIdAs<juce::Slider> (window.content(), "panel.level"), &panel.level);
    EXPECT_EQ (findByTestId (window.content(), "nothing"), nullptr);
    // Four, not five: the group carries no id of its own.
    EXPECT_EQ (allWithTestIds (window.content()).size(), 4u);

    EXPECT_EQ (tooltip (panel.apply), "Apply the settings");
    EXPECT_EQ (title (panel.blink), "Blink");
    EXPECT_EQ (boundsIn (panel.inner, panel), juce::Rectangle<int> (30, 140, 80, 30));
    // Apply sits at (10, 10) in the panel, so this also fixes the content's origin at (100, 100)
    // on the screen.
    EXPECT_EQ (screenBounds (panel.apply).getPosition(), juce::Point<int> (110, 110));
}

TEST_F (BenchWindowTest, ClicksKeysAndDragsReachTheControls)
{
    click (panel.apply);
    EXPECT_EQ (panel.clicks, 1);

    click (panel.blink);
    EXPECT_TRUE (panel.blink.getToggleState());

    panel.apply.setWantsKeyboardFocus (true);
    EXPECT_TRUE (pressKey (panel.apply, juce::KeyPress (juce::KeyPress::returnKey)));
    // JUCE queues a key's click rather than running it inside the key handler, so messages are
    // pumped until it lands; if it never does, the check below fails.
    pumpUntil ([&] { return panel.clicks == 2; }, 500);
    EXPECT_EQ (panel.clicks, 2);

    // From 7 px inside the left edge to 7 px inside the right edge of the 200 px slider; 0.9
    // leaves room for the thumb's inset.
    drag (panel.level, { 7, 15 }, { 193, 15 });
    EXPECT_GT (panel.level.getValue(), 0.9);
}

TEST_F (BenchWindowTest, SnapshotsShowWhatIsDrawn)
{
    panel.blink.setToggleState (true, juce::dontSendNotification);
    const auto image = snapshot (panel);
    savePng (snapshot (window.window()), "bench-panel");
    EXPECT_EQ (image.getWidth(), 300);
    // The toggle's tick is drawn in the accent colour.
    EXPECT_GT (countPixels (image, look.findColour (juce::ToggleButton::tickColourId), 2,
                            boundsIn (panel.blink, panel)), 50);

    // The scale multiplies the pixels, not the panel: 300 x 2 = 600.
    const auto twice = snapshot (panel, 2.0f);
    EXPECT_EQ (twice.getWidth(), 600);
}

} // namespace
} // namespace norvek
