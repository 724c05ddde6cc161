/*
 * Exercises the settings card through its specification: tunerSettingsSpec returns rows and
 * buttons whose callbacks the tests call directly, so no card has to open. The callbacks act on a
 * test state, whose preferences go to a config file in a temporary folder, and on a fake editor
 * that logs each request as a short word. The tests then compare the value a row reads back, the
 * XML on disk and the order of the log. The audio opener and the standalone bridge are shared by
 * the whole process, so whatever a test installs there has to be taken out again.
 */
#include "AudioSettingsHook.h"
#include "StandaloneBridge.h"
#include "TunerSettingsDialog.h"

#include "TempFolder.h"
#include "TestState.h"

#include <gtest/gtest.h>

namespace norvek::tuner
{
namespace
{

// An editor as the settings card sees it: it records what the card asks of it.
class FakeEditor : public SettingsTarget
{
public:
    TunerState& settingsState() override { return state; }
    void engageAutoMute() override { calls.add ("engage"); }
    void releaseAutoMute() override { calls.add ("release"); }
    void applyBlinkSetting() override { calls.add ("blink"); }
    // Changes the state as well as the log, because the Note Display row is expected to read the
    // new naming back after a selection.
    void setFlats (bool on) override
    {
        state.flats.set (on);
        calls.add (on ? "flats on" : "flats off");
    }
    void rememberCurrentSettings() override { calls.add ("remember"); }
    void syncDisplaySettings() override { calls.add ("sync"); }
    juce::Rectangle<int> editorBounds() const override { return bounds; }
    // Moves the bounds alone; the width noted in state.windowSize stays as it was.
    void resizeToDefault() override
    {
        calls.add ("resize");
        bounds = { 1215, 392 };
    }

    test::TunerTestState state;
    juce::StringArray calls;
    juce::Rectangle<int> bounds { 1215, 392 };
};

class TunerSettingsDialogTest : public ::testing::Test
{
protected:
    // The config file is redirected before any row exists, so each write a test causes lands in
    // the temporary folder.
    TunerSettingsDialogTest()
    {
        editor.state.appConfigFile = temp.file ("config.xml");
        // Same widths and canvas ratio as the layout test. 1215 * 1598 / 4960 is 391.4, rounded up
        // to the 392 in the fake's bounds.
        editor.state.windowSize.startWidth (1215, 911, 2430, 4960.0 / 1598.0);
    }

    // The opener outlives the test that set it. Left in place, it could later run a lambda whose
    // captured locals are gone.
    ~TunerSettingsDialogTest() override { audioSettingsOpener() = {}; }

    SettingsSpec spec (bool standalone, bool audioCard = true)
    {
        return tunerSettingsSpec (editor, component, { standalone, audioCard }, strings);
    }

    // The reference points into the specification passed in, so callers keep that in a local for
    // as long as they use the row. An unknown label throws, which fails the test with the label in
    // the message.
    static const SettingsSwitch& row (const SettingsSpec& s, const juce::String& label)
    {
        for (const auto& section : s.sections)
            for (const auto& r : section.rows)
                if (r.label == label)
                    return r;
        throw std::runtime_error ("no row " + label.toStdString());
    }

    // Parses the file anew on each call, so the answer is what has reached the disk rather than
    // what the state holds in memory. The two placeholders tell a file that is missing or
    // unreadable from one that lacks the key.
    juce::String configValue (const char* key) const
    {
        const auto xml = juce::XmlDocument::parse (editor.state.appConfigFile);
        return xml == nullptr ? juce::String ("<no file>") : xml->getStringAttribute (key, "<absent>");
    }

