/*
 * Checks the settings card's layout, automation ids, input, closing and fonts against the shared
 * Store. Tests of the card alone put it straight on a parent component with place, while those
 * about closing or footer actions open it through showSettings. Clicks are posted as messages, so
 * a test pumps the queue before it looks at the result. It then compares the card's state with the
 * Store, or watches through a SafePointer whether the card still exists.
 */
#include "SettingsCard.h"

#include "AutomationIds.h"
#include "DialogOverlay.h"
#include "MessagePump.h"
#include "SettingsCardFixture.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

using namespace settingstest;

using test::pumpMessages;

class SettingsCardTest : public ::testing::Test
{
protected:
    SettingsCardTest()
    {
        look.theme = tunerTheme();
        look.apply();
        parent.setLookAndFeel (&look);
        parent.setSize (1215, 600);
    }

    ~SettingsCardTest() override
    {
        // A JUCE parent does not delete its children by itself, so the cards from place are freed
        // here. It has to happen in the destructor body: store is the last member and is destroyed
        // first, and the cards' callbacks point into it.
        parent.deleteAllChildren();
        parent.setLookAndFeel (nullptr);
    }

    // A card on the parent, as showSettings would place it, without the overlay.
    SettingsCard& place (SettingsSpec spec, SettingsCardMetrics metrics = tunerMetrics())
    {
        // The parent takes over the raw pointer and the fixture's destructor deletes it. A test
        // may place several cards, which then lie on top of each other until the end.
        auto* card = new SettingsCard (std::move (spec), metrics);
        parent.addAndMakeVisible (card);
        return *card;
    }

    SettingsSection threeToggles()
    {
        SettingsSection s;
        s.rows = { store.toggle ("Mute On Open", "mute", "settings.muteOnOpen"),
                   store.toggle ("Blink When In Tune", "blink", "settings.blink"),
                   store.toggle ("Remember Settings", "remember", "settings.rememberSettings") };
        return s;
    }

    // Finds the first row whose label matches exactly, or null. Most callers use the result
    // unchecked, so a renamed label in the fixture would crash them rather than fail an
    // expectation.
    SettingsCard::Row* row (SettingsCard& card, const juce::String& label)
    {
        for (auto& r : card.getRows())
            if (r->getSetting().label == label)
                return r.get();
        return nullptr;
    }

    // Declared first so that JUCE is running before the look and the components are built, and
    // shuts down only after they are destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    LookAndFeel look { 1.0f };
    juce::Component parent;
    Store store;
};

// The tuner's worked sizes at scale 1, with the kit's Montserrat; widths may
// differ by a few points where this JUCE measures text differently.
TEST_F (SettingsCardTest, TunerSizes)
{
    SettingsSpec spec;
    spec.title = "Settings";
    spec.sections = { threeToggles() };
    auto& plain = place (spec);
    EXPECT_NEAR (plain.getWidth(), 280, 3);
    // The height adds up as 14 + 30 + 6 + 3 x 36 for the rows + 10 + 40 + 14 = 222.
    EXPECT_EQ (plain.getHeight(), 222);

    auto linked = spec;
    linked.sections[0].rows.push_back (store.windowSize());
    // Dropping "Mute On Open" keeps the count at three rows, so the height differs from the plain
    // card only through the row with the link.
    linked.sections[0].rows.erase (linked.sections[0].rows.begin());
    auto& withLink = place (linked);
    EXPECT_NEAR (withLink.getWidth(), 280, 3);
    EXPECT_EQ (withLink.getHeight(), 246);

    auto both = spec;
    both.primary = SettingsAction { "Audio Settings...", {}, "settings.audio", false };
    both.textAction = SettingsAction { "Reset Defaults", {}, "settings.resetDefaults", false };
    auto& withActions = place (both);
    // With footer actions the 40 points at the bottom become 72, which makes 254.
    EXPECT_EQ (withActions.getHeight(), 222 - 40 + 72);
    const auto* primary = findChildWithTestId (withActions, "settings.audio-settings");
    const auto* reset = findChildWithTestId (withActions, "settings.reset-defaults");
    ASSERT_NE (primary, nullptr);
    ASSERT_NE (reset, nullptr);
    EXPECT_EQ (reset->getBottom(), withActions.getHeight() - 14);
    EXPECT_EQ (primary->getBottom(), reset->getY() - 4);
    EXPECT_EQ (primary->getWidth(), reset->getWidth());
    EXPECT_EQ (reset->getRight(), withActions.getWidth() - 26);

    auto stacked = spec;
    SettingsSection under;
    // A stacked section continues below the section before it, 18 points under its last row and at
    // the same x, so the card grows by 18 + 36 to 276.
    under.stacked = true;
    under.rows = { store.toggle ("Extra", "extra", {}) };
    stacked.sections.push_back (under);
    auto& withStack = place (stacked);
    const auto* last = row (withStack, "Remember Settings");
    const auto* extra = row (withStack, "Extra");
    ASSERT_NE (extra, nullptr);
    EXPECT_EQ (extra->getX(), last->getX());
    EXPECT_EQ (extra->getY(), last->getBottom() + 18);
    EXPECT_EQ (withStack.getHeight(), 222 + 18 + 36);
}

