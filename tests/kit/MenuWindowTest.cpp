/*
 * Opens popup menus in a real test window and checks their layout, colours, mouse handling and the
 * lifetime of the look that draws them. The fixture owns the look, an anchor button inside a
 * content component, and the window. Its helper opens a menu, pumps messages until a menu window
 * exists and hands that window back, so the tests can measure item components and probe snapshot
 * pixels. Two tests build a card's look instead and follow it through a weak reference until its
 * menu has closed. A derived fixture repeats measurements at scale 2.
 */
#include "CardMenuLook.h"
#include "LookAndFeel.h"
#include "UiBench.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

using namespace uitest;

// The menu, text, border and hover values appear again in the colour constants below, which the
// pixel checks compare against. Change both together.
const char* const tunerJson = R"({"menu":"#1f2124","text":"#dedbcf","border":"#3c4046","accent":"#dde1e6","hover":"#35373b","link":"#5ea8ee"})";

const juce::Colour menuColour (0xff1f2124), textColour (0xffdedbcf), borderColour (0xff3c4046), hoverColour (0xff35373b);

// The tests address entries by position: the header is 0, "Internal" 1, "External SC" 2, "Audio
// Settings..." 3 and "Disabled entry" 4. The separator is not in the list of seven that the tests
// expect; it shows up as the gap between entries 2 and 3.
juce::PopupMenu tunerMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Input");
    menu.addItem (1, "Internal", true, true);
    menu.addItem (2, "External SC");
    menu.addSeparator();
    menu.addItem (3, "Audio Settings...", true, false);
    menu.addItem (4, "Disabled entry", false, false);
    juce::PopupMenu::Item settings ("Settings");
    settings.itemID = 5;
    settings.shortcutKeyDescription = "Ctrl+,";
    menu.addItem (settings);
    menu.addItem (6, "A very long input device name that will not fit the menu at all, cut in its middle");
    return menu;
}

class MenuWindowTest : public ::testing::Test
{
protected:
    explicit MenuWindowTest (float scale = 1.0f)
        : look (scale)
    {
        // tunerJson has to parse, because the result is dereferenced here. The theme is set before
        // apply() is called on the look.
        look.theme = Theme::forProduct (*BasePalette::fromJson (tunerJson), nullptr);
        look.apply();
        anchor.setButtonText ("Source");
        content.addAndMakeVisible (anchor);
        anchor.setBounds (20, 20, 120, 30);
    }

    // This body runs before the members are destroyed, so open menus are dismissed and the
    // resulting messages delivered while the look, the content and the window still exist.
    ~MenuWindowTest() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpPending();
    }

    // Without embedded the menu gets no parent component and opens as a window of its own. The
    // return value is null if no menu window appeared while pumping, so callers assert on it
    // first. The chosen ID is written through result later, from the menu's callback, so that int
    // has to stay alive until the menu has closed.
    juce::Component* showMenu (juce::PopupMenu menu, bool embedded, int* result = nullptr)
    {
        auto options = juce::PopupMenu::Options().withTargetComponent (&anchor).withMaximumNumColumns (1);
        if (embedded)
            options = options.withParentComponent (&content);
        // Long names would widen a desktop menu to the screen: keep it narrow.
        options = options.withMinimumWidth (240);
        menu.setLookAndFeel (&look);
        menu.showMenuAsync (options, [result] (int chosen) { if (result != nullptr) *result = chosen; });
        pumpUntil ([] { return ! menuWindows().empty(); });
        pump (50);
        auto windows = menuWindows();
        return windows.empty() ? nullptr : windows.front();
    }

    // Declared first and so destroyed last: the window below is given a pointer to this look.
    LookAndFeel look;
    juce::Component content;
    juce::TextButton anchor;
    TestWindow window { content, 500, 600, &look };
};

