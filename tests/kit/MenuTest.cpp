/*
 * Checks a typed menu in two halves, without opening a menu in either. The first half builds Menu
 * objects into a juce::PopupMenu and a Registry, reads the popup back as plain entries, and passes
 * ids straight to dispatch as a popup's result would be. The second half places components in a
 * small Presenter tree and asks the detail functions which style, parent, look-and-feel, host and
 * options a menu for a given target gets. Those answers depend on where the target sits in the
 * tree and on which ancestors carry a transform.
 */
#include "Menu.h"
#include "TestSource.h"


#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

using test::Source;

struct Entry
{
    // Filled by position in entriesOf, so this order matters: enabled comes before ticked, and
    // swapping the bools would still compile.
    int id;
    juce::String text;
    bool enabled, ticked, separator;
};

std::vector<Entry> entriesOf (const juce::PopupMenu& popup)
{
    std::vector<Entry> entries;

    // The iterator starts before the first item, so next() both advances and tests for the end,
    // and must run before getItem(). Submenus are not entered.
    for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.isSeparator });
    }

    return entries;
}

TEST (MenuModel, IdsFollowTheEntriesAndSkipSeparators)
{
    Menu<int> menu;
    menu.item ("Relaxed", 10).separator().item ("Fast", 20);

    Menu<int>::Registry registry;
    const auto entries = entriesOf (menu.build (registry));

    // Fatal on a mismatch, because the indexing below would run past the vector.
    ASSERT_EQ (entries.size(), 3u);
    EXPECT_EQ (entries[0].id, 1);
    EXPECT_EQ (entries[0].text, "Relaxed");
    EXPECT_TRUE (entries[1].separator);
    EXPECT_EQ (entries[2].id, 2);
    // The separator used up no id: the two items took 1 and 2, which leaves 3 as the next free
    // one.
    EXPECT_EQ (registry.nextId, 3);
    EXPECT_EQ (registry.values.at (1), 10);
    EXPECT_EQ (registry.values.at (2), 20);
    EXPECT_TRUE (registry.actions.empty());
}

TEST (MenuModel, ItemAndActionTakeTheirFlagsInTheirOwnOrder)
{
    Menu<int> menu;
    // The same pair (true, false) means opposite things here: item takes ticked then enabled,
    // action takes enabled then ticked.
    menu.item ("Ticked, disabled", 1, true, false).action ("Enabled, unticked", [] {}, true, false, {});
    menu.item ("Defaults", 2).action ("Defaults too", [] {});

    Menu<int>::Registry registry;
    const auto entries = entriesOf (menu.build (registry));

    ASSERT_EQ (entries.size(), 4u);
    EXPECT_TRUE (entries[0].ticked);
    EXPECT_FALSE (entries[0].enabled);
    EXPECT_FALSE (entries[1].ticked);
    EXPECT_TRUE (entries[1].enabled);
    // Items and actions draw ids from one sequence, so the action after item 1 gets 2.
    EXPECT_EQ (entries[1].id, 2);
    EXPECT_FALSE (entries[2].ticked);
    EXPECT_TRUE (entries[2].enabled);
    EXPECT_FALSE (entries[3].ticked);
    EXPECT_TRUE (entries[3].enabled);
    EXPECT_EQ (registry.actions.size(), 2u);
}

// What the popup's result callback does with each id.
TEST (MenuModel, DispatchIgnoresZeroPrefersActionsAndHandsItemsToOnChosen)
{
    juce::StringArray calls;
    Menu<Source> menu;
    menu.item ("Internal", Source::internal, true)
        .item ("External SC", Source::external)
        .separator()
        .action ("Audio Settings...", [&calls] { calls.add ("action"); });

    Menu<Source>::Registry registry;
    menu.build (registry);
    const std::function<void (const Source&)> onChosen = [&calls] (const Source& s)
    { calls.add ("chosen " + juce::String ((int) s)); };

    // A JUCE popup reports 0 when it closes without a choice; -1 and 99 lie outside the ids 1 to 3
    // built above.
    for (const auto id : { 0, -1, 99 })
        Menu<Source>::dispatch (registry, id, onChosen);
    EXPECT_TRUE (calls.isEmpty()) << calls.joinIntoString (", ");

    // Sent out of order, so the log shows that each id finds its own entry and not merely the next
    // one. The action has id 3 because the separator is skipped.
    Menu<Source>::dispatch (registry, 2, onChosen);
    Menu<Source>::dispatch (registry, 1, onChosen);
    Menu<Source>::dispatch (registry, 3, onChosen);
    EXPECT_EQ (calls.joinIntoString (", "), "chosen 1, chosen 0, action");

    // An id held by both maps runs the action only.
    registry.values[3] = Source::external;
    calls.clear();
    Menu<Source>::dispatch (registry, 3, onChosen);
    EXPECT_EQ (calls.joinIntoString (", "), "action");
}