TEST_F (SettingsCardTest, CentredInItsParent)
{
    auto& card = place (store.fullSpec());
    // place sets no bounds, so the card must size and centre itself when it joins the parent.
    EXPECT_EQ (card.getBounds().getCentre(), parent.getLocalBounds().getCentre());
}

TEST_F (SettingsCardTest, AutomationIds)
{
    auto spec = store.fullSpec();
    auto custom = store.windowSize();
    custom.label = "Driver settings";
    // With an action label the link's id ends in that label, "open-control-panel", instead of
    // "makeDefault".
    custom.actionLabel = "Open control panel";
    custom.action = [] {};
    spec.sections[1].rows.push_back (custom);
    auto& card = place (spec);

    // Ids come from the labels in lower case, with hyphens for spaces and the dots dropped: "Audio
    // Settings..." becomes "settings.audio-settings". Changing a label therefore changes the id
    // that other tests look up.
    for (const auto* id : { "dialog.close", "settings.mute-on-open", "settings.blink-when-in-tune", "settings.note-display",
                            "settings.remember-settings", "settings.window-size", "settings.window-size.makeDefault",
                            "settings.driver-settings.open-control-panel", "settings.audio-settings", "settings.reset-defaults" })
        EXPECT_NE (findChildWithTestId (card, id), nullptr) << id;

    EXPECT_EQ (e2e::testId (card), "dialog");
    EXPECT_EQ (card.getTitle(), "Settings");
    // The description is the text that tipText returns for the row's key, not the key itself.
    EXPECT_EQ (row (card, "Blink When In Tune")->getDescription(), Store::tipFor ("settings.blink"));
}

