// The tuner's editor in the test host under Xvfb, the way a DAW shows it:
// the host's window for the plug-in's view, its size and limits, closing and
// opening again, "Mute On Open" heard on the output, values that are not
// finite written into its parameters while it shows them, and a host that
// stops calling the plug-in while it shows a note.

#include "HostedPlugin.h"
#include "LoopWatchdog.h"
#include "MessagePump.h"
#include "NativeWindow.h"
#include "WindowManagerAtoms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace norvek::host
{
namespace
{

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 3000)
{
    return test::runMessageLoopUntil (done, timeoutMs);
}

void pump (int ms) { test::runMessageLoopFor (ms); }

// Delivers messages until none is pending; false when they still come after
// timeoutMs (a control and its attachment that never settle keep posting).
bool pumpUntilIdle (int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (juce::dispatchNextMessageOnSystemQueue (true))
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
    return true;
}

// The host's window for the plug-in's view: a desktop window of its own,
// as a DAW's plug-in window holds it.
struct ShownEditor
{
    explicit ShownEditor (juce::AudioProcessorEditor* e) : editor (e)
    {
        if (editor == nullptr)
            return;

        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setTopLeftPosition (50, 50);
        editor->setVisible (true);
    }

    // JUCE's X11 embedding of a hosted view answers a resize of the view's
    // window with a message that refers to the embedding: every message
    // already posted runs before the window goes, or it would run after.
    ~ShownEditor()
    {
        test::pumpMessages();
        editor.reset();
    }

    // The host resizes the window; the plug-in's view answers with the size
    // it accepts.
    juce::Rectangle<int> resizeTo (int w, int h)
    {
        editor->setSize (w, h);
        pump (150);
        return editor->getLocalBounds();
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

class EditorHostTest : public ::testing::TestWithParam<Format>
{
protected:
    static void SetUpTestSuite() { prepareWindowManagerAtoms(); }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = loader.load (GetParam(), kRate, kBlock, error);
        EXPECT_NE (instance, nullptr) << error;
        if (instance != nullptr)
            instance->prepareToPlay (kRate, kBlock);
        return instance;
    }

    // The host's editor, shown, once the plug-in's view has its size.
    std::unique_ptr<ShownEditor> open (juce::AudioPluginInstance& plugin)
    {
        auto shown = std::make_unique<ShownEditor> (plugin.createEditorIfNeeded());
        EXPECT_NE (shown->editor, nullptr);
        if (shown->editor != nullptr)
        {
            EXPECT_TRUE (pumpUntil ([&] { return shown->editor->getWidth() > 100; }));
        }
        pump (200);
        return shown;
    }

    // A loaded plug-in with its editor shown, and the plug-in's own window
    // inside the host's (null when there is none).
    struct Opened
    {
        std::unique_ptr<juce::AudioPluginInstance> plugin;
        std::unique_ptr<ShownEditor> shown;
        void* window = nullptr;
    };

    Opened openWithWindow();

    PluginLoader loader;
};

std::string formatLabel (const ::testing::TestParamInfo<Format>& test) { return formatName (test.param); }

TEST_P (EditorHostTest, OpensAtItsDefaultSizeResizesKeepingTheAspectAndOpensAgain)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    auto shown = open (*plugin);
    ASSERT_NE (shown->editor, nullptr);
    EXPECT_EQ (shown->editor->getWidth(), 1215);
    EXPECT_EQ (shown->editor->getHeight(), 392);

    if (GetParam() == Format::vst3)
    {
        // The view accepts sizes between its limits at the canvas's aspect.
        // JUCE's VST3 wrapper applies the limits and the aspect itself; at
        // the smallest height it rounds the width from the height (913).
        EXPECT_EQ (shown->resizeTo (3000, 1000), juce::Rectangle<int> (2430, 783));

        const auto smallest = shown->resizeTo (500, 100);
        EXPECT_EQ (smallest.getHeight(), 294);
        EXPECT_GE (smallest.getWidth(), 911);
        EXPECT_LE (smallest.getWidth(), 913);

        for (const auto& proposed : { juce::Point<int> (1600, 600), juce::Point<int> (1300, 900), juce::Point<int> (2000, 300) })
        {
            const auto size = shown->resizeTo (proposed.x, proposed.y);
            EXPECT_NEAR ((double) size.getWidth() / size.getHeight(), 4960.0 / 1598.0, 0.01) << proposed.toString();
            EXPECT_GE (size.getWidth(), 911);
            EXPECT_LE (size.getWidth(), 2430);
        }
    }
    else
    {
        // JUCE's LV2 hosting passes the host's size to the plug-in's view.
        EXPECT_EQ (shown->resizeTo (2430, 783), juce::Rectangle<int> (2430, 783));
        EXPECT_EQ (shown->resizeTo (911, 294), juce::Rectangle<int> (911, 294));
    }

    const auto lastSize = shown->editor->getLocalBounds();
    shown.reset();
    pump (200);

    // Opened again, at the width it was left at (its height the canvas's
    // own for that width, which the host's rounding may have missed by one).
    shown = open (*plugin);
    ASSERT_NE (shown->editor, nullptr);
    EXPECT_EQ (shown->editor->getWidth(), lastSize.getWidth());
    EXPECT_NEAR (shown->editor->getHeight(), lastSize.getHeight(), 1);
    shown.reset();

    plugin->releaseResources();
}

// The plug-in's own window: the innermost window inside the host's window
// at the size of the plug-in's view (JUCE's VST3 and LV2 hostings embed the
// view in windows of their own, which hold the plug-in's); null when none.
void* pluginWindowIn (juce::Component& hostEditor)
{
    auto* peer = hostEditor.getPeer();
    if (peer == nullptr)
        return nullptr;

    void* found = nullptr;
    for (auto* window : uitest::windowsInside (peer->getNativeHandle()))
    {
        const auto size = uitest::nativeWindowSize (window);
        if (size.has_value() && size->width == hostEditor.getWidth() && size->height == hostEditor.getHeight()
            && uitest::windowsInside (window).empty())
            found = window;
    }
    return found;
}

EditorHostTest::Opened EditorHostTest::openWithWindow()
{
    Opened o;
    o.plugin = load();
    if (o.plugin != nullptr)
        o.shown = open (*o.plugin);
    if (o.shown != nullptr && o.shown->editor != nullptr)
        o.window = pluginWindowIn (*o.shown->editor);
    return o;
}

// The window system, or a host fitting the plug-in to its frame, resizes the
// plug-in's own window. The host survives every size; one beyond the
// editor's largest (2430 x 783) is brought back within it before it is
// drawn, tiny ones are kept as they are; back at its size the view answers
// the host as before.
TEST_P (EditorHostTest, ThePluginsOwnWindowSurvivesAnySizeFromOutside)
{
    // JUCE's LV2 hosting sizes its own window after the plug-in's, so this
    // host would draw the huge size itself (host.jalv_gui_resize runs the LV2
    // plug-in in jalv's window instead).
    if (GetParam() == Format::lv2)
        GTEST_SKIP() << "the test host follows the plug-in's window size";

    auto opened = openWithWindow();
    auto& plugin = opened.plugin;
    auto& shown = opened.shown;
    auto* window = opened.window;
    ASSERT_NE (window, nullptr);

    struct Case
    {
        const char* what;
        int width, height;
    };
    const Case cases[] = {
        { "huge", 30000, 30000 }, { "too wide", 30000, 400 }, { "too tall", 1000, 20000 },
        { "1 x 1", 1, 1 },        { "10 x 10", 10, 10 },
    };

    // Every size the window went through while waiting, for the message when
    // it does not settle.
    juce::StringArray seen;
    const auto windowSizeIs = [&] (const std::function<bool (int, int)>& wanted)
    {
        const auto size = uitest::nativeWindowSize (window);
        const auto text = size.has_value() ? juce::String (size->width) + " x " + juce::String (size->height) : "none";
        if (seen.isEmpty() || seen[seen.size() - 1] != text)
            seen.add (text);
        return size.has_value() && wanted (size->width, size->height);
    };
    const auto withinLargest = [] (int w, int h) { return w <= 2430 && h <= 783; };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        seen.clear();
        ASSERT_TRUE (uitest::resizeNativeWindow (window, c.width, c.height));

        if (withinLargest (c.width, c.height))
        {
            // Taken as it is: nothing has answered before the next message.
            EXPECT_TRUE (windowSizeIs ([&] (int w, int h) { return w == c.width && h == c.height; }))
                << "sizes: " << seen.joinIntoString (", ");
        }
        else
        {
            // The plug-in brings the window back within its largest size, and
            // this host fits the window to its own frame again (JUCE's X11
            // embedding does, a moment later): whichever answers first, the
            // window settles within the largest size.
            EXPECT_TRUE (pumpUntil ([&] { return windowSizeIs (withinLargest); }))
                << "sizes: " << seen.joinIntoString (", ");
        }
        pump (200);
        EXPECT_TRUE (windowSizeIs (withinLargest)) << "sizes: " << seen.joinIntoString (", ");

        seen.clear();
        ASSERT_TRUE (uitest::resizeNativeWindow (window, 1215, 392));
        EXPECT_TRUE (pumpUntil ([&] { return windowSizeIs ([] (int w, int h) { return w == 1215 && h == 392; }); }))
            << "sizes: " << seen.joinIntoString (", ");
        pump (100);
    }

    EXPECT_EQ (shown->resizeTo (2430, 783), juce::Rectangle<int> (2430, 783));
    shown.reset();
    plugin->releaseResources();
}

