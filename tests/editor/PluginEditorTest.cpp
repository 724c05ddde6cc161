// The tuner editor without a display, as JUCE's LV2 build step and a host
// with no screen build it: construction, sizes, the automatic mute, the keys
// and the lifetimes of several editors. Each test runs in its own process
// (CTest), with HOME in a temporary folder.

#include "DrivenProcessor.h"
#include "FaceInWindow.h"
#include "FindTestId.h"
#include "FormatWrapper.h"
#include "LoopWatchdog.h"
#include "MessagePump.h"
#include "PluginEditor.h"
#include "StandaloneBridge.h"
#include "TunerArt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <thread>

namespace
{

// Delivers the messages already posted (a click is posted, then handled).
void deliverPending() { norvek::test::runPostedMessages(); }

using norvek::test::findTestId;

class PluginEditorTest : public ::testing::Test
{
protected:
    PluginEditorTest()
    {
        // No X server: what the LV2 build step sees on a build machine. With
        // no DISPLAY at all JUCE would try :0, where a desktop may run.
        ::setenv ("DISPLAY", ":65000", 1);
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        processor = std::make_unique<VX750Processor>();
    }

    ~PluginEditorTest() override
    {
        processor.reset();
        norvek::StandaloneBridge::get().deviceManager = nullptr;
    }

    // As the LV2 build step asks for it: created, owned by the caller.
    std::unique_ptr<VX750Editor> openEditor (VX750Processor& p)
    {
        return std::unique_ptr<VX750Editor> (dynamic_cast<VX750Editor*> (p.createEditor()));
    }

    // Turns "Mute On Open" on and opens an editor, whose automatic mute is
    // then engaged and shown on its mute button (returned).
    juce::Button* openAutoMuted (std::unique_ptr<VX750Editor>& editor)
    {
        processor->tunerState.muteWhileOpen.set (true);
        editor = openEditor (*processor);
        auto* mute = editor != nullptr ? dynamic_cast<juce::Button*> (findTestId (*editor, "mute")) : nullptr;
        EXPECT_TRUE (processor->autoMute.load());

        if (mute != nullptr)
        {
            editor->tickNow();
            EXPECT_TRUE (mute->getToggleState());
        }

        return mute;
    }

    void setRaw (const char* id, float value)
    {
        auto* parameter = processor->apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    std::unique_ptr<VX750Processor> processor;
};

TEST_F (PluginEditorTest, TheProcessorReportsItsEditor)
{
    EXPECT_TRUE (processor->hasEditor());
    auto editor = openEditor (*processor);
    ASSERT_NE (editor, nullptr);
}

// JUCE's LV2 build step creates the editor with no display to learn whether
// it is resizable.
TEST_F (PluginEditorTest, OpensResizableAtItsDefaultSizeWithoutADisplay)
{
    auto editor = openEditor (*processor);
    ASSERT_NE (editor, nullptr);

    EXPECT_TRUE (editor->isResizable());
    EXPECT_EQ (editor->getWidth(), 1215);
    EXPECT_EQ (editor->getHeight(), 392);
    EXPECT_EQ (norvek::e2e::testId (*editor), "editor");

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 911);
    EXPECT_EQ (constrainer->getMinimumHeight(), 294);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2430);
    EXPECT_EQ (constrainer->getMaximumHeight(), 783);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 4960.0 / 1598.0, 1e-9);
}

TEST_F (PluginEditorTest, TheDesignLayout)
{
    const auto layout = VX750Editor::canvasLayout();
    EXPECT_EQ (layout.artWidth, 4860);
    EXPECT_EQ (layout.artHeight, 1498);
    EXPECT_EQ (layout.margin, 50);
    EXPECT_FLOAT_EQ (layout.artPxPerPoint, 4.0823045f);
    EXPECT_EQ (layout.baseWidth(), 1215);
    EXPECT_EQ (layout.minWidth(), 911);
    EXPECT_EQ (layout.scaleLimitWidth(), 2430);
    EXPECT_EQ (layout.background, juce::Colours::black);
    EXPECT_EQ (VX750Editor::meterRegion(), juce::Rectangle<int> (425, 650, 4010, 339));
}

