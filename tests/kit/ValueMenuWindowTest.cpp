// Value menus shown for real: embedded in the editor they belong to, chosen
// with the mouse, and dismissed by presses outside only for their own editor.

#include "LookAndFeel.h"
#include "Menu.h"
#include "MenuAutoDismiss.h"
#include "TestSource.h"
#include "UiBench.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

using namespace uitest;
using test::Source;

const char* const tunerJson = R"({"menu":"#1f2124","text":"#dedbcf","border":"#3c4046","accent":"#dde1e6","hover":"#35373b","link":"#5ea8ee"})";

// What a canvas editor offers its menus: a scaled surface for the widgets, a
// dialog layer, and a dismisser that watches the editor.
class FakeEditor : public juce::Component, public MenuPresentation
{
public:
    explicit FakeEditor (float surfaceScale = 0.5f)
    {
        addAndMakeVisible (surface);
        addAndMakeVisible (dialogs);
        surface.addAndMakeVisible (sourceButton);
        dialogs.addAndMakeVisible (card);
        card.addAndMakeVisible (choiceRow);
        surface.setTransform (juce::AffineTransform::scale (surfaceScale));
        dialogs.setInterceptsMouseClicks (false, true); // as the editor's dialog layer
        sourceButton.setButtonText ("Source");
        choiceRow.setButtonText ("Response");
        look.theme = Theme::forProduct (*BasePalette::fromJson (tunerJson), nullptr);
        look.apply();
        surface.setLookAndFeel (&look);
        dialogs.setLookAndFeel (&look);
    }

    ~FakeEditor() override
    {
        dismisser.dismissOwnMenus();
        surface.setLookAndFeel (nullptr);
        dialogs.setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (look.findColour (juce::ResizableWindow::backgroundColourId)); }

    void resized() override
    {
        surface.setBounds (0, 0, getWidth() * 2, getHeight() * 2);
        sourceButton.setBounds (40, 40, 240, 60);
        dialogs.setBounds (getLocalBounds());
        card.setBounds (getWidth() - 180, 20, 160, 120);
        choiceRow.setBounds (10, 10, 140, 28);
    }

    MenuStyle menuStyle() override { return MenuStyle::embedded; }
    juce::Component* menuContainer() override { return &surface; }
    juce::Component* dialogContainer() override { return &dialogs; }

    LookAndFeel look { 2.0f };
    juce::Component surface, dialogs, card;
    juce::TextButton sourceButton, choiceRow;
    MenuAutoDismiss dismisser { *this };
};

class ValueMenuWindowTest : public ::testing::Test
{
protected:
    ValueMenuWindowTest()
    {
        // Presses are fed to the dismissers by hand: the bench's presses
        // don't reach the X server's button state.
        for (auto* e : { &editor, &other })
            e->dismisser.mouseButtonDown = [this] { return buttonHeld; };
    }

    ~ValueMenuWindowTest() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpPending();
    }

    // The menus now open inside an editor.
    static std::vector<juce::Component*> menusIn (juce::Component& editor)
    {
        std::vector<juce::Component*> found;

        for (auto* m : menuWindows())
            if (editor.isParentOf (m))
                found.push_back (m);

        return found;
    }

    void showSourceMenu (FakeEditor& e, std::optional<Source>& chosen)
    {
        Menu<Source> menu;
        menu.item ("Internal", Source::internal, true).item ("External SC", Source::external);
        menu.showAsync (&e.sourceButton, [&chosen] (const Source& s) { chosen = s; });
        ASSERT_TRUE (pumpUntil ([&] { return ! menusIn (e).empty(); }));
    }

    // JUCE ignores a release right after a menu opens, and chooses the item
    // the mouse has moved onto.
    static void chooseItem (juce::Component& item)
    {
        pump (300);
        moveMouse (item);
        pump (50);
        click (item);
    }

    // A press at a point of the given component, as the dismisser's poll sees it.
    void pressAt (juce::Component& c, juce::Point<int> local, FakeEditor& e)
    {
        moveMouse (c, local);
        buttonHeld = true;
        e.dismisser.pollMouse();
        buttonHeld = false;
        e.dismisser.pollMouse();
        pumpPending();
    }

    bool buttonHeld = false;
    FakeEditor editor, other;
    TestWindow window { editor, 420, 240, nullptr, { 100, 100 } };
    TestWindow otherWindow { other, 420, 240, nullptr, { 700, 100 } };
    juce::Component outside;
    TestWindow outsideWindow { outside, 200, 100, nullptr, { 100, 700 } };
};