// Whether a pixel of a capture is the black background.
bool isBlack (unsigned int pixel)
{
    return ((pixel >> 16) & 0xffu) <= 8 && ((pixel >> 8) & 0xffu) <= 8 && (pixel & 0xffu) <= 8;
}

// Pixels of the capture within area that are not black.
int litPixels (const uitest::NativeImage& image, juce::Rectangle<int> area)
{
    area = area.getIntersection ({ image.width, image.height });
    int lit = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            lit += isBlack (image.at (x, y)) ? 0 : 1;
    return lit;
}

// A host's window of another shape (a host's frame has no aspect ratio, and
// a window manager lets the user drag it to any shape): what the screen shows
// in it is the whole face, as large as fits, from its top-left corner, on
// black. JUCE's LV2 hosting hands its window's size to the plug-in's view.
TEST_P (EditorHostTest, AWindowOfAnotherShapeShowsTheWholeFace)
{
    // JUCE's VST3 hosting keeps its window, and the plug-in's inside it, in
    // the shape the plug-in's view accepts (the first test).
    if (GetParam() == Format::vst3)
        GTEST_SKIP() << "the test host keeps the VST3 view's shape";

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto shown = open (*plugin);
    ASSERT_NE (shown->editor, nullptr);

    auto* window = shown->editor->getPeer()->getNativeHandle();

    const juce::Point<int> sizes[] = { { 1700, 392 }, { 1215, 700 }, { 1400, 392 }, { 1500, 600 } };

    for (const auto& size : sizes)
    {
        SCOPED_TRACE (size.toString());

        // From the default size, as a user's drag of the frame starts.
        EXPECT_EQ (shown->resizeTo (1215, 392), juce::Rectangle<int> (1215, 392));
        EXPECT_EQ (shown->resizeTo (size.x, size.y), juce::Rectangle<int> (size.x, size.y));

        ASSERT_TRUE (pumpUntil ([&]
        {
            const auto native = uitest::nativeWindowSize (window);
            return native.has_value() && native->width == size.x && native->height == size.y;
        }));
        pump (500); // drawn at the size

        const auto capture = uitest::captureWindow (window);
        ASSERT_TRUE (capture.has_value());
        ASSERT_EQ (capture->width, size.x);
        ASSERT_EQ (capture->height, size.y);

        // The face's canvas (4960 x 1598 design pixels, the art 4860 x 1498
        // within a 50-pixel margin) fitted within the window.
        const auto scale = std::min ((float) size.x / 4960.0f, (float) size.y / 1598.0f);
        const auto canvas = juce::Rectangle<float> (4960.0f * scale, 1598.0f * scale).toNearestInt();
        const auto art = juce::Rectangle<float> (50.0f * scale, 50.0f * scale, 4860.0f * scale, 1498.0f * scale)
                             .toNearestInt();

        // The art reaches its bottom and right edges inside the window ...
        EXPECT_GT (litPixels (*capture, art.withTop (art.getBottom() - 4).reduced (20, 0)), art.getWidth() / 2);
        EXPECT_GT (litPixels (*capture, art.withLeft (art.getRight() - 4).reduced (0, 20)), art.getHeight() / 2);

        // ... and beside and below it only black shows, but for the resize
        // grip in the editor's corner. Above it the host's notice may show.
        juce::RectangleList<int> around ({ size.x, size.y });
        around.subtract (art.expanded (3).withTop (0));
        around.subtract ({ canvas.getRight() - 24, canvas.getBottom() - 24, 26, 26 });
        for (const auto& part : around)
            EXPECT_EQ (litPixels (*capture, part), 0) << part.toString();
    }

    shown.reset();
    plugin->releaseResources();
}

