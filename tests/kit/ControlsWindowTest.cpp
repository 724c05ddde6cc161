// The kit's controls in a real window: drags, presses and keys arrive through
// the window's peer as X11 events would.

#include "Button.h"
#include "GlyphCloseButton.h"
#include "LookAndFeel.h"
#include "RoleButton.h"
#include "Slider.h"
#include "UiBench.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

using namespace uitest;
using juce::ModifierKeys;

// The role button test dereferences the parsed palette without checking it, so this text has to
// stay valid for BasePalette::fromJson.
const char* const tunerJson = R"({"menu":"#1f2124","text":"#dedbcf","border":"#3c4046","accent":"#dde1e6","hover":"#35373b","link":"#5ea8ee"})";

// Drives one horizontal slider that fills a 600 by 40 window. With a range of 0 to 1, a value is
// also a proportion of the track, so the tests compare values with pixel ratios directly.
class SliderWindowTest : public ::testing::Test
{
protected:
    SliderWindowTest()
    {
        // The interval of 0 leaves values unsnapped, which fine results such as 0.509 depend on.
        slider.setRange (0.0, 1.0, 0.0);
        slider.setBounds (0, 0, 600, 40);
        slider.setDoubleClickReturnValue (true, 0.5);
        content.addAndMakeVisible (slider);
    }

    float track()
    {
        // The width comes from the look's own layout, so the expected values follow the look
        // instead of a fixed pixel count.
        return (float) slider.getLookAndFeel().getSliderLayout (slider).sliderBounds.getWidth();
    }

    juce::Point<int> thumbAt (double proportion)
    {
        // Interpolates between the thumb's x at the minimum and at the maximum. The y of 20 is the
        // middle of the 40 pixel height.
        const auto [start, end] = slider.handleEnds();
        return { juce::roundToInt (start + (float) proportion * (end - start)), 20 };
    }

    double moveBy (int pixels, ModifierKeys mods = {})
    {
        // Starting from 0 makes the final value equal to what this drag added, and keeps
        // successive calls independent of each other.
        slider.setValue (0.0, juce::dontSendNotification);
        drag (slider, { 100, 20 }, { 100 + pixels, 20 }, mods);
        return slider.getValue();
    }

    // Members are destroyed in reverse, so the window goes first, while the look and the content
    // it was given are still alive.
    LookAndFeel look { 1.0f };
    juce::Component content;
    Slider slider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    TestWindow window { content, 600, 40, &look };
};

TEST_F (SliderWindowTest, AShiftDragMovesAQuarterAsFar)
{
    const auto plain = moveBy (200);
    // A plain drag covers 0.6 of the pointer's share of the track. On a 500 pixel track, 200
    // pixels would give 0.24, and 0.06 with Shift or Ctrl held.
    EXPECT_NEAR (plain, 0.6 * 200.0 / track(), 1e-3);
    EXPECT_NEAR (moveBy (200, ModifierKeys (ModifierKeys::shiftModifier)), plain / 4.0, 1e-3);
    EXPECT_NEAR (moveBy (200, ModifierKeys (ModifierKeys::ctrlModifier)), plain / 4.0, 1e-3);
}

TEST_F (SliderWindowTest, APressJumpsOnlyWhenFarFromTheThumb)
{
    // The two presses lie on either side of this threshold: 50 pixels from the thumb is within it,
    // 200 is beyond.
    slider.jumpThreshold = 85.2f;
    slider.setValue (0.25, juce::dontSendNotification);

    click (slider, thumbAt (0.25) + juce::Point<int> (50, 0));
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.25);

    const auto target = thumbAt (0.25) + juce::Point<int> (200, 0);
    click (slider, target);
    const auto [start, end] = slider.handleEnds();
    // After a jump the thumb sits under the pointer, so the value is the pointer's fraction of the
    // way between the two handle ends.
    EXPECT_NEAR (slider.getValue(), (target.x - start) / (end - start), 1e-3);
}

TEST_F (SliderWindowTest, DoubleClickReturnsToTheDefault)
{
    // Starts away from 0.5, so that arriving there can only come from the default set in the
    // fixture.
    slider.setValue (0.9, juce::dontSendNotification);
    doubleClick (slider, thumbAt (0.9));
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.5);
}