TEST_F (ValueMenuWindowTest, AnEmbeddedMenuDrawsInsideItsEditor)
{
    const auto windowsBefore = desktopWindows().size();
    std::optional<Source> chosen;
    showSourceMenu (editor, chosen);

    auto menus = menusIn (editor);
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (menus.front()->getParentComponent(), &editor.surface);
    EXPECT_EQ (desktopWindows().size(), windowsBefore);
    EXPECT_TRUE (menus.front()->isShowing());

    const auto image = snapshot (editor);
    savePng (image, "value-menu-embedded");
    savePng (snapshot (editor, 2.0f), "value-menu-embedded@2x");

    auto* item = menuItem (*menus.front(), "External SC");
    ASSERT_NE (item, nullptr);
    chooseItem (*item);
    EXPECT_TRUE (pumpUntil ([&] { return chosen.has_value(); }));
    EXPECT_EQ (chosen, Source::external);
    EXPECT_TRUE (menusIn (editor).empty());
}

TEST_F (ValueMenuWindowTest, AMenuFromADialogIsHostedByTheDialogLayerAndActionsRun)
{
    int chosen = -1;
    bool reset = false;
    Menu<int> menu;
    menu.item ("Relaxed", 0).item ("Fast", 100, true).separator().action ("Reset", [&reset] { reset = true; });
    menu.minWidthFromTarget = true;
    menu.showAsync (&editor.choiceRow, [&chosen] (const int& v) { chosen = v; });
    ASSERT_TRUE (pumpUntil ([&] { return ! menusIn (editor).empty(); }));

    auto* popup = menusIn (editor).front();
    EXPECT_EQ (popup->getParentComponent(), &editor.dialogs);
    EXPECT_GE (popup->getWidth(), editor.choiceRow.getWidth());
    ASSERT_EQ (menuItems (*popup).size(), 3u);

    chooseItem (*menuItem (*popup, "Reset"));
    EXPECT_TRUE (pumpUntil ([&] { return reset; }));
    EXPECT_EQ (chosen, -1);
}

TEST_F (ValueMenuWindowTest, APressOutsideTheWindowDismissesAndOneInsideDoesNot)
{
    std::optional<Source> chosen;
    showSourceMenu (editor, chosen);
    auto* menu = menusIn (editor).front();

    pressAt (editor, { 400, 230 }, editor);
    pressAt (*menu, menu->getLocalBounds().getCentre(), editor);
    EXPECT_EQ (menusIn (editor).size(), 1u);

    pressAt (outside, { 50, 50 }, editor);
    EXPECT_TRUE (pumpUntil ([&] { return menusIn (editor).empty(); }));
    pumpPending();
    EXPECT_FALSE (chosen.has_value());
}

TEST_F (ValueMenuWindowTest, TwoEditorsKeepEachOthersMenus)
{
    std::optional<Source> first, second;
    showSourceMenu (editor, first);
    showSourceMenu (other, second);

    // For the first editor a press in the second's window is outside.
    pressAt (other, { 10, 230 }, editor);
    EXPECT_TRUE (pumpUntil ([&] { return menusIn (editor).empty(); }));
    EXPECT_EQ (menusIn (other).size(), 1u);

    // Resizing the second editor closes only its own.
    showSourceMenu (editor, first);
    otherWindow.window().setSize (430, 240);
    pumpPending();
    EXPECT_TRUE (menusIn (other).empty());
    EXPECT_EQ (menusIn (editor).size(), 1u);
}

// Real menus: the mouse is polled while one of the editor's menus is open,
// whether it closes by a choice or by Escape, and never for the other editor.
TEST_F (ValueMenuWindowTest, PollsTheMouseOnlyWhileItsMenuIsOpen)
{
    auto polling = [this] { return std::make_pair (editor.dismisser.isTimerRunning(), other.dismisser.isTimerRunning()); };
    using Both = std::pair<bool, bool>;
    EXPECT_EQ (polling(), Both (false, false));

    std::optional<Source> chosen;
    showSourceMenu (editor, chosen);
    EXPECT_EQ (polling(), Both (true, false));

    chooseItem (*menuItem (*menusIn (editor).front(), "Internal"));
    ASSERT_TRUE (pumpUntil ([&] { return chosen.has_value(); }));
    EXPECT_TRUE (pumpUntil ([&] { return polling() == Both (false, false); }));

    showSourceMenu (other, chosen);
    EXPECT_EQ (polling(), Both (false, true));
    pressKey (*menusIn (other).front(), juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (pumpUntil ([&] { return polling() == Both (false, false); }));
}

TEST_F (ValueMenuWindowTest, EscapeDismissesWithoutAChoice)
{
    std::optional<Source> chosen;
    showSourceMenu (editor, chosen);
    auto* menu = menusIn (editor).front();
    pressKey (*menu, juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (pumpUntil ([&] { return menusIn (editor).empty(); }));
    pumpPending();
    EXPECT_FALSE (chosen.has_value());
}

} // namespace
} // namespace norvek