// A host that opens and closes the editor again and again, and shows editors
// of two instances side by side, while audio runs.
TEST_P (EditorHostTest, OpensAndClosesManyTimesAndBesideAnotherInstance)
{
    auto first = load();
    auto second = load();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    juce::AudioBuffer<float> buffer (3, kBlock);
    juce::MidiBuffer midi;
    auto processBoth = [&]
    {
        for (auto* plugin : { first.get(), second.get() })
        {
            buffer.clear();
            plugin->processBlock (buffer, midi);
        }
    };

    for (int i = 0; i < 8; ++i)
    {
        auto shown = open (*first);
        ASSERT_NE (shown->editor, nullptr);
        processBoth();
        shown.reset();
        pump (20);
    }

    auto a = open (*first);
    auto b = open (*second);
    ASSERT_NE (a->editor, nullptr);
    ASSERT_NE (b->editor, nullptr);
    for (int i = 0; i < 10; ++i)
    {
        processBoth();
        pump (20);
    }
    EXPECT_EQ (a->editor->getWidth(), 1215);
    EXPECT_EQ (b->editor->getWidth(), 1215);

    // Closing one leaves the other showing.
    a.reset();
    pump (100);
    EXPECT_TRUE (b->editor->isShowing());
    b.reset();

    first->releaseResources();
    second->releaseResources();
}