    // Declared before the editor so that it is destroyed after it: the editor's state refers to a
    // file in this folder.
    test::TempFolder temp;
    FakeEditor editor;
    juce::Component component;
    Strings strings = Strings::fromCsv ("id,tooltip\nsettings.blink,Blink tip\nsettings.makeDefault,Make tip\n");
};

TEST_F (TunerSettingsDialogTest, CardInAHostAndInTheStandaloneApplication)
{
    struct Case
    {
        const char* where;
        bool standalone;
        bool audioCard;
        std::vector<std::vector<SettingsRowKind>> kinds;
        bool primary;
    };
    using K = SettingsRowKind;
    // The standalone card has no mute row, so its first column is one toggle shorter. The primary
    // button needs both flags: the host case has the audio card flag set and still expects no
    // button.
    for (const auto& c : { Case { "host", false, true, { { K::toggle, K::toggle, K::choice }, { K::toggle, K::value } }, false },
                           Case { "standalone", true, true, { { K::toggle, K::choice }, { K::toggle, K::value } }, true },
                           Case { "standalone, no audio card", true, false, { { K::toggle, K::choice }, { K::toggle, K::value } }, false } })
    {
        const auto s = spec (c.standalone, c.audioCard);
        EXPECT_EQ (s.title, "Settings");
        ASSERT_EQ (s.sections.size(), 2u) << c.where;
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_TRUE (s.sections[i].title.isEmpty());
            EXPECT_FALSE (s.sections[i].stacked);
            EXPECT_FALSE (s.sections[i].content);
            ASSERT_EQ (s.sections[i].rows.size(), c.kinds[i].size()) << c.where;
            for (size_t j = 0; j < c.kinds[i].size(); ++j)
                EXPECT_EQ (rowKind (s.sections[i].rows[j]), c.kinds[i][j]) << c.where << " " << s.sections[i].rows[j].label;
        }
        EXPECT_TRUE (hasLink (row (s, "Window Size")));

        EXPECT_EQ (s.primary.has_value(), c.primary) << c.where;
        if (s.primary)
        {
            EXPECT_EQ (s.primary->label, "Audio Settings...");
            // Tips are carried as keys, not as text; resolveTip below turns a key into its text
            // and gives an empty string for an unknown one.
            EXPECT_EQ (s.primary->tip, "settings.audio");
            EXPECT_FALSE (s.primary->keepOpen);
        }
        ASSERT_TRUE (s.textAction.has_value());
        EXPECT_EQ (s.textAction->label, "Reset Defaults");
        EXPECT_EQ (s.textAction->tip, "settings.resetDefaults");
        EXPECT_EQ (s.makeDefaultTip, "settings.makeDefault");
        EXPECT_EQ (s.resolveTip ("settings.blink"), "Blink tip");
        EXPECT_EQ (s.resolveTip ("settings.noSuchKey"), "");
    }
}

TEST_F (TunerSettingsDialogTest, MetricsAreTheTunersTwoUntitledColumns)
{
    const auto m = tunerSettingsMetrics();
    EXPECT_FLOAT_EQ (m.minColumnWidth, 228.0f);
    EXPECT_FLOAT_EQ (m.columnGap, 30.0f);
    EXPECT_FLOAT_EQ (m.sidePadding, 26.0f);
    EXPECT_FLOAT_EQ (m.headingHeight, 0.0f);
    EXPECT_FLOAT_EQ (m.rowHeight, 36.0f);
    EXPECT_FLOAT_EQ (m.linkRowHeight, 44.0f);
    EXPECT_EQ (m.footnoteMaxLines, 2);
    EXPECT_FLOAT_EQ (m.maxChoiceWidth, 0.0f);
    EXPECT_FALSE (m.perColumnWidths);
}

TEST_F (TunerSettingsDialogTest, TogglesWriteTheirPreferenceAndTellTheEditor)
{
    const auto s = spec (false);
    struct Case
    {
        const char* label;
        const char* key;
        const char* whenOn;
        const char* whenOff;
    };
    // Mute On Open sends opposite requests for on and off; the other two rows send the same
    // request both ways.
    for (const auto& c : { Case { "Mute On Open", "muteWhileOpen", "engage", "release" },
                           Case { "Blink When In Tune", "inTuneBlink", "blink", "blink" },
                           Case { "Remember Settings", "rememberSettings", "remember", "remember" } })
    {
        const auto& r = row (s, c.label);
        // A flip away from the default, then back: each flip is written.
        const bool initial = r.isOn();
        for (bool on : { ! initial, initial })
        {
            // Emptied before each flip, so the comparison below shows that one flip makes exactly
            // one call.
            editor.calls.clear();
            r.setOn (on);
            EXPECT_EQ (r.isOn(), on) << c.label;
            EXPECT_EQ (configValue (c.key), on ? "1" : "0") << c.label;
            EXPECT_EQ (editor.calls, juce::StringArray (on ? c.whenOn : c.whenOff)) << c.label;
        }
    }
}

TEST_F (TunerSettingsDialogTest, NoteDisplayShowsAndSetsTheNaming)
{
    const auto s = spec (true);
    const auto& r = row (s, "Note Display");
    ASSERT_EQ (r.choices.size(), 2);
    EXPECT_EQ (r.selected(), 0);
    r.select (1);
    EXPECT_EQ (editor.calls, juce::StringArray ("flats on"));
    EXPECT_EQ (r.selected(), 1);
    r.select (0);
    EXPECT_EQ (r.selected(), 0);
}

TEST_F (TunerSettingsDialogTest, WindowSizeShowsTheSizeAndMakesItTheDefault)
{
    const auto s = spec (false);
    const auto& r = row (s, "Window Size");
    EXPECT_EQ (r.value(), juce::String (juce::CharPointer_UTF8 ("1215 \xc3\x97 392")));
    EXPECT_TRUE (r.isDefault());

    // Resized to 1500 points: not the default until made so.
    editor.bounds = { 1500, 484 };
    // The fake does not link its bounds to the state, so a resize has to be entered in both. 1500
    // * 1598 / 4960 is 483.3, rounded up to 484.
    editor.state.windowSize.noteResize (1500);
    EXPECT_EQ (r.value(), juce::String (juce::CharPointer_UTF8 ("1500 \xc3\x97 484")));
    EXPECT_FALSE (r.isDefault());
    r.makeDefault();
    EXPECT_EQ (configValue ("windowWidth"), "1500");
    EXPECT_TRUE (r.isDefault());
}

TEST_F (TunerSettingsDialogTest, ResetDefaultsRestoresPreferencesThenTheEditorInOrder)
{
    const auto s = spec (false);
    row (s, "Mute On Open").setOn (true);
    row (s, "Blink When In Tune").setOn (false);
    row (s, "Remember Settings").setOn (false);
    editor.bounds = { 1500, 484 };
    editor.state.windowSize.noteResize (1500);
    row (s, "Window Size").makeDefault();
    // Drops the calls made by the setup above, so the four compared below come from the reset
    // alone.
    editor.calls.clear();

    s.textAction->onClick();
    test::expectDefaultPreferences (editor.state);
    // Zero stands for no stored width, which makes the built-in 1215 the default again.
    EXPECT_EQ (configValue ("windowWidth"), "0");
    // Comparing whole arrays checks order and count: a swapped, repeated or extra call fails.
    EXPECT_EQ (editor.calls, juce::StringArray ("blink", "release", "sync", "resize"));
    EXPECT_EQ (editor.bounds, juce::Rectangle<int> (1215, 392));
}

TEST_F (TunerSettingsDialogTest, AudioSettingsOpenOverTheEditorOnlyWhileItExists)
{
    // Held by pointer so that the test can destroy the component while the specification, and the
    // callback in it, live on.
    auto owned = std::make_unique<juce::Component>();
    std::vector<juce::Component*> openedOver;
    audioSettingsOpener() = [&] (juce::Component* parent)
    {
        openedOver.push_back (parent);
        return true;
    };

    const auto s = tunerSettingsSpec (editor, *owned, { true, true }, strings);
    ASSERT_TRUE (s.primary.has_value());
    s.primary->onClick();
    ASSERT_EQ (openedOver.size(), 1u);
    EXPECT_EQ (openedOver[0], owned.get());

    // The button's callback now outlives its component. It must notice that and leave the opener
    // alone, so the count stays at 1 and no dangling pointer is handed over.
    owned.reset();
    s.primary->onClick();
    EXPECT_EQ (openedOver.size(), 1u);
}

TEST_F (TunerSettingsDialogTest, ContextFollowsTheBridgeAndTheInstalledOpener)
{
    // Read before anything is installed, so this also depends on earlier tests having cleared the
    // opener and the bridge.
    const auto host = currentSettingsContext();
    EXPECT_FALSE (host.standalone);
    EXPECT_FALSE (host.audioSettingsAvailable);

    audioSettingsOpener() = [] (juce::Component*) { return true; };
    juce::ScopedJuceInitialiser_GUI juce;
    juce::AudioDeviceManager devices;
    StandaloneBridge::get().deviceManager = &devices;
    const auto standalone = currentSettingsContext();
    // The bridge was given the address of a local, so it is cleared as soon as the context has
    // been read, ahead of the expectations.
    StandaloneBridge::get().deviceManager = nullptr;
    EXPECT_TRUE (standalone.standalone);
    EXPECT_TRUE (standalone.audioSettingsAvailable);
}

TEST_F (TunerSettingsDialogTest, NothingOpensWithoutAParent)
{
    EXPECT_EQ (showTunerSettings (nullptr, editor, component, strings), nullptr);
}

} // namespace
} // namespace norvek::tuner