TEST (MenuModel, EmptyCallbacksDoNothing)
{
    Menu<int> menu;
    menu.item ("One", 1).action ("Nothing", nullptr);
    Menu<int>::Registry registry;
    menu.build (registry);

    // Id 1 is an item with no onChosen to receive it, and id 2 an action with a null callback.
    // Calling an empty std::function throws, which would fail the test.
    Menu<int>::dispatch (registry, 1, nullptr);
    Menu<int>::dispatch (registry, 2, nullptr);
    SUCCEED();
}

//==============================================================================
// A canvas editor's answers, in a tree like the editor's: the surface
// (scaled) holds the widgets, the dialog layer holds the cards.
class Presenter : public juce::Component, public MenuPresentation
{
public:
    Presenter()
    {
        addAndMakeVisible (surface);
        addAndMakeVisible (dialogs);
        surface.addAndMakeVisible (button);
        dialogs.addAndMakeVisible (card);
        card.addAndMakeVisible (row);
        surface.setBounds (0, 0, 4000, 1200);
        // At 0.25 the 4000 by 1200 surface covers 1000 by 300 in the editor, the same area as the
        // dialog layer, and the 800 wide button is drawn 200 wide.
        surface.setTransform (juce::AffineTransform::scale (0.25f));
        button.setBounds (400, 400, 800, 200);
        dialogs.setBounds (0, 0, 1000, 300);
        card.setBounds (100, 50, 600, 200);
        row.setBounds (10, 10, 300, 40);
    }

    MenuStyle menuStyle() override { return style; }
    juce::Component* menuContainer() override { return &surface; }
    juce::Component* dialogContainer() override { return hostsDialogs ? &dialogs : nullptr; }
    juce::LookAndFeel* menuLookAndFeel() override { return look; }

    // The overrides read these on each call, so a test can change an answer between two calls.
    MenuStyle style = MenuStyle::embedded;
    bool hostsDialogs = true;
    juce::LookAndFeel* look = nullptr;
    juce::Component surface, dialogs, button, card, row;
};

class MenuPlacementTest : public ::testing::Test
{
protected:
    // Declared before the editor so that JUCE is initialised before any component is built and
    // shut down after the last is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    Presenter editor;
};

TEST_F (MenuPlacementTest, ACanvasButtonsMenuIsEmbeddedInTheSurface)
{
    // An empty style and a null parent leave both choices to the Presenter above the button.
    const auto placement = detail::resolveMenuPlacement (&editor.button, std::nullopt, nullptr);
    EXPECT_EQ (placement.style, MenuStyle::embedded);
    EXPECT_EQ (placement.parent, &editor.surface);
}

TEST_F (MenuPlacementTest, AMenuFromADialogIsHostedByTheDialogLayer)
{
    EXPECT_EQ (detail::resolveMenuPlacement (&editor.row, std::nullopt, nullptr).parent, &editor.dialogs);

    // With no dialog layer offered, the menu falls back to the menu container, although the row is
    // not inside it.
    editor.hostsDialogs = false;
    EXPECT_EQ (detail::resolveMenuPlacement (&editor.row, std::nullopt, nullptr).parent, &editor.surface);
}

TEST_F (MenuPlacementTest, GivenStyleAndParentWin)
{
    juce::Component elsewhere;
    const auto placement = detail::resolveMenuPlacement (&editor.row, MenuStyle::desktopPopup, &elsewhere);
    EXPECT_EQ (placement.style, MenuStyle::desktopPopup);
    EXPECT_EQ (placement.parent, &elsewhere);

    editor.style = MenuStyle::desktopPopup;
    EXPECT_EQ (detail::resolveMenuPlacement (&editor.button, std::nullopt, nullptr).style, MenuStyle::desktopPopup);
}