// Plays a continuous 440 Hz sine at half scale into the main inputs and
// reports the output's peak over a few blocks.
struct SinePeak
{
    float outputPeak (juce::AudioPluginInstance& plugin)
    {
        juce::AudioBuffer<float> buffer (std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
                                         kBlock);
        juce::MidiBuffer midi;
        float peak = 0.0f;

        for (int b = 0; b < 4; ++b)
        {
            buffer.clear();
            for (int i = 0; i < kBlock; ++i)
            {
                const auto v = (float) (0.5 * std::sin (phase));
                phase += juce::MathConstants<double>::twoPi * hz / kRate;
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }
            plugin.processBlock (buffer, midi);
            peak = std::max ({ peak, buffer.getMagnitude (0, 0, kBlock), buffer.getMagnitude (1, 0, kBlock) });
        }
        return peak;
    }

    double phase = 0.0;
    double hz = 440.0;
};

// How many pixels the predicate (of red, green and blue) takes.
int pixelsWhere (const uitest::NativeImage& pixels, const std::function<bool (unsigned, unsigned, unsigned)>& is)
{
    int n = 0;
    for (const auto v : pixels.pixels)
        if (is ((v >> 16) & 0xffu, (v >> 8) & 0xffu, v & 0xffu))
            ++n;
    return n;
}

// The note's letter and the readout's digits when lit (unlit, they are a
// faint red on the dark screen).
int litRedPixels (const uitest::NativeImage& pixels)
{
    return pixelsWhere (pixels, [] (unsigned r, unsigned g, unsigned b) { return r >= 160 && g < 90 && b < 90; });
}

// Not near black: the face's art and anything lit.
int brightPixels (const uitest::NativeImage& pixels)
{
    return pixelsWhere (pixels, [] (unsigned r, unsigned g, unsigned b) { return r > 40 || g > 40 || b > 40; });
}

