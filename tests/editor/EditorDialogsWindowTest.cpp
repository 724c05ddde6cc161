// The tuner editor's menus and cards in a real window, with the processor
// behind it writing config.xml under the tests' temporary HOME: the cog menu
// opens the settings card and the About panel over the dimmed editor, the
// rows change the preferences, "Make default" and "Reset Defaults" size the
// window, and the source menu greys the side-chain in the standalone
// application.

#include "AboutPanel.h"
#include "AudioSettingsHook.h"
#include "PluginEditor.h"
#include "SettingsCard.h"
#include "StandaloneBridge.h"
#include "TemporaryHome.h"
#include "UiBench.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace norvek::uitest;

// Drives the tuner editor with simulated clicks and keys, then checks the result on screen, in the
// processor's state and in the saved preferences. The fixture gives each test its own processor,
// editor and window. openMenu, choose and openSettings build on one another to reach a card the
// way a user would. Effects arrive through the message loop, so the tests pump it until a
// condition holds rather than checking straight after a click. The preferences file and the
// application hooks outlive a single test, so the fixture deletes the file on the way in and
// clears the hooks on the way out.
juce::File configFile()
{
    return norvek::test::temporaryHome().getChildFile (".config/Norvek/VX-750 Tuner/config.xml");
}

// Reads the file afresh on each call, so polling it sees new writes. A missing or unparsable file
// gives "<no file>" and a missing attribute "<absent>", neither of which can be mistaken for a
// stored value such as "0" or "1500".
juce::String configValue (const char* key)
{
    const auto xml = juce::XmlDocument::parse (configFile());
    return xml == nullptr ? juce::String ("<no file>") : xml->getStringAttribute (key, "<absent>");
}

class EditorDialogsWindowTest : public ::testing::Test
{
protected:
    EditorDialogsWindowTest()
    {
        // Deleted before the processor exists, so nothing it reads there can come from an earlier
        // test.
        configFile().deleteFile();
        processor = std::make_unique<VX750Processor>();
        processor->prepareToPlay (48000.0, 480);
        open();
        moveMouseAway();
        pump (50);
    }

    ~EditorDialogsWindowTest() override
    {
        // Teardown runs from the outside in: menus first, while the editor they belong to is still
        // alive, then the window showing the editor, then the editor, and last the processor the
        // editor refers to.
        juce::PopupMenu::dismissAllActiveMenus();
        pump (20);
        window.reset();
        editor.reset();
        pumpPending();
        processor->releaseResources();
        processor.reset();
        // Both hooks are global to the process, so values left here would reach the next test.
        norvek::StandaloneBridge::get().deviceManager = nullptr;
        norvek::tuner::audioSettingsOpener() = {};
    }

