// The tuner face end to end, in-process: the processor is fed a tone in
// real-time blocks on a thread of its own, as a device would, with its
// analysis worker running, while the editor is open in a real window on the
// interface bench. What the face shows is read as a user would: through the
// widgets' texts, their lit levels and snapshots.

#include "FaceReading.h"
#include "NativeInput.h"
#include "PluginEditor.h"
#include "QueuedInput.h"
#include "UiBench.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <iterator>
#include <memory>

namespace
{

using namespace norvek::uitest;

constexpr double kRate = 48000.0;
constexpr int kBlock = 480; // 10 ms

// A device's audio thread: one block every 10 ms of a sine at the chosen
// frequency into both main inputs, until paused or stopped.
class LiveTone : public juce::Thread
{
public:
    explicit LiveTone (VX750Processor& p) : juce::Thread ("Live tone"), processor (p) {}
    ~LiveTone() override { stopThread (2000); }

    std::atomic<double> hz { 440.0 };
    std::atomic<bool> paused { false };
    std::atomic<int> blocks { 0 };

    void run() override
    {
        juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), kBlock);
        juce::MidiBuffer midi;
        double phase = 0.0;
        auto next = juce::Time::getMillisecondCounterHiRes();

        while (! threadShouldExit())
        {
            next += 1000.0 * kBlock / kRate;

            if (! paused.load())
            {
                buffer.clear();
                const auto step = juce::MathConstants<double>::twoPi * hz.load() / kRate;
                for (int i = 0; i < kBlock; ++i)
                {
                    const auto v = (float) (0.3 * std::sin (phase));
                    phase = std::fmod (phase + step, juce::MathConstants<double>::twoPi);
                    for (int c = 0; c < std::min (2, buffer.getNumChannels()); ++c)
                        buffer.setSample (c, i, v);
                }
                processor.processBlock (buffer, midi);
                blocks.fetch_add (1);
            }

            const auto wait = next - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0)
                juce::Thread::sleep ((int) wait);
        }
    }

private:
    VX750Processor& processor;
};

class EditorWindowTest : public ::testing::Test
{
protected:
    EditorWindowTest()
    {
        processor.prepareToPlay (kRate, kBlock);
        editor.reset (dynamic_cast<VX750Editor*> (processor.createEditorIfNeeded()));
        window = std::make_unique<TestWindow> (*editor, editor->getWidth(), editor->getHeight());
    }

    ~EditorWindowTest() override
    {
        tone.stopThread (2000);
        window.reset();
        editor.reset();
        processor.releaseResources();
    }

    void play (double hz)
    {
        tone.hz = hz;
        tone.paused = false;
        if (! tone.isThreadRunning())
            tone.startThread (juce::Thread::Priority::high);
    }

