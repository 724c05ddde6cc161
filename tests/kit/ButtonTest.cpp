/*
 * Checks how a button turns keys, mouse presses and accessibility actions into clicks, and what it
 * tells assistive tools about itself. The fixture counts clicks through onClick. A key or an
 * accessibility press queues its click, so the tests pump the message queue before they count;
 * mouse releases, the toggle action and state changes with a notification are checked without
 * pumping. A table-driven suite covers the role for four mixes of toggle settings and radio group.
 */
#include "Button.h"

#include "MessagePump.h"
#include "SyntheticMouse.h"

#include <gtest/gtest.h>

#include <vector>

namespace norvek
{
namespace
{

using juce::KeyPress;
using juce::ModifierKeys;

// Draws nothing: the tests look at clicks, state and accessibility, not at pixels.
class PlainButton : public Button
{
public:
    PlainButton() : Button ("Strobe") {}
    void paintButton (juce::Graphics&, bool, bool) override {}
};

class ButtonTest : public ::testing::Test
{
protected:
    ButtonTest()
    {
        button.setBounds (0, 0, 80, 30);
        button.onClick = [this] { ++clicks; };
    }

    // Clicks triggered from keys arrive through the message queue.
    static void deliverPendingClicks() { test::pumpMessages(); }

    // Declared first, so JUCE is up before the button is built and stays up until it is gone.
    juce::ScopedJuceInitialiser_GUI juce;
    PlainButton button;
    int clicks = 0;
};

TEST_F (ButtonTest, ReturnAndSpaceClick)
{
    EXPECT_TRUE (button.keyPressed (KeyPress (KeyPress::returnKey)));
    EXPECT_TRUE (button.keyPressed (KeyPress (KeyPress::spaceKey)));
    deliverPendingClicks();
    EXPECT_EQ (clicks, 2);
}

TEST_F (ButtonTest, OtherKeysAndDisabledButtonsAreNotHandled)
{
    EXPECT_FALSE (button.keyPressed (KeyPress ('a')));
    EXPECT_FALSE (button.keyPressed (KeyPress (KeyPress::escapeKey)));
    button.setEnabled (false);
    EXPECT_FALSE (button.keyPressed (KeyPress (KeyPress::spaceKey)));
    EXPECT_FALSE (button.keyPressed (KeyPress (KeyPress::returnKey)));
    // Pumped before the count is read, since a wrongly accepted key would show up only once its
    // queued click is delivered.
    deliverPendingClicks();
    EXPECT_EQ (clicks, 0);
}

TEST_F (ButtonTest, ACtrlPressIsNotSwallowedOffMacOS)
{
   #if ! JUCE_MAC
    button.setVisible (true);
    test::SyntheticMouse mouse (button);
    // On macOS ctrl plus a click stands for the right button, which is why the test is compiled
    // out there; elsewhere it must press the button like a plain click.
    mouse.press ({ 10.0f, 10.0f }, ModifierKeys (ModifierKeys::ctrlModifier));
    EXPECT_FALSE (button.ignoredPress);
    EXPECT_TRUE (button.isDown());
   #endif
}

// Listeners and onClick can tell the user's clicks from code that sets the
// toggle state with a notification (a parameter attachment does so whenever
// it writes its parameter's value).
TEST_F (ButtonTest, ClicksSayWhetherTheUserMadeThem)
{
    button.setClickingTogglesState (true);
    button.setVisible (true);
    std::vector<bool> fromUser;
    // The flag is read during the callback, since it is false again once the click is over.
    button.onClick = [&] { fromUser.push_back (button.isUserClick()); };
    auto handler = detail::makeButtonAccessibilityHandler (button);

    test::SyntheticMouse mouse (button);
    mouse.press ({ 10.0f, 10.0f });
    mouse.release ({ 10.0f, 10.0f });
    EXPECT_TRUE (button.keyPressed (KeyPress (KeyPress::spaceKey)));
    deliverPendingClicks();
    ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
    deliverPendingClicks();
    ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::toggle));
    // One entry each for the mouse, the space key, the press action and the toggle action, in that
    // order.
    EXPECT_EQ (fromUser, (std::vector<bool> { true, true, true, true }));

