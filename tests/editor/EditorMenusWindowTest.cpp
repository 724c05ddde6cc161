// The tuner editor's two menus in a real window: the cog menu with
// "Settings..." and "About", About over the dimmed editor, and the source
// menu with the side-chain greyed in the standalone application.

#include "AboutPanel.h"
#include "EditorWindowFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace norvek::uitest;
using EditorMenusWindowTest = norvek::editortest::EditorWindowFixture;

TEST_F (EditorMenusWindowTest, CogMenuOffersSettingsAndAbout)
{
    auto* menu = openMenu ("cog");
    ASSERT_NE (menu, nullptr);
    juce::StringArray texts;
    for (auto* item : menuItems (*menu))
        texts.add (title (*item));
    EXPECT_EQ (texts, juce::StringArray ("Settings...", "About"));
}

TEST_F (EditorMenusWindowTest, SourceMenuGreysTheSideChainInTheStandaloneApplication)
{
    for (const bool standalone : { true, false })
    {
        juce::AudioDeviceManager devices;
        const juce::ScopedValueSetter<juce::AudioDeviceManager*> bridge (norvek::StandaloneBridge::get().deviceManager,
                                                                         standalone ? &devices : nullptr);

        auto* menu = openMenu ("source");
        ASSERT_NE (menu, nullptr);
        auto* external = menuItem (*menu, "External SC");
        auto* internal = menuItem (*menu, "Internal");
        ASSERT_NE (external, nullptr);
        ASSERT_NE (internal, nullptr);
        // What an accessibility client sees: only enabled items can be pressed.
        auto pressable = [] (juce::Component& item)
        {
            auto* handler = item.getAccessibilityHandler();
            return handler != nullptr && handler->getActions().contains (juce::AccessibilityActionType::press);
        };
        EXPECT_EQ (pressable (*external), ! standalone) << (standalone ? "standalone" : "host");
        EXPECT_TRUE (pressable (*internal));

        if (standalone)
        {
            // A click on the greyed item chooses nothing.
            moveMouse (*external);
            pump (50);
            click (*external);
            pump (100);
            EXPECT_EQ (processor->tunerState.source.get(), 0);
        }
        else
        {
            choose (*menu, "External SC");
            EXPECT_EQ (processor->tunerState.source.get(), 1);
            EXPECT_TRUE (editor->source());
        }
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (pumpUntil ([] { return menuWindows().empty(); }));
    }
}

// The editor asks the display for the mouse only while one of its menus is
// open: none at rest, the source menu's while it shows, none once it closed.
TEST_F (EditorMenusWindowTest, PollsTheMouseOnlyWhileAMenuIsOpen)
{
    auto& dismisser = editor->getMenuAutoDismiss();
    EXPECT_FALSE (dismisser.isTimerRunning());

    auto* menu = openMenu ("source");
    ASSERT_NE (menu, nullptr);
    EXPECT_TRUE (dismisser.isTimerRunning());

    choose (*menu, "Internal");
    EXPECT_TRUE (pumpUntil ([&] { return ! dismisser.isTimerRunning(); }));
}

TEST_F (EditorMenusWindowTest, AboutOpensFromTheCogMenuAndClosesWithEscape)
{
    auto* menu = openMenu ("cog");
    ASSERT_NE (menu, nullptr);
    choose (*menu, "About");
    ASSERT_TRUE (pumpUntil ([this] { return dynamic_cast<norvek::AboutPanel*> (findByTestId (*editor, "dialog")) != nullptr; }));
    juce::Component::SafePointer<juce::Component> panel (findByTestId (*editor, "dialog"));
    EXPECT_NE (findByTestId (*panel, "about.export"), nullptr); // the editor's processor is there to report on

    EXPECT_TRUE (pressKey (*panel, juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (pumpUntil ([&] { return panel == nullptr; }));
}

} // namespace