// A host's window of another shape, within the editor's limits (a host's
// frame has no aspect ratio): the whole face shows in it from its top-left
// corner, as large as fits, whether the format's wrapper sizes the editor
// through its constrainer (JUCE's LV2 one, which reads the edges that moved
// as a drag) or directly (its VST3 one). Each from the default size, as a
// user's drag of the host's frame starts.
TEST_F (PluginEditorTest, InAHostsWindowOfAnotherShapeTheWholeFaceShowsAsLargeAsFits)
{
    auto editor = openEditor (*processor);
    ASSERT_NE (editor, nullptr);

    const juce::Point<int> sizes[] = { { 1700, 392 }, { 1215, 700 }, { 1400, 392 }, { 1500, 600 }, { 2000, 500 },
                                       { 911, 783 },  { 2430, 294 }, { 911, 294 },  { 2430, 783 } };

    using Sizing = norvek::test::FormatWrapper::Sizing;

    for (const auto sizing : { Sizing::constrained, Sizing::direct })
    {
        norvek::test::FormatWrapper wrapper (*editor, sizing);

        for (const auto& size : sizes)
        {
            SCOPED_TRACE ((sizing == Sizing::constrained ? "through the constrainer, " : "directly, ")
                          + size.toString());
            wrapper.setSize (1215, 392);
            wrapper.setSize (size.x, size.y);

            EXPECT_EQ (editor->getPosition(), juce::Point<int>());
            EXPECT_TRUE (norvek::editortest::showsTheWholeFace (wrapper, *editor, wrapper.getLocalBounds()));
        }
    }
}