    fromUser.clear();
    // Each call flips the current state, because JUCE sends nothing when the state stays the same.
    button.setToggleState (! button.getToggleState(), juce::sendNotificationSync);
    button.setToggleState (! button.getToggleState(), juce::sendNotification);
    EXPECT_EQ (fromUser, (std::vector<bool> { false, false }));
    EXPECT_FALSE (button.isUserClick());
}

TEST_F (ButtonTest, AButtonMayDeleteItselfOnTheUsersClick)
{
    // A raw pointer, because the click itself does the delete; an owning pointer would free the
    // button a second time.
    auto* owned = new PlainButton();
    owned->setBounds (0, 0, 80, 30);
    owned->setVisible (true);
    bool deleted = false;
    // Nothing of the closure is touched after the delete, which destroys it.
    owned->onClick = [&] { deleted = true; delete owned; };

    test::SyntheticMouse mouse (*owned);
    mouse.press ({ 10.0f, 10.0f });
    mouse.release ({ 10.0f, 10.0f });
    EXPECT_TRUE (deleted);
}

//==============================================================================
struct RoleCase
{
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    bool clickingToggles;
    bool toggleable;
    int radioGroup;
    juce::AccessibilityRole role;
};

// GoogleTest finds this through the type's namespace and prints the name instead of raw bytes.
void PrintTo (const RoleCase& c, std::ostream* os) { *os << c.name; }

class ButtonRole : public ::testing::TestWithParam<RoleCase>
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_P (ButtonRole, TogglingButtonsSaySo)
{
    const auto& c = GetParam();
    PlainButton button;
    button.setClickingTogglesState (c.clickingToggles);

    if (c.toggleable)
        button.setToggleable (true);

    button.setRadioGroupId (c.radioGroup);

    EXPECT_EQ (detail::buttonAccessibilityRole (button), c.role);
    EXPECT_EQ (detail::makeButtonAccessibilityHandler (button)->getRole(), c.role);
}

// A radio group outranks toggling: toggleable with group 3 is a radio button, with group 0 (no
// group) a toggle button.
INSTANTIATE_TEST_SUITE_P (
    Table, ButtonRole,
    ::testing::Values (RoleCase { "plain", false, false, 0, juce::AccessibilityRole::button },
                       RoleCase { "clickingToggles", true, false, 0, juce::AccessibilityRole::toggleButton },
                       RoleCase { "toggleable", false, true, 0, juce::AccessibilityRole::toggleButton },
                       RoleCase { "radio", false, true, 3, juce::AccessibilityRole::radioButton }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (ButtonTest, TheToggleHandlerReportsAndChangesTheState)
{
    button.setClickingTogglesState (true);
    auto handler = detail::makeButtonAccessibilityHandler (button);

    EXPECT_TRUE (handler->getCurrentState().isCheckable());
    EXPECT_FALSE (handler->getCurrentState().isChecked());
    ASSERT_NE (handler->getValueInterface(), nullptr);
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), "Off");

    ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::toggle));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (handler->getCurrentState().isChecked());
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), "On");
    EXPECT_EQ (clicks, 1);
}

TEST_F (ButtonTest, ThePlainHandlerPressesAndNamesTheButton)
{
    auto handler = detail::makeButtonAccessibilityHandler (button);
    EXPECT_FALSE (handler->getCurrentState().isCheckable());
    EXPECT_EQ (handler->getValueInterface(), nullptr);
    EXPECT_EQ (handler->getTitle(), "Strobe");

    button.setTitle ("Strobe mode");
    button.setTooltip ("Shows the strobe band");
    // The handler was made before these setters ran, so it has to ask the button for title and
    // tooltip at each call. With no title set it gave the button's text.
    EXPECT_EQ (handler->getTitle(), "Strobe mode");
    EXPECT_EQ (handler->getHelp(), "Shows the strobe band");

    EXPECT_FALSE (handler->getActions().contains (juce::AccessibilityActionType::toggle));
    ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
    deliverPendingClicks();
    EXPECT_EQ (clicks, 1);
}

} // namespace
} // namespace norvek