// A host that stops calling the plug-in while its window shows a note (a
// track no longer monitored): on screen the note and the cents go dark once
// the note's hold has run out, as after silence.
TEST_P (EditorHostTest, WhenTheHostStopsCallingTheFaceClears)
{
    auto opened = openWithWindow();
    auto& plugin = opened.plugin;
    auto* window = opened.window;
    ASSERT_NE (window, nullptr);

    const auto screen = [&] { return uitest::captureWindow (window); };

    // No block yet: the face as it stands before any audio, once drawn.
    std::optional<uitest::NativeImage> before;
    const auto drawn = pumpUntil ([&]
    {
        before = screen();
        return before.has_value() && brightPixels (*before) > (int) before->pixels.size() / 10;
    }, 5000);

    // This host drives an LV2 view's messages from its own timer, and now
    // and then the view stays black for good: nothing to read from it then.
    if (! drawn && GetParam() == Format::lv2)
        GTEST_SKIP() << "the test host's LV2 view was not drawn";
    ASSERT_TRUE (drawn);

    // 445 Hz (A4 +19.6 cents) at about a device's pace until the note's
    // letter and the cents glow red.
    SinePeak sine;
    sine.hz = 445.0;
    const auto redBefore = litRedPixels (*before);
    int red = 0;
    const auto noteShown = pumpUntil ([&]
    {
        sine.outputPeak (*plugin);
        pump (20);
        const auto now = screen();
        red = now.has_value() ? litRedPixels (*now) : 0;
        return red > redBefore + 300;
    }, 20000);
    ASSERT_TRUE (noteShown) << red << " lit red pixels, " << redBefore << " before";

    // The blocks stop: the letter and the digits go dark again.
    EXPECT_TRUE (pumpUntil ([&]
    {
        const auto now = screen();
        red = now.has_value() ? litRedPixels (*now) : -1;
        return red >= 0 && red <= redBefore + 20;
    }, 20000)) << "the face kept the last reading: " << red << " lit red pixels, " << redBefore << " before";
    plugin->releaseResources();
}

// "Mute On Open": with the preference on and a sine in, the output is silent
// while the editor is open and the sine comes back when it closes.
TEST_P (EditorHostTest, MuteOnOpenSilencesTheOutputWhileTheEditorIsOpen)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                            .getChildFile ("Norvek")
                            .getChildFile ("VX-750 Tuner");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto config = folder.getChildFile ("config.xml");
    ASSERT_TRUE (config.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<APPCONFIG muteWhileOpen=\"1\"/>\n"));

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    SinePeak sine;
    auto outputPeak = [&] { return sine.outputPeak (*plugin); };

    EXPECT_NEAR (outputPeak(), 0.5f, 0.01f);

    auto shown = open (*plugin);
    ASSERT_NE (shown->editor, nullptr);
    EXPECT_EQ (outputPeak(), 0.0f);

    shown.reset();
    pump (100);
    EXPECT_NEAR (outputPeak(), 0.5f, 0.01f);

    plugin->releaseResources();
    config.deleteFile();
}

// The plain value of a parameter in the plug-in's saved session: what the
// plug-in holds, whatever the host's own cache says.
float savedValue (juce::AudioPluginInstance& plugin, Format format, const char* id)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);

    for (const auto& slot : sessionIn (format, state))
        if (slot.hasType ("SLOT_PARAMS") && slot.getNumChildren() > 0)
        {
            const auto parameter = slot.getChild (0).getChildWithProperty ("id", id);
            return parameter.hasProperty ("value") ? (float) parameter["value"] : -12345.0f;
        }

    return -12345.0f;
}

