// The settings card in real windows: a dialog overlay over a panel, mouse and
// keys through the window's peer, the hover tips' dwell in real time, the
// choice menu, and pictures of the card at scale 1 and 2.

#include "DialogOverlay.h"
#include "SettingsCard.h"
#include "SettingsCardFixture.h"
#include "Stripes.h"
#include "UiBench.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace norvek
{
namespace
{

using namespace uitest;
using namespace settingstest;

class SettingsCardWindowTest : public ::testing::Test
{
protected:
    SettingsCardWindowTest()
    {
        look.theme = tunerTheme();
        look.apply();
        registerNoteSigns();
        moveMouseAway();
        pump (50);
    }

    ~SettingsCardWindowTest() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pump (20);
        text::glyphPaths().clear();
    }

    SettingsCard* open (SettingsSpec spec)
    {
        auto* card = showSettings (&panel, std::move (spec), tunerMetrics());
        pumpPending();
        return card;
    }

    SettingsCard::Row& row (SettingsCard& card, const juce::String& label)
    {
        for (auto& r : card.getRows())
            if (r->getSetting().label == label)
                return *r;
        throw std::runtime_error ("no such row");
    }

    // What the cards' rows read outlives the window that holds the cards.
    Store store;
    int choice = 0;
    LookAndFeel look { 1.0f };
    test::Stripes panel;
    std::unique_ptr<TestWindow> window = std::make_unique<TestWindow> (panel, 900, 500, &look);
};

TEST_F (SettingsCardWindowTest, OverlayDimsAndClosingRestoresThePixels)
{
    const auto before = snapshot (window->window());

    for (const auto* how : { "escape", "dim" })
    {
        juce::Component::SafePointer<SettingsCard> card (open (store.fullSpec()));
        ASSERT_NE (card, nullptr);
        ASSERT_NE (findByTestId (window->window(), "dialog"), nullptr);
        pump (30);

        // Centred, and everything around the card dimmed to 0.35.
        EXPECT_EQ (boundsIn (*card, window->window()).getCentre(), window->window().getLocalBounds().getCentre());
        const auto dimmedShot = snapshot (window->window());
        EXPECT_TRUE (coloursClose (dimmedShot.getPixelAt (20, 20), dimmed (before.getPixelAt (20, 20), 0.35f), 2)) << how;

        if (juce::String (how) == "escape")
        {
            // The card has the keyboard focus as it opens, so Escape reaches it.
            EXPECT_TRUE (card->hasKeyboardFocus (false));
            EXPECT_TRUE (pressKey (*card, juce::KeyPress (juce::KeyPress::escapeKey)));
        }
        else
            click (window->window(), juce::Point<int> { 10, 10 });

        EXPECT_TRUE (pumpUntil ([&] { return card == nullptr; })) << how;
        EXPECT_EQ (findByTestId (window->window(), "dialog"), nullptr) << how;
        pump (30);

        const auto after = snapshot (window->window());
        EXPECT_EQ (countPixels (after, {}, 0), 0);
        EXPECT_EQ (differingPixels (after, before), 0) << how;
    }
}

TEST_F (SettingsCardWindowTest, ClickOnTheCardKeepsItOpen)
{
    juce::Component::SafePointer<SettingsCard> card (open (store.fullSpec()));
    click (*card, juce::Point<int> { card->getWidth() / 2, 20 });
    pump (50);
    EXPECT_NE (card, nullptr);

    click (*findByTestId (*card, "dialog.close"));
    EXPECT_TRUE (pumpUntil ([&] { return card == nullptr; }));
}

TEST_F (SettingsCardWindowTest, ToggleRowFlipsItsValue)
{
    auto* card = open (store.fullSpec());
    auto& blink = row (*card, "Blink When In Tune");
    ASSERT_TRUE (store.flags["blink"]);
    EXPECT_TRUE (blink.getToggleState());

    const auto switchArea = juce::Rectangle<int> (blink.getWidth() - 32, blink.getHeight() / 2 - 8, 32, 17);
    EXPECT_GT (countPixels (snapshot (blink), juce::Colour (0xff689759), 2, switchArea), 100);

    click (blink);
    EXPECT_FALSE (store.flags["blink"]);
    EXPECT_FALSE (blink.getToggleState());
    pump (30);
    EXPECT_EQ (countPixels (snapshot (blink), juce::Colour (0xff689759), 2, switchArea), 0);

    click (blink);
    EXPECT_TRUE (store.flags["blink"]);
    EXPECT_EQ (store.writes, 2);
}

// Moves the pointer onto c and lets it rest there for at least restMs; returns
// how long it rested. The X server's own events for the warped pointer arrive
// late on a busy machine and may cross rows again on the way; the rest counts
// from the last hover-tip request they caused.
double rest (SettingsCard& card, juce::Component& c, double restMs)
{
    moveMouse (c);
    auto generation = card.hoverTips().generation();
    auto since = juce::Time::getMillisecondCounterHiRes();
    while (juce::Time::getMillisecondCounterHiRes() - since < restMs)
    {
        pump (2);
        if (card.hoverTips().generation() != generation)
        {
            generation = card.hoverTips().generation();
            since = juce::Time::getMillisecondCounterHiRes();
        }
    }
    return juce::Time::getMillisecondCounterHiRes() - since;
}

TEST_F (SettingsCardWindowTest, HoverTipsAfterTheDwell)
{
    auto* card = open (store.fullSpec());
    auto& blink = row (*card, "Blink When In Tune");
    auto& remember = row (*card, "Remember Settings");
    auto& mute = row (*card, "Mute On Open");
    rest (*card, *findByTestId (*card, "dialog.close"), 100.0);

    // Not before the 200 ms dwell; resting on a row for 300 ms shows its tip.
    if (rest (*card, blink, 150.0) < 190.0)
    {
        EXPECT_EQ (card->footnoteText(), "");
    }
    rest (*card, blink, 300.0);
    EXPECT_EQ (card->footnoteText(), Store::tipFor ("settings.blink"));

    // Leaving clears at once.
    moveMouse (*card, juce::Point<int> { card->getWidth() / 2, 20 });
    EXPECT_EQ (card->footnoteText(), "");
    rest (*card, *findByTestId (*card, "dialog.close"), 100.0);

    // Moving on within 200 ms shows only the second row's tip. On a busy
    // machine the step from one row to the next may itself take longer than
    // the dwell; such an attempt proves nothing and is made again.
    bool tried = false;
    for (int attempt = 0; attempt < 5 && ! tried; ++attempt)
    {
        rest (*card, *findByTestId (*card, "dialog.close"), 100.0);

        juce::StringArray seen;
        auto generation = card->hoverTips().generation();
        auto lastRequest = juce::Time::getMillisecondCounterHiRes();
        const auto watchFor = [&] (double ms)
        {
            const auto until = juce::Time::getMillisecondCounterHiRes() + ms;
            while (juce::Time::getMillisecondCounterHiRes() < until)
            {
                pump (2);
                if (card->hoverTips().generation() != generation)
                {
                    generation = card->hoverTips().generation();
                    lastRequest = juce::Time::getMillisecondCounterHiRes();
                }
                if (! seen.contains (card->footnoteText()))
                    seen.add (card->footnoteText());
            }
        };

        moveMouse (mute);
        watchFor (100.0);
        const auto onFirstFor = juce::Time::getMillisecondCounterHiRes() - lastRequest;
        moveMouse (remember);
        watchFor (450.0);

        if (onFirstFor > 150.0)
            continue;

        tried = true;
        juce::StringArray expected;
        expected.add ({});
        expected.add (Store::tipFor ("settings.rememberSettings"));
        EXPECT_EQ (seen, expected);
    }
    EXPECT_TRUE (tried);

    // The footer actions and the "Make default" link have tips of their own.
    moveMouse (*findByTestId (*card, "settings.audio-settings"));
    EXPECT_TRUE (pumpUntil ([&] { return card->footnoteText() == Store::tipFor ("settings.audio"); }, 1000));
    moveMouse (*findByTestId (*card, "settings.window-size.makeDefault"));
    EXPECT_TRUE (pumpUntil ([&] { return card->footnoteText() == Store::tipFor ("settings.makeDefault"); }, 1000));
    moveMouse (*findByTestId (*card, "settings.reset-defaults"));
    EXPECT_TRUE (pumpUntil ([&] { return card->footnoteText() == Store::tipFor ("settings.resetDefaults"); }, 1000));
}

TEST_F (SettingsCardWindowTest, ChoiceMenu)
{
    auto* card = open (store.fullSpec());
    auto& note = row (*card, "Note Display");
    click (note);
    ASSERT_TRUE (pumpUntil ([] { return ! menuWindows().empty(); }));

    auto* menu = menuWindows().front();
    const auto items = menuItems (*menu);
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (title (*items[0]), store.noteDisplay().choices[0]);
    EXPECT_EQ (title (*items[1]), store.noteDisplay().choices[1]);

    // At least as wide as the anchor, drawn with the card's menu look (its font as high as the card's 14-point font).
    EXPECT_GE (screenBounds (*menu).getWidth(), screenBounds (note.getMenuAnchor()).getWidth());
    auto* menuLook = dynamic_cast<LookAndFeel*> (&note.getMenuAnchor().getLookAndFeel());
    ASSERT_NE (menuLook, nullptr);
    EXPECT_NEAR (menuLook->scale, 14.0f / 20.0f, 0.001f);

    pump (300); // JUCE ignores a release right after the menu opens
    moveMouse (*items[1]);
    pump (50);
    click (*items[1]);
    EXPECT_TRUE (pumpUntil ([&] { return store.noteChoice == 1; }));
    EXPECT_TRUE (pumpUntil ([] { return menuWindows().empty(); }));

    // Dismissing chooses nothing.
    click (note);
    ASSERT_TRUE (pumpUntil ([] { return ! menuWindows().empty(); }));
    juce::PopupMenu::dismissAllActiveMenus();
    pump (50);
    EXPECT_EQ (store.noteChoice, 1);
    EXPECT_EQ (store.writes, 1);
}

// A choice menu goes with its row: when the card rebuilds its rows or goes
// itself while the menu is open, the menu closes at once, before anything
// could draw it for, or send a choice to, the row that is gone.
TEST_F (SettingsCardWindowTest, ChoiceMenuClosesBeforeItsRowGoes)
{
    struct Case
    {
        const char* what;
        std::function<void (SettingsCard&)> removeRows;
        bool cardGoes; // later, when JUCE deletes the closed overlay
    };

    const Case cases[] = {
        { "rows rebuilt", [this] (SettingsCard& card) { card.setSections (store.fullSpec().sections); }, false },
        { "card closed", [] (SettingsCard& card) { card.onClose(); }, true },
    };

    for (const auto& c : cases)
    {
        juce::Component::SafePointer<SettingsCard> card (open (store.fullSpec()));
        ASSERT_NE (card, nullptr) << c.what;
        click (row (*card, "Note Display"));
        ASSERT_TRUE (pumpUntil ([] { return ! menuWindows().empty(); })) << c.what;
        pump (300); // JUCE ignores a release right after the menu opens
        juce::Component::SafePointer<juce::Component> item (menuItems (*menuWindows().front())[1]);
        ASSERT_NE (item, nullptr) << c.what;
        moveMouse (*item);
        pump (50);

        c.removeRows (*card);
        if (c.cardGoes)
        {
            ASSERT_TRUE (pumpUntil ([&] { return card == nullptr; })) << c.what;
        }
        EXPECT_TRUE (menuWindows().empty()) << c.what << ": the menu is still open";

        // Drawn and clicked where the menu was: nothing is chosen.
        if (item != nullptr && item->isShowing())
            click (*item);
        snapshot (window->window());
        pump (200);
        EXPECT_TRUE (menuWindows().empty()) << c.what;
        EXPECT_EQ (store.noteChoice, 0) << c.what;
        EXPECT_EQ (store.writes, 0) << c.what;

        if (card != nullptr)
            card->onClose();
        pump (50);
    }
}

// The rows' menu anchors refer to the card's menu look: the look must still
// be alive when they go, or JUCE's ~LookAndFeel asserts.
TEST_F (SettingsCardWindowTest, MenuLookOutlivesTheRows)
{
    // Reads, as the anchor goes, which look it draws with: its own (the card's
    // menu look, at the 14-point card font: scale 0.7) while that is alive,
    // else its parents'. It holds no reference of its own to the look.
    struct Watch : juce::ComponentListener
    {
        int anchorsGone = 0;
        float scaleThen = 0.0f;

        void componentBeingDeleted (juce::Component& anchor) override
        {
            ++anchorsGone;
            if (auto* kitLook = dynamic_cast<LookAndFeel*> (&anchor.getLookAndFeel()))
                scaleThen = kitLook->scale;
        }
    } watch;

    // Off the desktop, so that nothing keeps the look alive but the card.
    auto card = std::make_unique<SettingsCard> (store.fullSpec(), tunerMetrics());
    card->setLookAndFeel (&look);
    auto& note = row (*card, "Note Display");
    note.showChoices();
    pump (30);
    auto* menuLook = dynamic_cast<LookAndFeel*> (&note.getMenuAnchor().getLookAndFeel());
    ASSERT_NE (menuLook, nullptr);
    ASSERT_NE (menuLook, &look);
    note.getMenuAnchor().addComponentListener (&watch);

    juce::PopupMenu::dismissAllActiveMenus();
    pump (30);
    card.reset();
    EXPECT_EQ (watch.anchorsGone, 1);
    EXPECT_NEAR (watch.scaleThen, 0.7f, 0.001f);
    pump (30);
}

// Closing the window under an open card with its choice menu open.
TEST_F (SettingsCardWindowTest, ClosingTheParentWithACardAndAMenuOpen)
{
    juce::Component::SafePointer<SettingsCard> card (open (store.fullSpec()));
    click (row (*card, "Note Display"));
    ASSERT_TRUE (pumpUntil ([] { return ! menuWindows().empty(); }));

    window.reset();
    EXPECT_EQ (card, nullptr);
    pump (300);
    EXPECT_TRUE (menuWindows().empty());
}

// Pictures to look at: the tuner's card at scale 1 and 2.
TEST_F (SettingsCardWindowTest, Pictures)
{
    store.width = 1500;
    auto* card = open (store.fullSpec());
    pump (30);
    ASSERT_TRUE (card->previewHover ("Remember Settings", {}));

    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = snapshot (*card, scale);
        EXPECT_EQ (image.getWidth(), juce::roundToInt ((float) card->getWidth() * scale));
        savePng (image, "settings-card-" + juce::String ((int) scale) + "x");
    }

    // Nothing drawn outside the card's rounded body; the title is inside the title band.
    const auto image = snapshot (*card);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (inkBounds (image, 200), image.getBounds().reduced (1));
}

