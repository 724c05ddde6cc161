// A change the user makes in the plug-in's editor reaches the host as a
// change of the plug-in's state, so that the host counts its project as
// unsaved: JUCE's LV2 hosting hears the plug-in's state:StateChanged, its
// VST3 hosting the plug-in's setDirty, and both tell the host's listeners.
// The pointer clicks the face as a user's would. Opening the editor and the
// host's own automation are not reported.

#include "FaceGeometry.h"
#include "HostedPlugin.h"
#include "MessagePump.h"
#include "NativeInput.h"
#include "StateChanges.h"
#include "WindowManagerAtoms.h"

#include <gtest/gtest.h>

#include <functional>

namespace norvek::host
{
namespace
{

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// Runs blocks (an LV2 plug-in sends its messages with them) and the host's
// message loop until done() or the deadline; returns done().
bool runUntil (juce::AudioPluginInstance& plugin, const std::function<bool()>& done, int timeoutMs = 10000)
{
    juce::AudioBuffer<float> buffer (3, kBlock);
    juce::MidiBuffer midi;
    return test::runMessageLoopUntil (
        [&]
        {
            buffer.clear();
            plugin.processBlock (buffer, midi);
            return done();
        },
        timeoutMs);
}

juce::var savedField (juce::AudioPluginInstance& plugin, Format format, const char* key)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return sessionIn (format, state).getChildWithName ("GLOBAL")[key];
}

float savedParameter (juce::AudioPluginInstance& plugin, Format format, const char* id)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    const auto params = sessionIn (format, state).getChildWithName ("SLOT_PARAMS").getChild (0);
    return params.getChildWithProperty ("id", id)["value"];
}

// Where a point of the face's art lies on the screen, in the plug-in's view
// filling the host's editor (the canvas has a margin of 50 around the art).
juce::Point<int> onScreen (juce::Component& hostEditor, juce::Point<float> art)
{
    constexpr float margin = 50.0f;
    const auto bounds = hostEditor.getScreenBounds();
    const auto scale = (float) bounds.getWidth() / ((float) tuner::face::kWidth + 2.0f * margin);
    return bounds.getPosition() + ((art + juce::Point<float> (margin, margin)) * scale).roundToInt();
}

juce::Point<float> centreOf (const tuner::face::Area& area) { return { area.x + area.w / 2, area.y + area.h / 2 }; }

// Clicks the point of the face until landed() says the click took effect, at
// most three times. The first presses into a plug-in window that JUCE's
// hostings embed can go while the window settles its place (JUCE reads an
// embedded window's place on a button's release), so that the button sees
// its release elsewhere.
bool clickUntil (juce::AudioPluginInstance& plugin, juce::Component& hostEditor, juce::Point<float> art,
                 const std::function<bool()>& landed)
{
    const auto at = onScreen (hostEditor, art);
    for (int attempt = 0; attempt < 3; ++attempt)
        if (! uitest::clickOnScreen (at.x, at.y) || runUntil (plugin, landed, 3000))
            break;

    return landed();
}

class StateChangeHostTest : public ::testing::TestWithParam<Format>
{
protected:
    static void SetUpTestSuite() { prepareWindowManagerAtoms(); }

    PluginLoader loader;
};

TEST_P (StateChangeHostTest, AChangeMadeInTheEditorIsReportedAndTheHostsOwnAreNot)
{
    const auto format = GetParam();
    juce::String error;
    auto plugin = loader.load (format, kRate, kBlock, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (kRate, kBlock);

    test::StateChanges changes;
    plugin->addListener (&changes);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setTopLeftPosition (50, 50);
    editor->setVisible (true);
    ASSERT_TRUE (runUntil (*plugin, [&] { return editor->getWidth() == 1215; }));

    // The host's automation; the editor has opened meanwhile.
    auto* automated = findParameter (*plugin, format, "reference");
    ASSERT_NE (automated, nullptr);
    automated->setValueNotifyingHost (37.0f / 51.0f);
    ASSERT_TRUE (runUntil (*plugin, [&] { return savedParameter (*plugin, format, "reference") == 452.0f; }));
    EXPECT_EQ (changes.count, 0);

    // The strobe key: a session setting. (Its start follows the mode a
    // tuner was last switched to, which config.xml remembers.)
    const bool strobeBefore = savedField (*plugin, format, "strobe");
    ASSERT_TRUE (clickUntil (*plugin, *editor, centreOf (tuner::face::kStrobe),
                             [&] { return (bool) savedField (*plugin, format, "strobe") != strobeBefore; }));
    EXPECT_TRUE (runUntil (*plugin, [&] { return changes.count == 1; })) << "after the strobe key: " << changes.count;

    // The reference's up arrow: a parameter.
    const auto& reference = tuner::face::kReference;
    ASSERT_TRUE (clickUntil (*plugin, *editor, { reference.x + 329.0f, reference.y + 68.0f },
                             [&] { return savedParameter (*plugin, format, "reference") == 453.0f; }));
    EXPECT_TRUE (runUntil (*plugin, [&] { return changes.count == 2; })) << "after the arrow: " << changes.count;

    editor.reset();
    test::pumpMessages();
    plugin->removeListener (&changes);
    plugin->releaseResources();
}

std::string formatLabel (const ::testing::TestParamInfo<Format>& test) { return formatName (test.param); }

INSTANTIATE_TEST_SUITE_P (Formats, StateChangeHostTest, ::testing::Values (Format::vst3, Format::lv2), formatLabel);

} // namespace
} // namespace norvek::host
