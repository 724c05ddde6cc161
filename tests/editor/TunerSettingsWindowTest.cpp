// The tuner's settings card in real windows, opened for an editor stand-in:
// rows clicked through the window's peer write config.xml, the note naming
// menu, closing, and pictures of the card at scale 1 and 2.

#include "AudioSettingsHook.h"
#include "LookAndFeel.h"
#include "NoteDisplay.h"
#include "TunerArt.h"
#include "TunerSettingsDialog.h"

#include "Stripes.h"
#include "TempFolder.h"
#include "TestState.h"
#include "UiBench.h"

#include <gtest/gtest.h>

namespace norvek::tuner
{
namespace
{

using namespace uitest;
using norvek::test::Stripes;

// The card reaches the tuner through SettingsTarget, so this stub lets it run without a plug-in or
// its editor. It owns a test state that setFlats writes into, while the muting, blinking, syncing
// and resizing calls do nothing. A setting can therefore be checked in state or in the config
// file, not by an effect on an editor.
class StandInEditor : public SettingsTarget
{
public:
    TunerState& settingsState() override { return state; }
    void engageAutoMute() override {}
    void releaseAutoMute() override {}
    void applyBlinkSetting() override {}
    void setFlats (bool on) override { state.flats.set (on); }
    void rememberCurrentSettings() override {}
    void syncDisplaySettings() override {}
    juce::Rectangle<int> editorBounds() const override { return { 1215, 392 }; }
    void resizeToDefault() override {}

    test::TunerTestState state;
};

class TunerSettingsWindowTest : public ::testing::Test
{
protected:
    TunerSettingsWindowTest()
    {
        // The state points at the temporary folder before a card opens: clicks in the tests write
        // here, and configValue reads the same path back.
        editor.state.appConfigFile = temp.file ("config.xml");
        editor.state.windowSize.startWidth (1215, 911, 2430, 4960.0 / 1598.0);
        look.theme = art::theme();
        look.apply();
        NoteDisplay::registerTextGlyphs();
        moveMouseAway();
        pump (50);
    }

    ~TunerSettingsWindowTest() override
    {
        // This body runs before the members are destroyed, so a menu still open is dismissed, and
        // its messages run, while the window, the look and the state exist. The opener is cleared
        // because it outlives the fixture and would carry over into the next test.
        juce::PopupMenu::dismissAllActiveMenus();
        pump (20);
        audioSettingsOpener() = {};
    }

    SettingsCard* open()
    {
        auto* card = showTunerSettings (&stripes, editor, stripes, strings);
        pumpPending();
        return card;
    }

    juce::String configValue (const char* key) const
    {
        // The file is parsed anew on each call, so polling sees the latest write. A missing or
        // malformed file gives "<no file>" and a missing key "<absent>"; neither equals "0" or
        // "1", so a wait for a value goes on instead of passing early.
        const auto xml = juce::XmlDocument::parse (editor.state.appConfigFile);
        return xml == nullptr ? juce::String ("<no file>") : xml->getStringAttribute (key, "<absent>");
    }

    test::TempFolder temp;
    StandInEditor editor;
    Strings strings = Strings::fromCsv (juce::String (juce::CharPointer_UTF8 (
        "id,tooltip\n"
        "settings.blink,The centre LED blinks twice when the note settles in tune\n"
        "settings.noteDisplay,Name notes with sharps (D\xe2\x99\xaf) or flats (E\xe2\x99\xad)\n")));
    LookAndFeel look { 1.0f };
    Stripes stripes;
    // Declared last so that it is destroyed first: it refers to stripes and look, which must
    // outlive it. Being a pointer, it also lets a test close the window early with reset().
    std::unique_ptr<TestWindow> window = std::make_unique<TestWindow> (stripes, 900, 500, &look);
};

TEST_F (TunerSettingsWindowTest, AToggleRowFlipsItsKeyInConfigXml)
{
    juce::Component::SafePointer<SettingsCard> card (open());
    ASSERT_NE (card, nullptr);
    auto* blink = findByTestId (*card, "settings.blink-when-in-tune");
    ASSERT_NE (blink, nullptr);

    // The blink is expected to be on at first, so one click stores "0" and the next "1".
    click (*blink);
    EXPECT_TRUE (pumpUntil ([&] { return configValue ("inTuneBlink") == "0"; }));
    click (*blink);
    EXPECT_TRUE (pumpUntil ([&] { return configValue ("inTuneBlink") == "1"; }));

    EXPECT_TRUE (pressKey (*card, juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (pumpUntil ([&] { return card == nullptr; }));
}

TEST_F (TunerSettingsWindowTest, NoteDisplayMenuOffersSharpsAndFlats)
{
    juce::Component::SafePointer<SettingsCard> card (open());
    ASSERT_NE (card, nullptr);
    auto* naming = findByTestId (*card, "settings.note-display");
    ASSERT_NE (naming, nullptr);

    click (*naming);
    ASSERT_TRUE (pumpUntil ([] { return ! menuWindows().empty(); }));
    auto* menu = menuWindows().front();
    const auto items = menuItems (*menu);
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (title (*items[0]), juce::String (juce::CharPointer_UTF8 ("Sharp (\xe2\x99\xaf)")));
    EXPECT_EQ (title (*items[1]), juce::String (juce::CharPointer_UTF8 ("Flat (\xe2\x99\xad)")));

    pump (300); // JUCE ignores a release right after the menu opens
    moveMouse (*items[1]);
    pump (50);
    click (*items[1]);
    EXPECT_TRUE (pumpUntil ([&] { return editor.state.flats.get(); }));
    EXPECT_TRUE (pumpUntil ([] { return menuWindows().empty(); }));
}

TEST_F (TunerSettingsWindowTest, ClosingTheWindowWithTheCardAndItsMenuOpen)
{
    juce::Component::SafePointer<SettingsCard> card (open());
    ASSERT_NE (card, nullptr);
    click (*findByTestId (*card, "settings.note-display"));
    ASSERT_TRUE (pumpUntil ([] { return ! menuWindows().empty(); }));

    // The window goes while the card and its menu are still up. The card must be deleted too,
    // which the SafePointer shows as null, and the menu, a window of its own, must not stay
    // behind.
    window.reset();
    pump (50);
    EXPECT_EQ (card, nullptr);
    EXPECT_TRUE (pumpUntil ([] { return menuWindows().empty(); }));
}

TEST_F (TunerSettingsWindowTest, Pictures)
{
    // In a host, and in the standalone application with its audio settings.
    for (const bool standalone : { false, true })
    {
        // Built here instead of through open(), so that the standalone flag can differ between the
        // passes.
        const auto spec = tunerSettingsSpec (editor, stripes, { standalone, true }, strings);
        juce::Component::SafePointer<SettingsCard> card (showSettings (&stripes, spec, tunerSettingsMetrics()));
        ASSERT_NE (card, nullptr);
        pump (30);
        // The footnote as it looks with a tip showing.
        card->previewHover ("Note Display", {});
        pump (30);

        for (float scale : { 1.0f, 2.0f })
            savePng (snapshot (*card, scale), juce::String ("tuner-settings-") + (standalone ? "standalone" : "host") + "-x"
                                                   + juce::String ((int) scale));
        // The wait keeps the next pass from showing its card while this one is still on the same
        // parent.
        card->onClose();
        EXPECT_TRUE (pumpUntil ([&] { return card == nullptr; }));
    }
}

} // namespace
} // namespace norvek::tuner