    void setParameter (const char* id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    int brightestLed()
    {
        const auto levels = editor->getCentsMeter().displayedLevels();
        return (int) (std::max_element (levels.begin(), levels.end()) - levels.begin());
    }

    // The meter's LEDs as the window shows them.
    juce::Image meterSnapshot()
    {
        auto shot = snapshot (*editor);
        const auto area = editor->getLocalArea (&editor->getSurface(), VX750Editor::meterRegion());
        return shot.getClippedImage (area);
    }

    static int differingPixels (const juce::Image& a, const juce::Image& b, int tolerance)
    {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (! coloursClose (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance))
                    ++n;
        return n;
    }

    VX750Processor processor;
    std::unique_ptr<VX750Editor> editor;
    std::unique_ptr<TestWindow> window;
    LiveTone tone { processor };
};

TEST_F (EditorWindowTest, A446HzToneShowsPlus23OnA4WithTheNeedleRightOfCentre)
{
    play (446.0);

    auto& readout = editor->getCentsReadout();
    auto& note = editor->getNoteDisplay();
    ASSERT_TRUE (pumpUntil ([&] { return readout.valid && readout.value == 23 && note.name == "A"; }, 5000))
        << "showing " << readout.value << " on " << note.name;

    EXPECT_EQ (note.octave, 4);
    EXPECT_EQ (note.getDescription(), "A 4");
    EXPECT_EQ (readout.getDescription(), "+23 cents");

    // 23.5 cents lies between LEDs 14 and 15 (5 cents each from the centre),
    // nearer 15.
    EXPECT_EQ (brightestLed(), 15);
    EXPECT_FALSE (editor->getCentsMeter().litArrowOpacity().has_value());
}

TEST_F (EditorWindowTest, A440HzToneLightsTheCentreLedAndTheArrow)
{
    play (440.0);

    auto& meter = editor->getCentsMeter();
    ASSERT_TRUE (pumpUntil ([&] { return meter.valid && brightestLed() == 10 && std::abs (meter.cents) < 0.3f; }, 5000))
        << meter.cents;

    EXPECT_EQ (meter.displayedLevels()[10], 3.0f);
    ASSERT_TRUE (meter.litArrowOpacity().has_value());
    EXPECT_FLOAT_EQ (*meter.litArrowOpacity(), 1.0f);
    EXPECT_EQ (editor->getCentsReadout().getDescription(), "0 cents");
    EXPECT_EQ (editor->getNoteDisplay().getDescription(), "A 4");
}

// In strobe mode the band scrolls while the note is off and stands still in
// tune: two pictures of the meter 100 ms apart.
TEST_F (EditorWindowTest, TheStrobeBandMovesOffTuneAndStandsStillInTune)
{
    processor.tunerState.strobe.set (true);

    struct Case
    {
        double hz;
        bool moves;
    };

    for (const auto& c : { Case { 446.0, true }, Case { 440.0, false } })
    {
        SCOPED_TRACE (c.hz);
        play (c.hz);

        auto& meter = editor->getCentsMeter();
        const auto expected = 1200.0 * std::log2 (c.hz / 440.0);
        ASSERT_TRUE (pumpUntil ([&] { return meter.mode == 1 && meter.valid && std::abs (meter.cents - expected) < 0.5; },
                                5000))
            << meter.cents;
        pump (300);

        const auto first = meterSnapshot();
        pump (100);
        const auto second = meterSnapshot();

        const auto changed = differingPixels (first, second, 2);
        if (c.moves)
            EXPECT_GT (changed, 500);
        else
            EXPECT_EQ (changed, 0);

        savePng (second, c.moves ? "editor-strobe-446" : "editor-strobe-440");
    }
}

TEST_F (EditorWindowTest, BypassShowsItsNotice)
{
    play (440.0);
    auto& notice = editor->getHostNotice();
    ASSERT_TRUE (pumpUntil ([&] { return tone.blocks.load() > 20; }));
    EXPECT_FALSE (notice.isVisible());

    setParameter ("bypass", 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return notice.isVisible(); }));
    EXPECT_EQ (notice.getTitle(), "Bypassed");

    setParameter ("bypass", 0.0f);
    EXPECT_TRUE (pumpUntil ([&] { return ! notice.isVisible(); }));
}

// Without blocks for more than 0.7 s the notice says so, centred at the top.
TEST_F (EditorWindowTest, AHostThatStopsSendingAudioIsNoticed)
{
    play (440.0);
    auto& notice = editor->getHostNotice();
    ASSERT_TRUE (pumpUntil ([&] { return tone.blocks.load() > 20; }));
    pump (200);
    EXPECT_FALSE (notice.isVisible());

    tone.paused = true;
    const auto stoppedAt = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (pumpUntil ([&] { return notice.isVisible(); }, 3000));
    EXPECT_GT (juce::Time::getMillisecondCounterHiRes() - stoppedAt, 700.0);
    EXPECT_EQ (notice.getTitle(), "Host isn't sending audio");

    const auto bounds = boundsIn (notice, *editor);
    EXPECT_EQ (bounds.getY(), 0);
    EXPECT_NEAR (bounds.getCentreX(), editor->getWidth() / 2, 1);

    auto shot = snapshot (*editor, 2.0f);
    savePng (shot, "editor-host-notice");

    tone.paused = false;
    EXPECT_TRUE (pumpUntil ([&] { return ! notice.isVisible(); }, 2000));
}

// Every automation id the face names, at its place in design pixels, with
// its title.
TEST_F (EditorWindowTest, EveryControlIsFoundAtItsPlaceWithItsTitle)
{
    struct Case
    {
        const char* id;
        juce::Rectangle<int> bounds;
        const char* title;
        bool tooltip;
    };

    const Case cases[] {
        { "note", { 0, 0, 4860, 1498 }, "Detected note", false },
        { "meter", { 0, 0, 4860, 1498 }, "Tuning meter", false },
        { "cents", { 0, 0, 4860, 1498 }, "Cents", false },
        { "accidental", { 2594, 196, 102, 98 }, "Note Display", false },
        { "reference", { 262, 1199, 382, 154 }, "Reference pitch", true },
        { "response", { 1726, 1221, 1408, 142 }, "Response", true },
        { "mute", { 3643, 1190, 488, 178 }, "Mute", true },
        { "strobe", { 729, 1190, 488, 178 }, "Strobe", true },
        { "cog", { 4400, 1174, 211, 206 }, nullptr, true },
        { "source", { 4158, 1174, 211, 206 }, nullptr, false },
    };

    auto& surface = editor->getSurface();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* component = findByTestId (*editor, c.id);
        ASSERT_NE (component, nullptr);
        EXPECT_EQ (boundsIn (*component, surface), c.bounds);
        if (c.title != nullptr)
            EXPECT_EQ (title (*component), c.title);
        else
            EXPECT_TRUE (title (*component).isNotEmpty());
        EXPECT_EQ (tooltip (*component).isNotEmpty(), c.tooltip);
        EXPECT_TRUE (component->isShowing());
    }

    EXPECT_EQ (findByTestId (*editor, "editor"), editor.get());
}