// Ctrl+D (the command key here) is consumed and changes nothing; no other
// key is.
TEST_F (PluginEditorTest, SwallowsTheCommandDAndNothingElse)
{
    auto editor = openEditor (*processor);
    const auto cmd = juce::ModifierKeys::commandModifier;

    struct Case
    {
        juce::KeyPress key;
        bool used;
    };

    const Case cases[] {
        { juce::KeyPress ('d', cmd, 0), true },
        { juce::KeyPress ('D', cmd, 0), true },
        { juce::KeyPress ('d', cmd, 'd'), true },
        { juce::KeyPress ('d', 0, 'd'), false },
        { juce::KeyPress ('d', juce::ModifierKeys (cmd | juce::ModifierKeys::shiftModifier), 0), false },
        { juce::KeyPress ('e', cmd, 0), false },
        { juce::KeyPress (juce::KeyPress::spaceKey), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (editor->keyPressed (c.key), c.used) << c.key.getTextDescription();

    EXPECT_FALSE (processor->tunerState.flats.get());
    EXPECT_FALSE (processor->tunerState.strobe.get());
}


// "Mute On Open": engaged by an editor in a host with "mute" off, released
// when that editor closes or its mute button is clicked; never in the
// standalone application, never over "mute" itself.
TEST_F (PluginEditorTest, MuteOnOpenHoldsTheOutputWhileTheEditorIsOpen)
{
    processor->tunerState.muteWhileOpen.set (true);

    {
        auto editor = openEditor (*processor);
        EXPECT_TRUE (editor->autoMuteApplies());
        EXPECT_TRUE (processor->autoMute.load());

        // The mute button shows the automatic mute.
        auto* mute = dynamic_cast<juce::Button*> (findTestId (*editor, "mute"));
        ASSERT_NE (mute, nullptr);
        editor->tickNow();
        EXPECT_TRUE (mute->getToggleState());
    }

    EXPECT_FALSE (processor->autoMute.load());
}

TEST_F (PluginEditorTest, ClickingMuteReleasesTheAutomaticMute)
{
    std::unique_ptr<VX750Editor> editor;
    auto* mute = openAutoMuted (editor);
    ASSERT_NE (mute, nullptr);
    mute->triggerClick();
    deliverPending();

    // The toggle went off (so "mute" stays off) and the output is audible.
    EXPECT_FALSE (processor->autoMute.load());
    EXPECT_LT (processor->apvts.getRawParameterValue ("mute")->load(), 0.5f);
    editor->tickNow();
    EXPECT_FALSE (mute->getToggleState());
}

// The mute button's attachment writes "mute" into the toggle state, which
// shows the automatic mute as on; neither an echo of the value (JUCE's first
// update of an attachment made off the message thread, as a Linux VST3 host
// does, arrives late) nor the host switching "mute" on and off again ends it.
TEST_F (PluginEditorTest, TheAttachmentsUpdatesLeaveTheAutomaticMuteEngaged)
{
    std::unique_ptr<VX750Editor> editor;
    auto* mute = openAutoMuted (editor);
    ASSERT_NE (mute, nullptr);

    setRaw ("mute", 0.0f);
    deliverPending();
    EXPECT_TRUE (processor->autoMute.load());

    setRaw ("mute", 1.0f);
    deliverPending();
    editor->tickNow();
    setRaw ("mute", 0.0f);
    deliverPending();
    EXPECT_TRUE (processor->autoMute.load());
    editor->tickNow();
    EXPECT_TRUE (mute->getToggleState());
}

TEST_F (PluginEditorTest, MuteOnOpenEngagesNothingOverMuteOrInTheStandalone)
{
    processor->tunerState.muteWhileOpen.set (true);

    // "mute" already silences the output: opening and closing leave it the
    // only cause.
    setRaw ("mute", 1.0f);
    openEditor (*processor).reset();
    EXPECT_FALSE (processor->autoMute.load());
    setRaw ("mute", 0.0f);

    // The standalone application has a device manager in the bridge.
    juce::AudioDeviceManager devices;
    norvek::StandaloneBridge::get().deviceManager = &devices;
    auto editor = openEditor (*processor);
    EXPECT_FALSE (editor->autoMuteApplies());
    EXPECT_FALSE (processor->autoMute.load());
    editor.reset();
    norvek::StandaloneBridge::get().deviceManager = nullptr;

    // With the preference off nothing engages either.
    processor->tunerState.muteWhileOpen.set (false);
    EXPECT_FALSE (openEditor (*processor)->autoMuteApplies());
    EXPECT_FALSE (processor->autoMute.load());
}

//==============================================================================
// A host may open and close the editor many times, open two on one instance
// or editors of two instances at once: each works on its own and leaves
// nothing behind. (The sanitizer build checks for leaks.)
TEST_F (PluginEditorTest, ManyEditorsComeAndGoCleanly)
{
    for (int i = 0; i < 20; ++i)
    {
        auto editor = openEditor (*processor);
        editor->tickNow();
    }

    auto second = std::make_unique<VX750Processor>();
    auto a = openEditor (*processor);
    auto b = openEditor (*processor);
    auto c = openEditor (*second);

    for (auto* e : { a.get(), b.get(), c.get() })
    {
        e->tickNow();
        EXPECT_EQ (e->getWidth(), 1215);
    }

    // Closing one leaves the others working.
    a.reset();
    b->tickNow();
    c->tickNow();
    c.reset();
    second.reset();
    b->tickNow();
}

// Editors opened one after another at a peak that leaves some LED strips as
// they are share one cache entry per strip: none piles up with each editor.
TEST_F (PluginEditorTest, EditorsAtAHighPeakAddNoCacheEntriesOfTheirOwn)
{
    juce::ImageCache::releaseUnusedImages(); // what earlier tests left behind

    constexpr auto peak = 0.9f;
    processor->tunerState.devLedBluePeak = peak;

    for (int i = 0; i < 6; ++i)
    {
        auto editor = openEditor (*processor);
        ASSERT_NE (editor, nullptr);
    }
    auto second = std::make_unique<VX750Processor>();
    second->tunerState.devLedBluePeak = peak;
    openEditor (*second).reset();

    // With every editor closed only the cache holds the strips; the centre
    // LED is never deepened.
    for (int led = 0; led <= 20; ++led)
    {
        if (led == 10)
            continue;

        const auto strip = norvek::tuner::art::sharedDeepenedLedStrip (led, peak);
        EXPECT_EQ (strip.getReferenceCount() - 1, 1) << "LED " << led;
    }
}

// The host asks which parameter a control stands for.
TEST_F (PluginEditorTest, ControlsAnswerTheHostsParameterQuestion)
{
    auto editor = openEditor (*processor);

    auto indexOf = [&] (const char* id)
    {
        auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor->apvts.getParameter (id));
        return parameter != nullptr ? parameter->getParameterIndex() : -2;
    };

    for (const auto* id : { "reference", "response", "mute" })
    {
        auto* control = findTestId (*editor, id);
        ASSERT_NE (control, nullptr) << id;
        EXPECT_EQ (editor->getControlParameterIndex (*control), indexOf (id)) << id;
    }

    EXPECT_EQ (editor->getControlParameterIndex (*findTestId (*editor, "strobe")), -1);
    EXPECT_EQ (editor->getControlParameterIndex (*editor), -1);
}

// A host writes NaN and infinities into every parameter with the editor
// open, from its own thread and from the message thread. The messages settle;
// the controls and the display keep the last good values; a good value
// afterwards is shown.
TEST_F (PluginEditorTest, ValuesThatAreNotFiniteLeaveTheControlsAndTheDisplayAtTheLastGoodOnes)
{
    auto editor = openEditor (*processor);
    ASSERT_NE (editor, nullptr);

    auto* reference = dynamic_cast<juce::Slider*> (findTestId (*editor, "reference"));
    auto* response = dynamic_cast<juce::Slider*> (findTestId (*editor, "response"));
    auto* mute = dynamic_cast<juce::Button*> (findTestId (*editor, "mute"));
    ASSERT_NE (reference, nullptr);
    ASSERT_NE (response, nullptr);
    ASSERT_NE (mute, nullptr);

    auto setGood = [&] (float hz, float r, bool muted)
    {
        setRaw ("reference", hz);
        setRaw ("response", r);
        setRaw ("mute", muted ? 1.0f : 0.0f);
        setRaw ("bypass", 0.0f);
        deliverPending();
        editor->tickNow();
    };

    const norvek::test::LoopWatchdog watchdog ("values that are not finite in the editor", 30);

    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    for (const auto bad : { nan, inf, -inf })
        for (const bool hostThread : { true, false })
        {
            const auto at = juce::String (bad) + (hostThread ? " from the host's thread" : " on the message thread");
            setGood (442.0f, 0.3f, true);

            auto write = [this, bad]
            {
                for (const auto* id : { "reference", "response", "mute", "bypass" })
                    processor->apvts.getParameter (id)->setValueNotifyingHost (bad);
            };

            if (hostThread)
                std::thread (write).join();
            else
                write();

            deliverPending();
            for (int i = 0; i < 10; ++i)
                editor->tickNow();

            EXPECT_DOUBLE_EQ (reference->getValue(), 442.0) << at;
            EXPECT_NEAR (response->getValue(), 0.3, 1e-6) << at;
            EXPECT_TRUE (mute->getToggleState()) << at;

            const auto& display = editor->getDisplayTick();
            EXPECT_FLOAT_EQ (display.lastResponse, 0.3f) << at;
            EXPECT_TRUE (std::isfinite (display.needle.position)) << at;
            EXPECT_TRUE (std::isfinite (display.strobePosition)) << at;
            EXPECT_LE (std::abs (editor->getCentsReadout().value), 50) << at;

            setGood (450.0f, 0.7f, false);
            EXPECT_DOUBLE_EQ (reference->getValue(), 450.0) << at;
            EXPECT_NEAR (response->getValue(), 0.7, 1e-6) << at;
            EXPECT_FALSE (mute->getToggleState()) << at;
        }
}

// A host that stops calling the plug-in (Qtractor when a track is no longer
// monitored): the analysis steps and the display ticks go on, each at a time
// the test gives. The face clears as after silence, once the hold has run
// out, and then stands still: no blink, no scrolling band.
TEST_F (PluginEditorTest, WhenTheHostStopsCallingTheFaceClearsAndStandsStill)
{
    struct Case
    {
        const char* what;
        bool strobe;
        double hz;
        int note;
    };

    const Case cases[] = {
        { "needle mode, A#4 in tune", false, 466.1638, 70 },
        { "strobe mode, A4 +19.6 cents", true, 445.0, 69 },
    };

    constexpr double kFrameMs = 1000.0 / 60.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        norvek::test::DrivenProcessor driven;
        driven.tunerState.strobe.set (c.strobe);
        driven.prepareToPlay (48000.0, 512);
        auto editor = openEditor (driven);
        ASSERT_NE (editor, nullptr);

        driven.play (norvek::test::steady (48000.0, 0.5, c.hz));
        ASSERT_EQ (driven.analyzer.reading.read().midiNote, c.note);

        auto& meter = editor->getCentsMeter();
        const auto last = driven.lastBlockMs.load();

        // The second before the last block, while the tone played.
        bool blinked = false;
        int phaseSteps = 0;
        for (double now = last - 1000.0; now < last; now += kFrameMs)
        {
            const auto phase = meter.strobePhase;
            editor->tickAt (now);
            blinked = blinked || meter.blink.blinkMs >= 0.0;
            phaseSteps += meter.strobePhase != phase ? 1 : 0;
        }

        ASSERT_TRUE (editor->getNoteDisplay().valid);
        ASSERT_EQ (editor->getNoteDisplay().note, c.note);
        ASSERT_TRUE (editor->getCentsReadout().valid);
        if (c.strobe)
            ASSERT_GT (phaseSteps, 50) << "the band scrolls";
        else
            ASSERT_TRUE (blinked) << "the note settled in tune";

        // No block after the last: the face clears after the hold (0.7 s),
        // and no blink starts once a running one has had its pulses.
        double clearedAfterMs = -1.0;
        int blinksAfterClearing = 0;
        double now = last;
        for (; now < last + 15000.0; now += kFrameMs)
        {
            driven.analyseAt (now);
            editor->tickAt (now);

            if (clearedAfterMs < 0.0 && ! editor->getNoteDisplay().valid)
                clearedAfterMs = now - last;
            else if (clearedAfterMs >= 0.0 && now - last > clearedAfterMs + 500.0 && meter.blink.blinkMs >= 0.0)
                ++blinksAfterClearing;
        }

        EXPECT_GE (clearedAfterMs, 680.0);
        EXPECT_LE (clearedAfterMs, 720.0 + kFrameMs);
        EXPECT_EQ (blinksAfterClearing, 0);
        EXPECT_EQ (driven.analyzer.reading.read().midiNote, -1);
        EXPECT_FALSE (editor->getCentsReadout().valid);
        EXPECT_FALSE (meter.valid);

        // 15 s on, it stands still.
        const auto phase = meter.strobePhase;
        const auto levels = meter.displayedLevels();
        for (int i = 0; i < 120; ++i, now += kFrameMs)
        {
            driven.analyseAt (now);
            editor->tickAt (now);
            EXPECT_EQ (meter.strobePhase, phase);
            EXPECT_LT (meter.blink.blinkMs, 0.0);
            EXPECT_FALSE (meter.blink.isLit());
            EXPECT_FALSE (meter.litArrowOpacity().has_value());
        }
        EXPECT_EQ (meter.displayedLevels(), levels);
    }
}

} // namespace