TEST_F (MenuPlacementTest, WithoutAPresentationMenusAreEmbeddedWhereTold)
{
    juce::Component alone;
    // No ancestor supplies a presentation here, so the style defaults to embedded and the parent
    // is just what the caller passed.
    auto placement = detail::resolveMenuPlacement (&alone, std::nullopt, nullptr);
    EXPECT_EQ (placement.style, MenuStyle::embedded);
    EXPECT_EQ (placement.parent, nullptr);

    placement = detail::resolveMenuPlacement (nullptr, std::nullopt, &alone);
    EXPECT_EQ (placement.style, MenuStyle::embedded);
    EXPECT_EQ (placement.parent, &alone);
}

TEST_F (MenuPlacementTest, ThePresentationsLookAndFeelWinsOverTheTargets)
{
    juce::LookAndFeel_V4 targetLook, presenterLook;
    editor.button.setLookAndFeel (&targetLook);

    EXPECT_EQ (detail::menuLookAndFeelFor (&editor.button), &targetLook);
    editor.look = &presenterLook;
    EXPECT_EQ (detail::menuLookAndFeelFor (&editor.button), &presenterLook);
    EXPECT_EQ (detail::menuLookAndFeelFor (nullptr), nullptr);

    // The button belongs to the fixture and outlives targetLook, so it must let go of it before
    // the local is destroyed.
    editor.button.setLookAndFeel (nullptr);
}

TEST_F (MenuPlacementTest, TheHostIsTheOutermostScaledComponentWithoutAParent)
{
    // A given parent wins. Otherwise the outermost transformed component is taken, and where none
    // is transformed, as above the row, the top-level component.
    EXPECT_EQ (detail::embeddedMenuHost (&editor.button, nullptr), &editor.surface);
    EXPECT_EQ (detail::embeddedMenuHost (&editor.button, &editor.dialogs), &editor.dialogs);
    EXPECT_EQ (detail::embeddedMenuHost (&editor.row, nullptr), &editor);
    EXPECT_EQ (detail::embeddedMenuHost (nullptr, nullptr), nullptr);

    // Now both the surface and the editor are scaled, and the outer one is chosen.
    editor.setTransform (juce::AffineTransform::scale (2.0f));
    EXPECT_EQ (detail::embeddedMenuHost (&editor.button, nullptr), &editor);
}

TEST_F (MenuPlacementTest, OptionsCarryTheHostOnlyWhenEmbedded)
{
    auto options = detail::menuOptions (&editor.button, MenuStyle::embedded, &editor.surface, false);
    EXPECT_EQ (options.getParentComponent(), &editor.surface);
    EXPECT_EQ (options.getTargetComponent(), &editor.button);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    EXPECT_EQ (options.getMinimumWidth(), 0);

    options = detail::menuOptions (&editor.button, MenuStyle::desktopPopup, &editor.surface, false);
    EXPECT_EQ (options.getParentComponent(), nullptr);

    // Asking for the target's width without a target leaves the minimum at 0.
    options = detail::menuOptions (nullptr, MenuStyle::embedded, nullptr, true);
    EXPECT_EQ (options.getParentComponent(), nullptr);
    EXPECT_EQ (options.getTargetComponent(), nullptr);
    EXPECT_EQ (options.getMinimumWidth(), 0);
}

TEST_F (MenuPlacementTest, TheMinimumWidthIsTheTargetAsDrawnInTheHost)
{
    // The button is 800 wide on a surface scaled by 0.25, inside the editor.
    auto options = detail::menuOptions (&editor.button, MenuStyle::embedded, &editor.surface, true);
    // The surface's own scale does not count inside it, so the width stays 800; seen from the
    // editor it is 800 * 0.25 = 200.
    EXPECT_EQ (options.getMinimumWidth(), 800);

    options = detail::menuOptions (&editor.button, MenuStyle::embedded, &editor, true);
    EXPECT_EQ (options.getMinimumWidth(), 200);

    options = detail::menuOptions (&editor.button, MenuStyle::desktopPopup, nullptr, true);
    EXPECT_EQ (options.getMinimumWidth(), 200);
}

} // namespace
} // namespace norvek