// The face's own controls, clicked and hovered as a user would.
TEST_F (EditorWindowTest, TheSignTheStrobeKeyAndTheSourceLabelFollowTheUser)
{
    auto& state = processor.tunerState;
    auto& note = editor->getNoteDisplay();
    auto* accidental = findByTestId (*editor, "accidental");
    auto* strobe = findByTestId (*editor, "strobe");
    ASSERT_NE (accidental, nullptr);
    ASSERT_NE (strobe, nullptr);

    // Hovering the sign tints it; a click switches to flats and remembers it.
    moveMouse (*accidental);
    EXPECT_TRUE (pumpUntil ([&] { return note.accidentalHover; }));
    click (*accidental);
    EXPECT_TRUE (state.flats.get());
    EXPECT_TRUE (state.lastFlats.get());
    EXPECT_TRUE (note.flats);
    click (*accidental);
    EXPECT_FALSE (state.flats.get());
    EXPECT_FALSE (state.lastFlats.get());
    EXPECT_FALSE (note.flats);
    moveMouseAway();
    EXPECT_TRUE (pumpUntil ([&] { return ! note.accidentalHover; }));

    // The strobe key switches the meter's mode and remembers it.
    click (*strobe);
    EXPECT_TRUE (state.strobe.get());
    EXPECT_EQ (state.lastMode.get(), 1);
    EXPECT_EQ (editor->getCentsMeter().mode, 1);
    click (*strobe);
    EXPECT_FALSE (state.strobe.get());
    EXPECT_EQ (editor->getCentsMeter().mode, 0);

    // A source restored from a project shows on the button at the next tick.
    auto* source = dynamic_cast<norvek::tuner::SourceButton*> (findByTestId (*editor, "source"));
    ASSERT_NE (source, nullptr);
    state.source.set (1);
    EXPECT_TRUE (pumpUntil ([&] { return source->external == 1; }));
    state.source.set (0);
    EXPECT_TRUE (pumpUntil ([&] { return source->external == 0; }));
}

// A click that JUCE's own X requests read off the connection before its event
// loop looked (the check for finished repaints does) is taken at once, not
// when the pointer next moves. The idle face sends nothing else that would
// wake the loop.
TEST_F (EditorWindowTest, AClickReadIntoXlibsQueueIsTakenWithoutAnotherEvent)
{
    auto* strobe = findByTestId (*editor, "strobe");
    ASSERT_NE (strobe, nullptr);
    auto& state = processor.tunerState;

    // The pointer starts off the window (on the bare screen, where a click
    // does nothing), and the face settles: without a moving strobe band,
    // nothing is drawn.
    state.strobe.set (false);
    const auto window = editor->getScreenBounds();
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    const auto away = window.contains (screen.getBottomRight() - juce::Point<int> (5, 5))
                          ? screen.getTopLeft() + juce::Point<int> (5, 5)
                          : screen.getBottomRight() - juce::Point<int> (5, 5);
    ASSERT_FALSE (window.contains (away));
    ASSERT_TRUE (clickOnScreen (away.x, away.y));
    pump (300);

    ASSERT_FALSE (state.strobe.get());
    const auto at = strobe->getScreenBounds().getCentre();
    ASSERT_TRUE (clickOnScreen (at.x, at.y));
    ASSERT_TRUE (readInputIntoXlibQueue());
    EXPECT_TRUE (pumpUntil ([&] { return state.strobe.get(); }, 1000));

    // The mode is remembered in config.xml: the tests after this one start
    // in the needle mode again.
    click (*strobe);
    EXPECT_FALSE (state.strobe.get());
    EXPECT_EQ (state.lastMode.get(), 0);
}