TEST_F (MenuWindowTest, DesktopMenuShowsTheTunerPaletteWithClearCorners)
{
    auto* menu = showMenu (tunerMenu(), false);
    ASSERT_NE (menu, nullptr);
    EXPECT_FALSE (menu->isOpaque()); // rounded corners stay clear without a compositor

    const auto items = menuItems (*menu);
    ASSERT_EQ (items.size(), 7u);
    EXPECT_EQ (title (*items[0]), "Input");
    EXPECT_EQ (title (*items[1]), "Internal");
    // Items are 29 high at scale 1, and the separator 14.5, rounded to even.
    EXPECT_EQ (items[1]->getHeight(), 29);
    EXPECT_EQ (title (*items[4]), "Disabled entry");
    EXPECT_EQ (items[3]->getY() - items[2]->getBottom(), 14);

    const auto image = snapshot (*menu);
    savePng (image, "menu-desktop-scale1");
    const auto h = image.getHeight();

    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);                       // a rounded corner
    EXPECT_TRUE (coloursClose (image.getPixelAt (0, h / 2), borderColour));   // the outline
    EXPECT_TRUE (coloursClose (image.getPixelAt (4, h / 2), menuColour));     // the panel, opaque
    EXPECT_GT (countPixels (image, textColour, 8), 60);                       // item texts
    // The hover test probes the same spot, 4 pixels into this entry's row, and expects the hover
    // colour there.
    const auto row = boundsIn (*items[2], *menu);
    EXPECT_TRUE (coloursClose (image.getPixelAt (row.getX() + 4, row.getCentreY()), menuColour)); // nothing hovered yet
}

TEST_F (MenuWindowTest, HoveringAnItemFillsItsRowWithTheHoverColour)
{
    auto* menu = showMenu (tunerMenu(), false);
    ASSERT_NE (menu, nullptr);
    auto* item = menuItem (*menu, "External SC");
    ASSERT_NE (item, nullptr);

    moveMouse (*item);
    // The highlight arrives through messages, so the test waits for enough hover pixels. A timeout
    // is not checked here; the probes below would then report the missing fill.
    pumpUntil ([&] { return countPixels (snapshot (*menu), hoverColour) > 500; }, 2000);
    const auto image = snapshot (*menu);
    savePng (image, "menu-desktop-hover");

    // The highlight fills the item's row: inset 2 and 1 inside the item.
    const auto row = boundsIn (*item, *menu);
    const auto cy = row.getCentreY();
    EXPECT_TRUE (coloursClose (image.getPixelAt (row.getX() + 4, cy), hoverColour, 1));
    EXPECT_TRUE (coloursClose (image.getPixelAt (row.getX() + 1, cy), menuColour, 1));
    EXPECT_TRUE (coloursClose (image.getPixelAt (row.getX() + 10, row.getY() + 1), hoverColour, 1));
    EXPECT_TRUE (coloursClose (image.getPixelAt (row.getX() + 10, row.getY()), menuColour, 1));
    EXPECT_TRUE (coloursClose (image.getPixelAt (row.getX() + 10, row.getBottom() - 2), hoverColour, 1));
    EXPECT_TRUE (coloursClose (image.getPixelAt (row.getX() + 10, row.getBottom() - 1), menuColour, 1));
    // Its text stays in the text colour, readable on the hover colour.
    EXPECT_GT (countPixels (image, textColour, 8, row), 20);
}

TEST_F (MenuWindowTest, EmbeddedMenuIsAChildOfItsParentWithTheWiderBorder)
{
    auto* menu = showMenu (tunerMenu(), true);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->getParentComponent(), &content);
    const auto items = menuItems (*menu);
    ASSERT_FALSE (items.empty());
    EXPECT_EQ (items.front()->getY(), 6); // border round(6 x 1)

    const auto image = snapshot (*menu);
    savePng (image, "menu-embedded-scale1");
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_TRUE (coloursClose (image.getPixelAt (3, image.getHeight() / 2), menuColour));
}

TEST_F (MenuWindowTest, CtrlClickChoosesAnItem)
{
    // On Linux Ctrl is the command modifier: a Ctrl-press is an ordinary press.
    int result = -1;
    // The -1 in result is neither an item ID nor the 0 that JUCE passes for a dismissed menu, so a
    // change shows that the callback ran, whatever it delivered.
    auto* menu = showMenu (tunerMenu(), true, &result);
    ASSERT_NE (menu, nullptr);
    pump (300); // JUCE ignores a release right after the menu opens
    auto* item = menuItem (*menu, "External SC");
    ASSERT_NE (item, nullptr);
    moveMouse (*item);
    pump (50);
    click (*item, {}, juce::ModifierKeys::ctrlModifier);
    EXPECT_TRUE (pumpUntil ([&] { return result != -1; }));
    EXPECT_EQ (result, 2);
}