    void open()
    {
        // createEditorIfNeeded returns the active editor if the processor still has one, and the
        // caller owns the result. The cast gives null for any other editor type.
        editor.reset (dynamic_cast<VX750Editor*> (processor->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        window = std::make_unique<TestWindow> (*editor, editor->getWidth(), editor->getHeight());
        pump (30);
    }

    void close()
    {
        window.reset();
        // Makes the processor forget its active editor. Without this a later open() would be
        // handed the deleted one instead of a new one.
        processor->editorBeingDeleted (editor.get());
        editor.reset();
        pumpPending();
    }

    // Clicks a button of the face and returns the menu it opened.
    juce::Component* openMenu (const char* buttonId)
    {
        auto* button = findByTestId (*editor, buttonId);
        if (button == nullptr)
            return nullptr;
        click (*button);
        // Any open menu satisfies this wait, so an earlier menu must be gone before the button is
        // clicked, or that one could be returned.
        if (! pumpUntil ([] { return ! menuWindows().empty(); }))
            return nullptr;
        pump (300); // JUCE ignores a release right after the menu opens
        return menuWindows().front();
    }

    void choose (juce::Component& menu, const char* text)
    {
        auto* item = menuItem (menu, text);
        // A failed ASSERT leaves only this helper. The caller carries on and has to notice the
        // missing result itself, as openSettings does by returning null.
        ASSERT_NE (item, nullptr) << text;
        moveMouse (*item);
        pump (50);
        click (*item);
        EXPECT_TRUE (pumpUntil ([] { return menuWindows().empty(); }));
        pumpPending();
    }

    norvek::SettingsCard* openSettings()
    {
        auto* menu = openMenu ("cog");
        if (menu == nullptr)
            return nullptr;
        choose (*menu, "Settings...");
        pumpUntil ([this] { return findByTestId (*editor, "dialog") != nullptr; });
        pump (30);
        // Null when no dialog appeared or when the dialog is not a settings card, so callers check
        // the result before using it.
        return dynamic_cast<norvek::SettingsCard*> (findByTestId (*editor, "dialog"));
    }

    // Each channel of a pixel of `before` times 0.35, as the dim shows it.
    static bool dimmedFrom (juce::Colour dimmed, juce::Colour before)
    {
        // For example, a channel of 200 should show as 70, and may be off by 3 to allow for
        // rounding.
        return coloursClose (dimmed, juce::Colour::fromFloatRGBA (before.getFloatRed() * 0.35f, before.getFloatGreen() * 0.35f,
                                                                   before.getFloatBlue() * 0.35f, 1.0f), 3);
    }

    // Declared in order of dependence: members are destroyed in reverse, so the window would go
    // before the editor and the editor before the processor.
    std::unique_ptr<VX750Processor> processor;
    std::unique_ptr<VX750Editor> editor;
    std::unique_ptr<TestWindow> window;
};

TEST_F (EditorDialogsWindowTest, CogMenuOffersSettingsAndAbout)
{
    auto* menu = openMenu ("cog");
    ASSERT_NE (menu, nullptr);
    juce::StringArray texts;
    for (auto* item : menuItems (*menu))
        texts.add (title (*item));
    // Comparing whole lists also fixes the order and rules out extra entries.
    EXPECT_EQ (texts, juce::StringArray ("Settings...", "About"));
}

TEST_F (EditorDialogsWindowTest, SettingsCardOpensCentredOverTheDimmedEditorAndClosingRestoresIt)
{
    // Taken before any card opens. Both passes compare with it, so the first must leave the editor
    // as it found it.
    const auto before = snapshot (window->window());
    const juce::Point<int> probe { 30, editor->getHeight() / 2 };

    for (const auto* how : { "escape", "dim" })
    {
        // A SafePointer turns null when the card is deleted, which is how the wait below knows
        // that it has really gone.
        juce::Component::SafePointer<norvek::SettingsCard> card (openSettings());
        ASSERT_NE (card, nullptr) << how;
        // Centred on the editor (the dialog layer's own scale may round by a pixel).
        EXPECT_NEAR (boundsIn (*card, window->window()).getCentre().x, editor->getWidth() / 2, 1) << how;
        EXPECT_NEAR (boundsIn (*card, window->window()).getCentre().y, editor->getHeight() / 2, 1) << how;

        // The tick keeps repainting the face: look only where nothing moves.
        const auto dimmed = snapshot (window->window());
        EXPECT_TRUE (dimmedFrom (dimmed.getPixelAt (probe.x, probe.y), before.getPixelAt (probe.x, probe.y))) << how;

        if (juce::String (how) == "escape")
            EXPECT_TRUE (pressKey (*card, juce::KeyPress (juce::KeyPress::escapeKey)));
        else
            click (window->window(), juce::Point<int> { 8, 8 });

        EXPECT_TRUE (pumpUntil ([&] { return card == nullptr; })) << how;
        pump (50);
        const auto after = snapshot (window->window());
        EXPECT_TRUE (coloursClose (after.getPixelAt (probe.x, probe.y), before.getPixelAt (probe.x, probe.y), 1)) << how;
        EXPECT_EQ (findByTestId (*editor, "dialog"), nullptr);
    }
}

TEST_F (EditorDialogsWindowTest, ToggleRowsFlipTheirKeysInConfigXml)
{
    auto* card = openSettings();
    ASSERT_NE (card, nullptr);

    struct Case
    {
        const char* id;
        const char* key;
    };
    // In a host the card has "Mute On Open" too.
    for (const auto& c : { Case { "settings.blink-when-in-tune", "inTuneBlink" },
                           Case { "settings.remember-settings", "rememberSettings" },
                           Case { "settings.mute-on-open", "muteWhileOpen" } })
    {
        auto* row = findByTestId (*card, c.id);
        ASSERT_NE (row, nullptr) << c.id;
        const auto was = configValue (c.key);
        click (*row);
        // The second condition stops an unreadable file from passing as a changed value.
        EXPECT_TRUE (pumpUntil ([&] { return configValue (c.key) != was && configValue (c.key) != "<no file>"; })) << c.id;
        const auto now = configValue (c.key);
        click (*row);
        EXPECT_TRUE (pumpUntil ([&] { return configValue (c.key) != now; })) << c.id;
    }
}

TEST_F (EditorDialogsWindowTest, MakeDefaultAfterAResizeStoresTheWidthAndResetDefaultsRestoresTheWindow)
{
    window->window().setSize (1500, editor->getLayout().heightFor (1500));
    pump (30);
    ASSERT_EQ (editor->getWidth(), 1500);

    auto* card = openSettings();
    ASSERT_NE (card, nullptr);
    auto* link = findByTestId (*card, "settings.window-size.makeDefault");
    ASSERT_NE (link, nullptr);
    click (*link);
    EXPECT_TRUE (pumpUntil ([] { return configValue ("windowWidth") == "1500"; }));

    // Moves a second preference off its default of 1, so the reset has more than the width to
    // restore.
    click (*findByTestId (*card, "settings.blink-when-in-tune"));
    EXPECT_TRUE (pumpUntil ([] { return configValue ("inTuneBlink") == "0"; }));

    auto* reset = findByTestId (*card, "settings.reset-defaults");
    ASSERT_NE (reset, nullptr);
    click (*reset);
    EXPECT_TRUE (pumpUntil ([this] { return editor->getWidth() == 1215; }));
    EXPECT_TRUE (findByTestId (*editor, "dialog") != nullptr); // "Reset Defaults" leaves the card open
    EXPECT_EQ (editor->getBounds().getHeight(), 392);
    // A stored width of 0 means no chosen width: the window is back at 1215 while the file and the
    // state both hold 0.
    EXPECT_EQ (configValue ("windowWidth"), "0");
    EXPECT_EQ (configValue ("inTuneBlink"), "1");
    EXPECT_TRUE (processor->tunerState.inTuneBlink.get());
    EXPECT_EQ (processor->tunerState.windowSize.windowWidth.get(), 0);
}

TEST_F (EditorDialogsWindowTest, SourceMenuGreysTheSideChainInTheStandaloneApplication)
{
    // The standalone pass must come first: it expects the source still to be 0, and the host pass
    // leaves it at 1.
    for (const bool standalone : { true, false })
    {
        juce::AudioDeviceManager devices;
        // Set before the menu opens, because a non-null device manager is what marks the editor as
        // running standalone.
        norvek::StandaloneBridge::get().deviceManager = standalone ? &devices : nullptr;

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
        // A click on a greyed item need not close the menu, and one left open would be picked up
        // by the next pass.
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (pumpUntil ([] { return menuWindows().empty(); }));
        // The device manager is local to this pass, so the shared pointer is cleared before it is
        // destroyed.
        norvek::StandaloneBridge::get().deviceManager = nullptr;
    }
}

TEST_F (EditorDialogsWindowTest, AboutOpensFromTheCogMenuAndClosesWithEscape)
{
    auto* menu = openMenu ("cog");
    ASSERT_NE (menu, nullptr);
    choose (*menu, "About");
    // Waits for the panel's type as well as its id, since the settings card uses the id "dialog"
    // too.
    ASSERT_TRUE (pumpUntil ([this] { return dynamic_cast<norvek::AboutPanel*> (findByTestId (*editor, "dialog")) != nullptr; }));
    juce::Component::SafePointer<juce::Component> panel (findByTestId (*editor, "dialog"));
    EXPECT_NE (findByTestId (*panel, "about.export"), nullptr); // the editor's processor is there to report on

    EXPECT_TRUE (pressKey (*panel, juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (pumpUntil ([&] { return panel == nullptr; }));
}

TEST_F (EditorDialogsWindowTest, Pictures)
{
    // The settings card and the About panel as they sit over the face.
    juce::Component::SafePointer<norvek::SettingsCard> card (openSettings());
    ASSERT_NE (card, nullptr);
    pump (50);
    for (float scale : { 1.0f, 2.0f })
        savePng (snapshot (window->window(), scale), "editor-settings-x" + juce::String ((int) scale));
    card->onClose();
    // The card must be gone first, or the later search for "dialog" could find it instead of the
    // About panel.
    ASSERT_TRUE (pumpUntil ([&] { return card == nullptr; }));

    auto* menu = openMenu ("cog");
    ASSERT_NE (menu, nullptr);
    choose (*menu, "About");
    ASSERT_TRUE (pumpUntil ([this] { return findByTestId (*editor, "dialog") != nullptr; }));
    pump (50);
    for (float scale : { 1.0f, 2.0f })
        savePng (snapshot (window->window(), scale), "editor-about-x" + juce::String ((int) scale));
}

TEST_F (EditorDialogsWindowTest, ClosingTheEditorWithACardAndAMenuOpen)
{
    auto* card = openSettings();
    ASSERT_NE (card, nullptr);
    juce::Component::SafePointer<norvek::SettingsCard> safeCard (card);
    // This row opens a menu of its own, so the editor is closed with two layers above it.
    click (*findByTestId (*card, "settings.note-display"));
    ASSERT_TRUE (pumpUntil ([] { return ! menuWindows().empty(); }));

    close();
    // Checked without a wait: the card has to be gone by the time close() returns, while the menu
    // is given time to disappear.
    EXPECT_EQ (safeCard, nullptr);
    EXPECT_TRUE (pumpUntil ([] { return menuWindows().empty(); }));

    // The processor lives on, and a new editor opens as usual.
    open();
    EXPECT_NE (findByTestId (*editor, "cog"), nullptr);
}

} // namespace