// A card with headings, per-column widths and choices under their labels, as
// the audio settings card lays itself out.
TEST_F (SettingsCardWindowTest, PicturesWithHeadingsAndColumns)
{
    const auto choiceRow = [this] (const juce::String& label, juce::StringArray choices)
    {
        SettingsSwitch s;
        s.label = label;
        s.choices = std::move (choices);
        s.selected = [this] { return choice; };
        s.select = [this] (int i) { choice = i; };
        return s;
    };

    SettingsSpec spec;
    spec.title = "Audio settings";
    spec.tipText = [] (const juce::String& key) { return key; };
    SettingsSection device;
    device.title = "Device";
    device.rows = { choiceRow ("Driver", { "ALSA", "JACK" }),
                    choiceRow ("Output", { "USB Audio Interface with a very long product name (hw:2,0)" }) };
    SettingsSwitch controlPanel;
    controlPanel.label = "Driver settings";
    controlPanel.actionLabel = "Open control panel";
    controlPanel.action = [] {};
    controlPanel.value = [] { return juce::String(); };
    device.rows.push_back (controlPanel);

    SettingsSection performance;
    performance.title = "Performance";
    performance.rows = { choiceRow ("Sample rate", { "48000 Hz" }), store.toggle ("Mute input", "mute", "Silences the input.") };

    spec.sections = { device, performance };
    spec.primary = SettingsAction { "Test", [] {}, "Plays a short tone on the output.", true };

    auto metrics = audioMetrics();
    metrics.accessoryWidth = 0; // no input meter here
    auto* card = showSettings (&panel, spec, metrics);
    pump (30);
    card->previewHover ("Test", {});

    for (const auto scale : { 1.0f, 2.0f })
        savePng (snapshot (*card, scale), "settings-card-columns-" + juce::String ((int) scale) + "x");

    // The long device name is cut in the middle to fit 170 points.
    const auto& output = row (*card, "Output");
    EXPECT_LE (output.getWidth(), 22 + 170 + 9 + 6 + 22);
}

} // namespace
} // namespace norvek
