// The tuner's settings card opened from the editor's cog menu in a real
// window: centred over the dimmed editor, closed by Escape and the dim, rows
// writing config.xml, "Make default" and "Reset Defaults" sizing the window,
// pictures, and the editor closed with the card and its menu open.

#include "EditorWindowFixture.h"
#include "SettingsCard.h"
#include "StandaloneBridge.h"

#include <gtest/gtest.h>

namespace
{

using namespace norvek::uitest;
using EditorSettingsWindowTest = norvek::editortest::EditorWindowFixture;
using norvek::editortest::configValue;

norvek::SettingsCard* asCard (juce::Component* c) { return dynamic_cast<norvek::SettingsCard*> (c); }

TEST_F (EditorSettingsWindowTest, SettingsCardOpensCentredOverTheDimmedEditorAndClosingRestoresIt)
{
    const auto before = snapshot (window->window());
    const juce::Point<int> probe { 30, editor->getHeight() / 2 };

    for (const auto* how : { "escape", "dim" })
    {
        juce::Component::SafePointer<norvek::SettingsCard> card (asCard (openSettingsCard()));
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

TEST_F (EditorSettingsWindowTest, ToggleRowsFlipTheirKeysInConfigXml)
{
    auto* card = asCard (openSettingsCard());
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
        EXPECT_TRUE (pumpUntil ([&] { return configValue (c.key) != was && configValue (c.key) != "<no file>"; })) << c.id;
        const auto now = configValue (c.key);
        click (*row);
        EXPECT_TRUE (pumpUntil ([&] { return configValue (c.key) != now; })) << c.id;
    }
}

TEST_F (EditorSettingsWindowTest, MakeDefaultAfterAResizeStoresTheWidthAndResetDefaultsRestoresTheWindow)
{
    window->window().setSize (1500, editor->getLayout().heightFor (1500));
    pump (30);
    ASSERT_EQ (editor->getWidth(), 1500);

    auto* card = asCard (openSettingsCard());
    ASSERT_NE (card, nullptr);
    auto* link = findByTestId (*card, "settings.window-size.makeDefault");
    ASSERT_NE (link, nullptr);
    click (*link);
    EXPECT_TRUE (pumpUntil ([] { return configValue ("windowWidth") == "1500"; }));

    click (*findByTestId (*card, "settings.blink-when-in-tune"));
    EXPECT_TRUE (pumpUntil ([] { return configValue ("inTuneBlink") == "0"; }));

    auto* reset = findByTestId (*card, "settings.reset-defaults");
    ASSERT_NE (reset, nullptr);
    click (*reset);
    EXPECT_TRUE (pumpUntil ([this] { return editor->getWidth() == 1215; }));
    EXPECT_TRUE (findByTestId (*editor, "dialog") != nullptr); // "Reset Defaults" leaves the card open
    EXPECT_EQ (editor->getBounds().getHeight(), 392);
    EXPECT_EQ (configValue ("windowWidth"), "0");
    EXPECT_EQ (configValue ("inTuneBlink"), "1");
    EXPECT_TRUE (processor->tunerState.inTuneBlink.get());
    EXPECT_EQ (processor->tunerState.windowSize.windowWidth.get(), 0);
}

TEST_F (EditorSettingsWindowTest, InTheStandaloneApplicationTheCardOpensTheAudioSettingsAfterClosing)
{
    // The application provides its audio settings card; a stand-in records
    // where it would open.
    juce::AudioDeviceManager devices;
    const juce::ScopedValueSetter<juce::AudioDeviceManager*> standalone (norvek::StandaloneBridge::get().deviceManager, &devices);
    std::vector<juce::Component*> openedOver;
    norvek::tuner::audioSettingsOpener() = [&] (juce::Component* parent)
    {
        openedOver.push_back (parent);
        return true;
    };

    juce::Component::SafePointer<norvek::SettingsCard> card (asCard (openSettingsCard()));
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (findByTestId (*card, "settings.mute-on-open"), nullptr); // a host's row only
    auto* audio = findByTestId (*card, "settings.audio-settings");
    ASSERT_NE (audio, nullptr);

    click (*audio);
    EXPECT_TRUE (pumpUntil ([&] { return card == nullptr && ! openedOver.empty(); }));
    ASSERT_EQ (openedOver.size(), 1u);
    EXPECT_EQ (openedOver[0], editor.get());
}

TEST_F (EditorSettingsWindowTest, Pictures)
{
    // The settings card and the About panel as they sit over the face.
    juce::Component::SafePointer<norvek::SettingsCard> card (asCard (openSettingsCard()));
    ASSERT_NE (card, nullptr);
    pump (50);
    for (float scale : { 1.0f, 2.0f })
        savePng (snapshot (window->window(), scale), "editor-settings-x" + juce::String ((int) scale));
    card->onClose();
    ASSERT_TRUE (pumpUntil ([&] { return card == nullptr; }));

    auto* menu = openMenu ("cog");
    ASSERT_NE (menu, nullptr);
    choose (*menu, "About");
    ASSERT_TRUE (pumpUntil ([this] { return findByTestId (*editor, "dialog") != nullptr; }));
    pump (50);
    for (float scale : { 1.0f, 2.0f })
        savePng (snapshot (window->window(), scale), "editor-about-x" + juce::String ((int) scale));
}

TEST_F (EditorSettingsWindowTest, ClosingTheEditorWithACardAndAMenuOpen)
{
    auto* card = asCard (openSettingsCard());
    ASSERT_NE (card, nullptr);
    juce::Component::SafePointer<norvek::SettingsCard> safeCard (card);
    click (*findByTestId (*card, "settings.note-display"));
    ASSERT_TRUE (pumpUntil ([] { return ! menuWindows().empty(); }));

    close();
    EXPECT_EQ (safeCard, nullptr);
    EXPECT_TRUE (pumpUntil ([] { return menuWindows().empty(); }));

    // The processor lives on, and a new editor opens as usual.
    open();
    EXPECT_NE (findByTestId (*editor, "cog"), nullptr);
}

} // namespace