// The whole face at the default size and at 2x, written for a person to look
// at and read back: at +23 cents on A the letter A, LED 15 and in part LED 14
// lit, no arrow, "+23" in the readout.
TEST_F (EditorWindowTest, RendersTheFace)
{
    using namespace norvek::tuner::testing;

    struct Size
    {
        int width, height;
    };
    const Size sizes[] = { { 1215, 392 }, { 2430, 783 } }; // the default and the largest window

    // From design pixels to the editor's pixels.
    auto designToEditor = [this]
    {
        auto& surface = editor->getSurface();
        const auto at = [&] (float x, float y) { return editor->getLocalPoint (&surface, juce::Point<float> (x, y)); };
        const auto o = at (0.0f, 0.0f), x = at (4860.0f, 0.0f), y = at (0.0f, 1498.0f);
        return juce::AffineTransform::fromTargetPoints (0.0f, 0.0f, o.x, o.y, 4860.0f, 0.0f, x.x, x.y, 0.0f, 1498.0f,
                                                        y.x, y.y);
    };

    // The face without a reading, at each size, to tell lit LEDs from dark
    // ones.
    std::vector<juce::Image> withoutReading;
    for (const auto& size : sizes)
    {
        editor->setSize (size.width, size.height);
        pump (200);
        withoutReading.push_back (snapshot (*editor));
    }
    editor->setSize (sizes[0].width, sizes[0].height);

    play (446.0);
    ASSERT_TRUE (pumpUntil ([&] { return editor->getCentsReadout().value == 23; }, 5000));

    for (size_t i = 0; i < std::size (sizes); ++i)
    {
        SCOPED_TRACE (sizes[i].width);
        editor->setSize (sizes[i].width, sizes[i].height);
        ASSERT_TRUE (pumpUntil ([&] { return editor->getCentsReadout().value == 23; }, 5000));
        pump (200);

        // Every sheet resampled for this size.
        const auto face = snapshot (*editor);
        ASSERT_EQ (face.getWidth(), sizes[i].width);
        ASSERT_EQ (face.getHeight(), sizes[i].height);
        savePng (face, "editor-face-" + juce::String (sizes[i].width) + "x" + juce::String (sizes[i].height));

        const auto transform = designToEditor();
        expectNote (face, transform, "abcefgn", false, Sign::dark);
        expectReadout (face, transform, "+23");
        // Without a reading the needle lay parked on LED 0, which is dark now.
        expectLeds (face, withoutReading[i], transform, { 15, 14 }, false, { 0 });
        EXPECT_LT (meanBrightness (face, ledArea (0), transform),
                   meanBrightness (withoutReading[i], ledArea (0), transform) * 0.8f);
    }
}

// A host that sizes the editor itself, past its constrainer, beyond the
// largest window (2430 x 783), as JUCE's VST3 wrapper passes its host's size
// on: the face is laid out and drawn at its largest in the top-left corner,
// on the background; back at a legal size it is drawn at that size.
TEST_F (EditorWindowTest, BeyondItsLargestSizeTheFaceIsDrawnAtItsLargestInTheCorner)
{
    editor->setSize (2430, 783);
    const auto largestScale = editor->getCanvasScale();

    editor->setSize (3000, 1200);
    EXPECT_FLOAT_EQ (editor->getCanvasScale(), largestScale);
    pump (100);

    const auto beyond = snapshot (*editor);
    savePng (beyond, "editor-face-beyond-largest-3000x1200");
    ASSERT_EQ (beyond.getWidth(), 3000);
    ASSERT_EQ (beyond.getHeight(), 1200);

    // The face lies within the largest window's area, its art reaching the
    // margin on every side; beside and below it only the black background
    // shows, and JUCE's resizer in the editor's own corner.
    juce::Rectangle<int> resizer;
    for (auto* child : editor->getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
            resizer = child->getBounds();
    EXPECT_EQ (resizer.getBottomRight(), juce::Point<int> (3000, 1200));

    const juce::Rectangle<int> outside[] = { { 2430, 0, 570, 1200 - resizer.getHeight() },
                                             { 0, 783, 3000 - resizer.getWidth(), 417 } };
    for (const auto& area : outside)
        EXPECT_EQ (countPixels (beyond, juce::Colours::black, 3, area), area.getWidth() * area.getHeight())
            << area.toString();

    const auto margin = juce::roundToInt (50.0f * largestScale);
    const auto art = juce::Rectangle<int> (2430, 783).reduced (margin + 2);
    for (const auto& edge : { art.withWidth (1), art.withLeft (art.getRight() - 1), art.withHeight (1),
                              art.withTop (art.getBottom() - 1) })
        EXPECT_LT (countPixels (beyond, juce::Colours::black, 3, edge), edge.getWidth() * edge.getHeight())
            << "art along " << edge.toString();

    editor->setSize (1215, 392);
    EXPECT_LT (editor->getCanvasScale(), largestScale);
    EXPECT_EQ (snapshot (*editor).getWidth(), 1215);
}

} // namespace