TEST_F (SettingsCardTest, RowInput)
{
    int primaryRuns = 0;
    auto& card = place (store.fullSpec (&primaryRuns));

    // A toggle flips through its setter, and the switch follows the getter.
    auto* mute = row (card, "Mute On Open");
    EXPECT_FALSE (mute->getToggleState());
    // triggerClick only posts the click; the flag changes once the messages are pumped.
    mute->triggerClick();
    pumpMessages();
    EXPECT_TRUE (store.flags["mute"]);
    EXPECT_TRUE (mute->getToggleState());

    // Return and Space click; other keys pass on; a disabled row takes none.
    EXPECT_TRUE (mute->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    pumpMessages();
    EXPECT_FALSE (store.flags["mute"]);
    EXPECT_TRUE (mute->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    pumpMessages();
    EXPECT_TRUE (store.flags["mute"]);
    EXPECT_FALSE (mute->keyPressed (juce::KeyPress ('a')));
    mute->setEnabled (false);
    EXPECT_FALSE (mute->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));

    // A value row does nothing when clicked.
    const auto writes = store.writes;
    row (card, "Window Size")->triggerClick();
    pumpMessages();
    EXPECT_EQ (store.writes, writes);

    // Changes made elsewhere reach the switch on the next refresh.
    store.flags["blink"] = false;
    card.refreshRows();
    EXPECT_FALSE (row (card, "Blink When In Tune")->getToggleState());
}

TEST_F (SettingsCardTest, MakeDefaultLink)
{
    auto& card = place (store.fullSpec());
    // The cast gives null both for a missing id and for a component of another type, so the check
    // below covers the two cases.
    auto* link = dynamic_cast<SettingsCard::Row::DefaultLink*> (findChildWithTestId (card, "settings.window-size.makeDefault"));
    ASSERT_NE (link, nullptr);

    EXPECT_FALSE (link->isDefaultState());
    link->triggerClick();
    pumpMessages();
    EXPECT_EQ (store.defaultWidth, 1500);
    // The link follows isDefault right after its own click, without a call to refreshRows.
    EXPECT_TRUE (link->isDefaultState());

    // "Default" does nothing on click.
    const auto writes = store.writes;
    link->triggerClick();
    pumpMessages();
    EXPECT_EQ (store.writes, writes);

    // A custom action wins over makeDefault and isDefault.
    int actions = 0;
    // The Store's width now equals its default, so isDefault would return true here. The link
    // still reports false, and the write count stays the same, only because the custom action
    // takes precedence.
    auto spec = store.fullSpec();
    spec.sections[1].rows[1].actionLabel = "Open control panel";
    spec.sections[1].rows[1].action = [&actions] { ++actions; };
    auto& custom = place (spec);
    auto* customLink = row (custom, "Window Size")->getLink();
    ASSERT_NE (customLink, nullptr);
    EXPECT_FALSE (customLink->isDefaultState());
    customLink->triggerClick();
    pumpMessages();
    EXPECT_EQ (actions, 1);
    EXPECT_EQ (store.writes, writes);
}

TEST_F (SettingsCardTest, LinkSitsUnderTheLabel)
{
    auto& card = place (store.fullSpec());
    auto* windowRow = row (card, "Window Size");
    auto* link = windowRow->getLink();
    ASSERT_NE (link, nullptr);

    // The label line (15-point x 1.2) and the link line (13-point x 1.3) centred together in the 44-point row.
    const auto l15 = 15.0f * 1.2f, l13 = 13.0f * 1.3f;
    const auto start = 44.0f * 0.5f - (l15 + l13) * 0.5f;
    EXPECT_EQ (link->getX(), 0);
    EXPECT_EQ (link->getY(), juce::roundToInt (start + l15));
    EXPECT_EQ (link->getHeight(), juce::roundToInt (l13));
    // The width depends on how the text measures, so only a lower bound is checked.
    EXPECT_GT (link->getWidth(), 40);
    EXPECT_EQ (windowRow->getHeight(), 44);
}

TEST_F (SettingsCardTest, EscapeCloses)
{
    auto& card = place (store.fullSpec());
    int closes = 0;
    card.onClose = [&closes] { ++closes; };
    EXPECT_TRUE (card.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (card.keyPressed (juce::KeyPress ('x')));
    // Counted after both key presses, so it also shows that 'x' did not close the card.
    EXPECT_EQ (closes, 1);

    // Without onClose nothing happens, and the key is still taken.
    card.onClose = nullptr;
    EXPECT_TRUE (card.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST_F (SettingsCardTest, ShowSettingsWithoutAParentShowsNothing)
{
    EXPECT_EQ (showSettings (nullptr, store.fullSpec(), tunerMetrics()), nullptr);
}

// The primary action without keepOpen runs after its card is gone; what it
// captures is its own, not the card's.
TEST_F (SettingsCardTest, PrimaryActionRunsAfterTheCardIsGone)
{
    int runs = 0;
    bool cardGoneWhenRun = false;
    auto spec = store.fullSpec();
    juce::Component::SafePointer<SettingsCard> watched;
    // Captures the test's locals by reference. watched is still empty at this point and is set
    // once the card exists; as a SafePointer it turns null when the card is deleted, which is what
    // the action records.
    spec.primary->onClick = [&] { ++runs; cardGoneWhenRun = watched == nullptr; };

    auto* card = showSettings (&parent, spec, tunerMetrics());
    ASSERT_NE (card, nullptr);
    watched = card;
    auto* button = dynamic_cast<juce::Button*> (findChildWithTestId (*card, "settings.audio-settings"));
    ASSERT_NE (button, nullptr);

    button->triggerClick();
    pumpMessages();
    EXPECT_EQ (watched, nullptr);
    EXPECT_EQ (runs, 1);
    EXPECT_TRUE (cardGoneWhenRun);
    // No children left means that whatever showSettings put on the parent has gone along with the
    // card.
    EXPECT_EQ (parent.getNumChildComponents(), 0);

    // keepOpen runs at once and leaves the card open.
    spec.primary->keepOpen = true;
    card = showSettings (&parent, spec, tunerMetrics());
    watched = card;
    dynamic_cast<juce::Button*> (findChildWithTestId (*card, "settings.audio-settings"))->triggerClick();
    pumpMessages();
    EXPECT_EQ (runs, 2);
    EXPECT_NE (watched, nullptr);

    // Without an action the button still closes the card.
    spec.primary->keepOpen = false;
    // An empty std::function throws when called, so the card has to test it first and still close.
    spec.primary->onClick = nullptr;
    card->onClose();
    pumpMessages();
    card = showSettings (&parent, spec, tunerMetrics());
    watched = card;
    dynamic_cast<juce::Button*> (findChildWithTestId (*card, "settings.audio-settings"))->triggerClick();
    pumpMessages();
    EXPECT_EQ (watched, nullptr);
}

TEST_F (SettingsCardTest, TextActionRunsWithTheCardOpen)
{
    int resets = 0;
    auto spec = store.fullSpec (nullptr, &resets);
    // Set to false to show that the flag does not close the card for the text action, unlike for
    // the primary one.
    spec.textAction->keepOpen = false;
    auto* card = showSettings (&parent, spec, tunerMetrics());
    juce::Component::SafePointer<SettingsCard> watched (card);
    store.flags["remember"] = true;
    // Forces the switch on without notifying listeners, so the false seen at the end can only come
    // from the refresh after the reset.
    row (*card, "Remember Settings")->setToggleState (true, juce::dontSendNotification);

    dynamic_cast<juce::Button*> (findChildWithTestId (*card, "settings.reset-defaults"))->triggerClick();
    pumpMessages();
    EXPECT_EQ (resets, 1);
    // Stops the test here if the card was deleted, as the next line uses the raw pointer.
    ASSERT_NE (watched, nullptr);
    // The rows were refreshed after the action.
    EXPECT_FALSE (row (*card, "Remember Settings")->getToggleState());
}

TEST_F (SettingsCardTest, SetSectionsRebuildsAndRecentres)
{
    auto& card = place (store.fullSpec());
    EXPECT_EQ (card.getRows().size(), 5u);

    SettingsSection one;
    one.rows = { store.toggle ("Only", "only", {}) };
    SettingsSection content;
    content.title = "Channels";
    // The section takes a factory that hands over ownership of a new component; it adds a child to
    // the card but no entry to getRows.
    content.content = [] { return std::make_unique<juce::Component>(); };
    content.contentHeight = 120;
    card.setSections ({ one, content });

    ASSERT_EQ (card.getRows().size(), 1u);
    EXPECT_EQ (card.getRows()[0]->getSetting().label, "Only");
    EXPECT_EQ (card.getBounds().getCentre(), parent.getLocalBounds().getCentre());
    // Sections stand side by side, so the taller one counts: 120 for the content rather than 36
    // for the row, 266 in all. The 72 shows that the footer actions survive setSections, which
    // replaces only the sections.
    EXPECT_EQ (card.getHeight(), 14 + 30 + 6 + 120 + 10 + 72 + 14);
    EXPECT_EQ (card.getNumChildComponents(), 1 + 1 + 1 + 2); // close, content, row, two footer actions
}

TEST_F (SettingsCardTest, ShownValueCutsLongChoicesInTheMiddle)
{
    SettingsSpec spec;
    auto& card = place (spec, audioMetrics());
    const juce::String shortName ("Built-in Audio");
    const juce::String longName ("USB Audio Interface with a very long product name (hw:2,0)");
    EXPECT_EQ (card.shownValue (shortName), shortName);

    const auto shown = card.shownValue (longName);
    EXPECT_TRUE (shown.contains (text::ellipsis()));
    EXPECT_TRUE (shown.startsWith ("USB"));
    // The end must survive as well as the start, because names of this kind may differ only in
    // their last characters.
    EXPECT_TRUE (shown.endsWith ("0)"));
    EXPECT_LE (text::stringWidth (card.font (14.0f), shown), 170.0f);

    // The tuner sets no cap.
    auto& tuner = place (spec);
    EXPECT_EQ (tuner.shownValue (longName), longName);
}

TEST_F (SettingsCardTest, PreviewHover)
{
    auto& card = place (store.fullSpec());

    // An empty text makes the card use the tip of the row or action with that label; a given text
    // replaces it.
    EXPECT_TRUE (card.previewHover ("Blink When In Tune", {}));
    EXPECT_EQ (card.footnoteText(), Store::tipFor ("settings.blink"));
    EXPECT_TRUE (card.previewHover ("Blink When In Tune", "Given text"));
    EXPECT_EQ (card.footnoteText(), "Given text");
    EXPECT_TRUE (card.previewHover ("Audio Settings...", {}));
    EXPECT_EQ (card.footnoteText(), Store::tipFor ("settings.audio"));

    // A label that matches nothing must leave both the footnote and the tip state untouched, so
    // the generation is noted before the failed call.
    const auto generation = card.hoverTips().generation();
    EXPECT_FALSE (card.previewHover ("Nothing by that name", "x"));
    EXPECT_EQ (card.footnoteText(), Store::tipFor ("settings.audio"));
    EXPECT_EQ (card.hoverTips().generation(), generation);
}

TEST_F (SettingsCardTest, FontsFollowTheLookScale)
{
    auto& card = place (store.fullSpec());
    EXPECT_FLOAT_EQ (card.font (14.0f).getHeight(), 14.0f);

    LookAndFeel big { 2.0f };
    big.theme = tunerTheme();
    big.apply();
    card.setLookAndFeel (&big);
    EXPECT_FLOAT_EQ (card.font (14.0f).getHeight(), 28.0f);
    // The 13 and 14 point sizes double to 26 and 28 under this look, giving 29.9 + 35 = 64.9.
    EXPECT_FLOAT_EQ (card.stackedBlockH(), 26.0f * 1.15f + 28.0f * 1.25f);
    // big is a local and is destroyed before the fixture deletes the card, so it must be detached
    // first; the card then takes its look from the parent again.
    card.setLookAndFeel (nullptr);

    // Outside a kit look: the kit sans at the size itself.
    SettingsCard loose { {}, tunerMetrics() };
    EXPECT_FLOAT_EQ (loose.font (13.0f, true).getHeight(), 13.0f);
}

} // namespace
} // namespace norvek