TEST_F (SliderWindowTest, KeysStepTheFocusedSlider)
{
    slider.setValue (0.5, juce::dontSendNotification);
    // An arrow key steps by 0.01 and Shift cuts that to 0.001, so the value runs 0.5, 0.51, 0.509,
    // and End then takes it to the maximum.
    EXPECT_TRUE (pressKey (slider, juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_NEAR (slider.getValue(), 0.51, 1e-9);
    EXPECT_TRUE (pressKey (slider, juce::KeyPress (juce::KeyPress::leftKey, ModifierKeys::shiftModifier, 0)));
    EXPECT_NEAR (slider.getValue(), 0.509, 1e-9);
    EXPECT_TRUE (pressKey (slider, juce::KeyPress (juce::KeyPress::endKey)));
    EXPECT_DOUBLE_EQ (slider.getValue(), 1.0);
}

//==============================================================================
class ToggleButton : public Button
{
public:
    ToggleButton() : Button ("Strobe") { setClickingTogglesState (true); }
    void paintButton (juce::Graphics& g, bool, bool) override { g.fillAll (getToggleState() ? juce::Colours::white : juce::Colours::grey); }
};

// Puts one toggle in a window. The window is the last member, so it is destroyed before the
// content and the button it shows.
class ButtonWindowTest : public ::testing::Test
{
protected:
    ButtonWindowTest()
    {
        content.addAndMakeVisible (toggle);
        toggle.setBounds (10, 10, 80, 30);
        // The key tests send their presses to this button, so it has to accept keyboard focus.
        toggle.setWantsKeyboardFocus (true);
    }

    juce::Component content;
    ToggleButton toggle;
    TestWindow window { content, 200, 60 };
};

TEST_F (ButtonWindowTest, AToggleSaysSoToAccessibilityClients)
{
    auto* handler = toggle.getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::toggleButton);
    EXPECT_EQ (title (toggle), "Strobe");
    EXPECT_FALSE (handler->getCurrentState().isChecked());

    // The click may arrive after the key press has returned, so the state is polled instead of
    // read at once.
    ASSERT_TRUE (pressKey (toggle, juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (pumpUntil ([&] { return toggle.getToggleState(); }, 1000));
    EXPECT_TRUE (handler->getCurrentState().isChecked());

    ASSERT_TRUE (pressKey (toggle, juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (pumpUntil ([&] { return ! toggle.getToggleState(); }, 1000));
}

TEST_F (ButtonWindowTest, ACtrlClickClicks)
{
    click (toggle, {}, ModifierKeys (ModifierKeys::ctrlModifier));
    EXPECT_TRUE (toggle.getToggleState());
}

//==============================================================================
// Every role and state of the role buttons and the close glyph, as a user
// sees them: the buttons are painters here, not children.
class ButtonSheet : public juce::Component
{
public:
    ButtonSheet()
    {
        const char* labels[] = { "Apply", "Delete", "Cancel", "Make default" };

        for (int role = 0; role < 4; ++role)
        {
            // The array index doubles as the role number, so the order of the labels has to match
            // the roles.
            auto& b = buttons[(size_t) role];
            b.role = role;
            b.setButtonText (labels[role]);
        }

        // Each 130 by 44 cell holds a 120 by 34 button and a gap of 10. With the margin, the sheet
        // is 530 by 186.
        setSize (4 * 130 + 10, 4 * 44 + 10);
    }

    void applyTheme()
    {
        // The buttons have no parent to inherit colours from, so the sheet passes itself for the
        // lookup. Call this once the sheet is in its window, where its look can be found.
        for (auto& b : buttons)
            b.applyTheme (*this);

        close.glyphColour = findColour (juce::Label::textColourId);
        repaint();
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));

        // Rows: normal, highlighted, down, disabled.
        for (int row = 0; row < 4; ++row)
        {
            for (int role = 0; role < 4; ++role)
            {
                auto& b = buttons[(size_t) role];
                b.setBounds (0, 0, 120, 34);
                // The same four buttons are reused for each row, so this also enables them again
                // after the last row of an earlier paint.
                b.setEnabled (row != 3);
                // setOrigin adds to the current origin, so without restoring the state each cell
                // would be offset by the ones before it.
                const juce::Graphics::ScopedSaveState saved (g);
                g.setOrigin (10 + role * 130, 10 + row * 44);
                b.paintButton (g, row == 1, row == 2);
            }
        }

        for (int row = 0; row < 3; ++row)
        {
            const juce::Graphics::ScopedSaveState saved (g);
            // Counted from the right edge: the test widens the sheet to 580, which puts the glyph
            // at x 536, clear of the last button's end at 520.
            g.setOrigin (getWidth() - 10 - 34, 10 + row * 44);
            close.setBounds (0, 0, 34, 34);
            close.paintButton (g, row == 1, row == 2);
        }
    }

    std::array<RoleButton, 4> buttons;
    GlyphCloseButton close { "Close" };
};

class RoleButtonWindowTest : public ::testing::TestWithParam<float>
{
};

TEST_P (RoleButtonWindowTest, RolesAndTheCloseGlyphRender)
{
    const auto scale = GetParam();
    // The look stays at scale 1 for both parameters; the parameter enlarges just the snapshot.
    LookAndFeel look (1.0f);
    look.theme = Theme::forProduct (*BasePalette::fromJson (tunerJson), nullptr);
    look.apply();

    ButtonSheet sheet;
    sheet.setSize (sheet.getWidth() + 50, sheet.getHeight());
    TestWindow window (sheet, sheet.getWidth(), sheet.getHeight(), &look);
    sheet.applyTheme();

    const auto image = snapshot (sheet, scale);
    savePng (image, "role-buttons@" + juce::String (scale, 0) + "x");

    // The positive button's fill is the activate colour, the negative's the deactivate colour.
    const auto s = [scale] (int v) { return juce::roundToInt ((float) v * scale); };
    // Samples 4 pixels inside the button's left edge at mid height, away from the label. The first
    // button starts at x 10 and the second at 140, and at scale 2 the point (14, 27) becomes (28,
    // 54).
    EXPECT_TRUE (coloursClose (image.getPixelAt (s (14), s (27)), juce::Colour (0xff689759)));
    EXPECT_TRUE (coloursClose (image.getPixelAt (s (144), s (27)), juce::Colour (0xffd75547)));
    // Disabled negative: desaturated and darker.
    EXPECT_TRUE (coloursClose (image.getPixelAt (s (144), s (10 + 3 * 44 + 17)),
                               juce::Colour (0xffd75547).withMultipliedSaturation (0.4f).withMultipliedBrightness (0.75f)));
}

INSTANTIATE_TEST_SUITE_P (Scales, RoleButtonWindowTest, ::testing::Values (1.0f, 2.0f));

} // namespace
} // namespace norvek
