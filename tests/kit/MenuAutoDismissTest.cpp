#include "MenuAutoDismiss.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace norvek
{
namespace
{

// The mouse, the window and the menus as inputs, and the dismissals counted.
struct Inputs
{
    bool down = false;
    juce::Point<int> position;
    juce::Rectangle<int> window { 100, 100, 400, 200 };
    bool overMenu = false;
    int dismissals = 0;

    void drive (MenuAutoDismiss& d)
    {
        d.mouseButtonDown = [this] { return down; };
        d.mousePosition = [this] { return position; };
        d.windowBounds = [this] { return window; };
        d.isOverMenu = [this] (juce::Point<int>) { return overMenu; };
        d.onDismiss = [this] { ++dismissals; };
    }
};

class MenuAutoDismissTest : public ::testing::Test
{
protected:
    MenuAutoDismissTest() { inputs.drive (dismisser); }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::Component editor;
    MenuAutoDismiss dismisser { editor };
    Inputs inputs;
};

struct Poll
{
    bool down;
    juce::Point<int> position;
    bool overMenu;
    int dismissalsAfter;
};

struct Sequence
{
    const char* name;
    std::vector<Poll> polls;
};

// Polls one after another; the window is (100, 100, 400, 200).
TEST_F (MenuAutoDismissTest, PressRules)
{
    const juce::Point<int> inside { 300, 200 }, outside { 50, 50 };

    const Sequence sequences[] = {
        { "a press inside the window", { { true, inside, false, 0 }, { false, inside, false, 0 } } },
        { "a press outside", { { true, outside, false, 1 } } },
        { "a press on a menu window", { { true, outside, true, 0 } } },
        { "no press, anywhere", { { false, outside, false, 0 }, { false, inside, false, 0 } } },
        { "a held press dismisses once", { { true, outside, false, 1 }, { true, outside, false, 1 }, { true, outside, false, 1 } } },
        { "release and press again", { { true, outside, false, 1 }, { false, outside, false, 1 }, { true, outside, false, 2 } } },
        { "a press inside dragged outside", { { true, inside, false, 0 }, { true, outside, false, 0 } } },
        { "a press on a menu dragged off it", { { true, outside, true, 0 }, { true, outside, false, 0 } } },
        { "left and top edges are inside", { { true, { 100, 100 }, false, 0 } } },
        { "right edge is outside", { { true, { 500, 150 }, false, 1 } } },
        { "bottom edge is outside", { { true, { 150, 300 }, false, 1 } } },
        { "last column is inside", { { true, { 499, 299 }, false, 0 } } },
    };

    for (const auto& s : sequences)
    {
        inputs.dismissals = 0;
        inputs.down = false;
        dismisser.pollMouse();

        for (const auto& p : s.polls)
        {
            inputs.down = p.down;
            inputs.position = p.position;
            inputs.overMenu = p.overMenu;
            dismisser.pollMouse();
            EXPECT_EQ (inputs.dismissals, p.dismissalsAfter) << s.name;
        }
    }
}

TEST_F (MenuAutoDismissTest, EmptyOptionalHooksAreAllowed)
{
    inputs.position = { 10, 10 };
    inputs.down = true;

    // No menu hook: every position is outside the menus.
    dismisser.isOverMenu = nullptr;
    dismisser.pollMouse();
    EXPECT_EQ (inputs.dismissals, 1);

    // No dismiss hook: a dismissal does nothing.
    dismisser.onDismiss = nullptr;
    inputs.down = false;
    dismisser.pollMouse();
    inputs.down = true;
    dismisser.pollMouse();
    editor.setBounds (0, 0, 10, 10);
    EXPECT_EQ (inputs.dismissals, 1);
}

TEST_F (MenuAutoDismissTest, MovingOrResizingTheEditorDismissesAtOnce)
{
    inputs.down = false;
    editor.setBounds (0, 0, 300, 100);
    EXPECT_EQ (inputs.dismissals, 1);
    editor.setTopLeftPosition (20, 30);
    EXPECT_EQ (inputs.dismissals, 2);

    inputs.down = true;
    editor.setSize (320, 110);
    EXPECT_EQ (inputs.dismissals, 3);

    // Unchanged bounds are no change.
    editor.setBounds (editor.getBounds());
    EXPECT_EQ (inputs.dismissals, 3);
}

// The default window rectangle of an editor that is not showing is empty, so
// any press outside a menu dismisses.
TEST_F (MenuAutoDismissTest, AnEditorNotShowingHasNoWindow)
{
    MenuAutoDismiss own (editor);
    EXPECT_TRUE (own.windowBounds().isEmpty());
    EXPECT_EQ (own.windowBounds().getPosition(), juce::Point<int>());

    int dismissed = 0;
    own.onDismiss = [&] { ++dismissed; };
    own.mouseButtonDown = [] { return true; };
    own.mousePosition = [] { return juce::Point<int> (0, 0); };
    own.isOverMenu = [] (juce::Point<int>) { return false; };
    own.pollMouse();
    EXPECT_EQ (dismissed, 1);
}

//==============================================================================
// Whose menus are dismissed.

// Stands in for one of JUCE's menu windows: named "menu" and modal while open.
struct FakeMenu : juce::Component
{
    FakeMenu() : juce::Component ("menu") {}

    void open()
    {
        setVisible (true);
        enterModalState (false);
    }

    bool isOpen() const { return isVisible() && isCurrentlyModal (false); }
};

// An editor with its dismisser, its own menu dismissal left as built.
struct Editor
{
    Editor()
    {
        editor.setSize (200, 100);
        editor.addAndMakeVisible (button);
        editor.addChildComponent (embeddedMenu);
    }

    juce::Component editor;
    juce::Component button;
    FakeMenu embeddedMenu;
    MenuAutoDismiss dismisser { editor };
};

class MenuOwnershipTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    Editor first, second;
};

TEST_F (MenuOwnershipTest, EachEditorFindsItsOwnDismisser)
{
    EXPECT_EQ (MenuAutoDismiss::forComponent (&first.button), &first.dismisser);
    EXPECT_EQ (MenuAutoDismiss::forComponent (&first.editor), &first.dismisser);
    EXPECT_EQ (MenuAutoDismiss::forComponent (&second.embeddedMenu), &second.dismisser);

    juce::Component elsewhere;
    EXPECT_EQ (MenuAutoDismiss::forComponent (&elsewhere), nullptr);
    EXPECT_EQ (MenuAutoDismiss::forComponent (nullptr), nullptr);

    // A dismisser gone is found no more.
    auto inner = std::make_unique<MenuAutoDismiss> (first.button);
    EXPECT_EQ (MenuAutoDismiss::forComponent (&first.button), inner.get());
    inner.reset();
    EXPECT_EQ (MenuAutoDismiss::forComponent (&first.button), &first.dismisser);
}

// Two editors of the plug-in in one host: a press outside the first closes
// the first's menus, embedded and registered, and leaves the second's open.
TEST_F (MenuOwnershipTest, TwoEditorsKeepEachOthersMenus)
{
    FakeMenu firstFloating, secondFloating;
    first.embeddedMenu.open();
    second.embeddedMenu.open();
    firstFloating.open();
    secondFloating.open();
    first.dismisser.registerMenu (firstFloating);
    second.dismisser.registerMenu (secondFloating);

    first.dismisser.mouseButtonDown = [] { return true; };
    first.dismisser.mousePosition = [] { return juce::Point<int> (5000, 5000); };
    first.dismisser.isOverMenu = [] (juce::Point<int>) { return false; };
    first.dismisser.pollMouse();

    EXPECT_FALSE (first.embeddedMenu.isOpen());
    EXPECT_FALSE (firstFloating.isOpen());
    EXPECT_TRUE (second.embeddedMenu.isOpen());
    EXPECT_TRUE (secondFloating.isOpen());

    // Resizing the second editor closes only the second's.
    first.embeddedMenu.open();
    second.editor.setSize (300, 150);
    EXPECT_TRUE (first.embeddedMenu.isOpen());
    EXPECT_FALSE (second.embeddedMenu.isOpen());
    EXPECT_FALSE (secondFloating.isOpen());

    EXPECT_TRUE (first.dismisser.dismissOwnMenus());
    EXPECT_FALSE (first.dismisser.dismissOwnMenus());
    first.embeddedMenu.exitModalState (0);
}

// A registered menu window deleted before the dismissal is skipped.
TEST_F (MenuOwnershipTest, RegisteredMenusMayGoFirst)
{
    auto menu = std::make_unique<FakeMenu>();
    menu->open();
    first.dismisser.registerMenu (*menu);
    first.dismisser.registerMenu (*menu);
    menu.reset();

    EXPECT_FALSE (first.dismisser.dismissOwnMenus());
}

// Menus shown for a component are registered with that component's editor,
// even when their window lies outside the editor.
TEST_F (MenuOwnershipTest, MenusShownForAComponentJoinItsEditor)
{
    juce::Component window;
    juce::Component panel;
    window.setSize (600, 300);
    window.addAndMakeVisible (first.editor);
    window.addAndMakeVisible (panel);

    FakeMenu early, shown;
    panel.addChildComponent (early);
    early.open();

    MenuAutoDismiss::showOwnedMenus (&first.button, [&]
    {
        panel.addChildComponent (shown);
        shown.open();
    });

    second.dismisser.dismissOwnMenus();
    EXPECT_TRUE (shown.isOpen());

    first.dismisser.dismissOwnMenus();
    EXPECT_FALSE (shown.isOpen());
    EXPECT_TRUE (early.isOpen()); // open before: not this show's
    early.exitModalState (0);

    // Shown for a component under no editor: shown, registered nowhere.
    juce::Component loose;
    bool ran = false;
    MenuAutoDismiss::showOwnedMenus (&loose, [&] { ran = true; });
    EXPECT_TRUE (ran);

    window.removeAllChildren();
}

// The mouse is polled (the timer runs) only while one of the editor's
// registered menus is open, and a menu of one editor never makes another poll.
TEST_F (MenuOwnershipTest, PollsOnlyWhileOneOfItsMenusIsOpen)
{
    auto polling = [this] { return std::make_pair (first.dismisser.isTimerRunning(), second.dismisser.isTimerRunning()); };
    using Both = std::pair<bool, bool>;
    EXPECT_EQ (polling(), Both (false, false)) << "no menu open";

    FakeMenu floating;
    auto embedded = std::make_unique<FakeMenu>();
    floating.open();
    first.dismisser.registerMenu (floating);
    EXPECT_EQ (polling(), Both (true, false)) << "a registered menu open";

    MenuAutoDismiss::showOwnedMenus (&first.button, [&]
    {
        first.editor.addChildComponent (*embedded);
        embedded->open();
    });
    floating.exitModalState (0);
    floating.setVisible (false);
    EXPECT_EQ (polling(), Both (true, false)) << "one of two closed";

    // A menu window moving as it opens is not the editor moving.
    int dismissals = 0;
    first.dismisser.onDismiss = [&] { ++dismissals; };
    embedded->setBounds (10, 10, 80, 40);
    EXPECT_EQ (dismissals, 0);

    embedded.reset();
    EXPECT_EQ (polling(), Both (false, false)) << "the last one deleted";

    floating.open();
    EXPECT_EQ (polling(), Both (true, false)) << "a registered window shown again";
    first.dismisser.mouseButtonDown = [] { return false; };
    first.dismisser.timerCallback();
    EXPECT_EQ (polling(), Both (true, false)) << "a poll without a press";
    EXPECT_TRUE (first.dismisser.dismissOwnMenus());
    EXPECT_EQ (polling(), Both (false, false)) << "dismissed";

    // Shown again after the dismissal: no longer this editor's menu.
    floating.open();
    EXPECT_EQ (polling(), Both (false, false)) << "forgotten when dismissed";
    floating.exitModalState (0);

    FakeMenu secondsMenu;
    MenuAutoDismiss::showOwnedMenus (&second.button, [&]
    {
        second.editor.addChildComponent (secondsMenu);
        secondsMenu.open();
    });
    EXPECT_EQ (polling(), Both (false, true)) << "the other editor's menu";
    secondsMenu.exitModalState (0);
    secondsMenu.setVisible (false);
    EXPECT_EQ (polling(), Both (false, false)) << "the other editor's menu closed";

    // A dismisser gone before its menu: the menu closing calls nothing of it.
    auto inner = std::make_unique<MenuAutoDismiss> (first.button);
    secondsMenu.open();
    inner->registerMenu (secondsMenu);
    EXPECT_TRUE (inner->isTimerRunning());
    inner.reset();
    secondsMenu.exitModalState (0);
    secondsMenu.setVisible (false);
}

// Real popup menus embedded in two editors; needs a display (run under Xvfb).
TEST_F (MenuOwnershipTest, RealMenusCloseOnlyForTheirEditor)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        // Under Xvfb a missing display is a failure, not a skip.
        ASSERT_EQ (juce::SystemStats::getEnvironmentVariable ("VX_REQUIRE_DISPLAY", {}), juce::String())
            << "no display";
        GTEST_SKIP() << "no display";
    }

    int firstResult = -1, secondResult = -1;

    auto show = [] (Editor& e, int& result)
    {
        juce::PopupMenu menu;
        menu.addItem (1, "One");
        menu.addItem (2, "Two");
        MenuAutoDismiss::showOwnedMenus (&e.button, [&]
        {
            menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&e.button).withParentComponent (&e.editor),
                                [&result] (int id) { result = id; });
        });
    };

    auto openMenusOf = [] (Editor& e)
    {
        int n = 0;

        for (auto* c : e.editor.getChildren())
            if (c != &e.embeddedMenu && c->getName() == "menu" && c->isVisible() && c->isCurrentlyModal (false))
                ++n;

        return n;
    };

    show (first, firstResult);
    show (second, secondResult);
    ASSERT_EQ (openMenusOf (first), 1);
    ASSERT_EQ (openMenusOf (second), 1);

    EXPECT_TRUE (first.dismisser.dismissOwnMenus());
    EXPECT_EQ (openMenusOf (first), 0);
    EXPECT_EQ (openMenusOf (second), 1);

    second.dismisser.dismissOwnMenus();
    EXPECT_EQ (openMenusOf (second), 0);

    // The results arrive later, through JUCE's modal callbacks.
    EXPECT_EQ (firstResult, -1);
    EXPECT_EQ (secondResult, -1);
}

} // namespace
} // namespace norvek