// A host writes NaN, infinities and values beyond 0..1 into every parameter
// while the editor shows them, as automation or a command line may. The
// host's message loop settles each time; the plug-in keeps the last good
// value for a NaN, with the output as before, and limits the others to the
// range; a normal value afterwards is taken.
TEST_P (EditorHostTest, ValuesThatAreNotFiniteKeepTheLastGoodOnesWhileTheEditorIsOpen)
{
    const auto format = GetParam();
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    SinePeak sine;
    auto outputPeak = [&] { return sine.outputPeak (*plugin); };

    // Each parameter with a good value, a normal one to end with, and its
    // plain range.
    // An LV2 plug-in has no "bypass" parameter (its "enabled" port is LV2's
    // bypass).
    struct Case { const char* id; float good; float goodPlain; float normal; float normalPlain; float start; float end; };
    std::vector<Case> cases {
        { "reference", 27.0f / 51.0f, 442.0f, 35.0f / 51.0f, 450.0f, 415.0f, 466.0f },
        { "response", 0.3f, 0.3f, 0.7f, 0.7f, 0.0f, 1.0f },
        { "mute", 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f },
    };
    if (format == Format::vst3)
        cases.push_back ({ "bypass", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f });

    auto shown = open (*plugin);
    ASSERT_NE (shown->editor, nullptr);

    const test::LoopWatchdog watchdog ("values that are not finite with the editor open", 90);

    // The host's write reaches the plug-in through its message thread and
    // with the next block.
    auto write = [&] (juce::AudioProcessorParameter& parameter, float value)
    {
        parameter.setValueNotifyingHost (value);
        const auto peak = outputPeak();
        pump (100);
        return peak;
    };

    for (const auto& c : cases)
        if (auto* parameter = findParameter (*plugin, format, c.id))
            write (*parameter, c.good);
    ASSERT_TRUE (pumpUntilIdle());
    ASSERT_EQ (outputPeak(), 0.0f); // muted

    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    // What each write leaves. JUCE's wrappers limit infinities to 0..1 as
    // they do -1 and 2 (the VST3 edit controller and the LV2 plug-in, and
    // JUCE's LV2 hosting before them), so only a NaN reaches the parameter
    // unlimited: it keeps the last good value.
    enum class Leaves { good, start, end };
    const std::pair<float, Leaves> writes[] = {
        { nan, Leaves::good }, { inf, Leaves::end }, { -inf, Leaves::start }, { -1.0f, Leaves::start }, { 2.0f, Leaves::end },
    };

    for (const auto& c : cases)
    {
        auto* parameter = findParameter (*plugin, format, c.id);
        ASSERT_NE (parameter, nullptr) << c.id;

        for (const auto& [value, leaves] : writes)
        {
            const auto at = juce::String (c.id) + " " + juce::String (value);

            write (*parameter, c.good);
            ASSERT_TRUE (pumpUntilIdle()) << at;

            const auto peak = write (*parameter, value);
            ASSERT_TRUE (pumpUntilIdle()) << at << ": the messages never stop";

            const auto expected = leaves == Leaves::good    ? c.goodPlain
                                : leaves == Leaves::start   ? c.start
                                                            : c.end;
            EXPECT_FLOAT_EQ (savedValue (*plugin, format, c.id), expected) << at;

            if (leaves == Leaves::good)
            {
                // The output as before, and every other parameter as it was.
                EXPECT_EQ (peak, 0.0f) << at;
                EXPECT_EQ (outputPeak(), 0.0f) << at;
                for (const auto& other : cases)
                    EXPECT_FLOAT_EQ (savedValue (*plugin, format, other.id), other.goodPlain) << at << " " << other.id;
            }
        }

        write (*parameter, c.normal);
        ASSERT_TRUE (pumpUntilIdle()) << c.id;
        EXPECT_FLOAT_EQ (savedValue (*plugin, format, c.id), c.normalPlain) << c.id;

        write (*parameter, c.good);
        ASSERT_TRUE (pumpUntilIdle()) << c.id;
    }

    // The normal values: unmuted, the sine comes through.
    for (const auto& c : cases)
        write (*findParameter (*plugin, format, c.id), c.normal);
    ASSERT_TRUE (pumpUntilIdle());
    EXPECT_NEAR (outputPeak(), 0.5f, 0.01f);
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (savedValue (*plugin, format, c.id), c.normalPlain) << c.id;

    shown.reset();
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, EditorHostTest, ::testing::Values (Format::vst3, Format::lv2), formatLabel);

} // namespace
} // namespace norvek::host