TEST_F (MenuWindowTest, AReplacedCardLookLivesUntilItsMenuCloses)
{
    // A weak reference turns null when the look is deleted and does not keep it alive, so it can
    // watch the lifetime without affecting it.
    juce::WeakReference<juce::LookAndFeel> firstLook;
    {
        CardMenuLook card;
        auto& first = card.at (content, juce::Font (14.0f));
        firstLook = &first;

        juce::PopupMenu menu;
        menu.addItem (1, "Choice");
        menu.setLookAndFeel (&first);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&anchor).withParentComponent (&content));
        ASSERT_TRUE (pumpUntil ([] { return ! menuWindows().empty(); }));

        // The card's font changes while the menu is open: the new look is
        // made, the old one stays alive for the open menu.
        auto& second = card.at (content, juce::Font (18.0f));
        EXPECT_NE (&second, &first);
        // The count is static and covers more than this card, so a retired look left over from
        // elsewhere would spoil the exact 1 here and the wait for 0 below.
        EXPECT_EQ (CardMenuLook::retiredLooksAlive(), 1);
        EXPECT_NE (firstLook.get(), nullptr);
        auto* menuWindow = menuWindows().front();
        EXPECT_EQ (&menuWindow->getLookAndFeel(), &first);
        snapshot (*menuWindow); // still drawable with its look
    }

    // Once the menu is gone, the retired look goes too.
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (pumpUntil ([] { return CardMenuLook::retiredLooksAlive() == 0; }, 3000));
    EXPECT_EQ (firstLook.get(), nullptr);
}

TEST_F (MenuWindowTest, ACardLookOutlivesItsCardWhileItsMenuIsOpen)
{
    juce::WeakReference<juce::LookAndFeel> cardLook;
    {
        auto card = std::make_unique<CardMenuLook>();
        auto& lookOfCard = card->at (content, juce::Font (16.0f));
        cardLook = &lookOfCard;
        juce::PopupMenu menu;
        menu.addItem (1, "Choice");
        menu.setLookAndFeel (&lookOfCard);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&anchor).withParentComponent (&content));
        ASSERT_TRUE (pumpUntil ([] { return ! menuWindows().empty(); }));
        // The card goes while its menu is still on screen. The menu window still draws with that
        // look, so deleting it now would leave the window with a dangling pointer.
        card.reset();
    }
    EXPECT_NE (cardLook.get(), nullptr);
    // Delivering messages for a while shows that no delayed clean-up deletes the look as long as
    // the menu is open.
    pump (300);
    EXPECT_NE (cardLook.get(), nullptr);

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (pumpUntil ([&] { return cardLook.get() == nullptr; }, 3000));
}

class MenuWindowScale2Test : public MenuWindowTest
{
protected:
    MenuWindowScale2Test() : MenuWindowTest (2.0f) {}
};

TEST_F (MenuWindowScale2Test, EverythingIsTwiceTheSize)
{
    auto* menu = showMenu (tunerMenu(), true);
    ASSERT_NE (menu, nullptr);
    const auto items = menuItems (*menu);
    ASSERT_FALSE (items.empty());
    // Twice the values of scale 1: a row of 29 becomes 58 and the border of 6 becomes 12.
    EXPECT_EQ (items[1]->getHeight(), 58);
    EXPECT_EQ (items.front()->getY(), 12);

    const auto image = snapshot (*menu);
    savePng (image, "menu-embedded-scale2");
    // The outline is two pixels wide here, columns 0 and 1, and column 4 already shows the panel.
    EXPECT_TRUE (coloursClose (image.getPixelAt (0, image.getHeight() / 2), borderColour));
    EXPECT_TRUE (coloursClose (image.getPixelAt (1, image.getHeight() / 2), borderColour));
    EXPECT_TRUE (coloursClose (image.getPixelAt (4, image.getHeight() / 2), menuColour));
}

} // namespace
} // namespace norvek
