#include "StandaloneApp.h"

#include "AudioSettingsHook.h"
#include "NativeWindow.h"
#include "PluginEditor.h"
#include "RefusingWindowManager.h"
#include "StandaloneBridge.h"
#include "StubProcessor.h"
#include "UiBench.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <optional>
#include <thread>

namespace norvek
{
namespace
{

// What the test editor saw, and when.
struct Journal
{
    bool bridgeFilledWhenEditorBuilt = false;
    int inputsSeenByEditor = -1;
    bool bridgeClearedWhenEditorDeleted = false;
    bool processorAliveWhenEditorDeleted = false;
    bool editorDeleted = false;
    bool processorDeleted = false;
    bool editorDeletedBeforeProcessor = false;
};

Journal journal;

class RecordingEditor : public juce::AudioProcessorEditor
{
public:
    explicit RecordingEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p)
    {
        journal.bridgeFilledWhenEditorBuilt = StandaloneBridge::get().deviceManager != nullptr;
        journal.inputsSeenByEditor = StandaloneBridge::get().inputChannels;
        setResizable (true, false);
        getConstrainer()->setFixedAspectRatio (2.0);
        setResizeLimits (200, 100, 1600, 800);
        setSize (400, 200);
    }

    ~RecordingEditor() override
    {
        journal.bridgeClearedWhenEditorDeleted = StandaloneBridge::get().deviceManager == nullptr;
        journal.processorAliveWhenEditorDeleted = ! journal.processorDeleted;
        journal.editorDeleted = true;
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

class RecordingProcessor : public test::StubProcessor
{
public:
    explicit RecordingProcessor (bool withEditorIn)
        : StubProcessor (BusesProperties()
                             .withInput ("In", juce::AudioChannelSet::stereo())
                             .withOutput ("Out", juce::AudioChannelSet::stereo())),
          withEditor (withEditorIn)
    {
    }

    ~RecordingProcessor() override
    {
        journal.processorDeleted = true;
        journal.editorDeletedBeforeProcessor = journal.editorDeleted;
    }

    const juce::String getName() const override { return "Recording"; }
    juce::AudioProcessorEditor* createEditor() override { return withEditor ? new RecordingEditor (*this) : nullptr; }
    bool hasEditor() const override { return withEditor; }
    void getStateInformation (juce::MemoryBlock& data) override { data.append ("state", 5); }

private:
    bool withEditor;
};

// JUCE's holder (no settings) with the test's processor in place of the
// product's, swapped in the way the holder itself plays a processor.
std::unique_ptr<juce::StandalonePluginHolder> makeHolder (bool withEditor)
{
    auto holder = std::make_unique<juce::StandalonePluginHolder> (nullptr, false);
    holder->stopPlaying();
    holder->processor = std::make_unique<RecordingProcessor> (withEditor);
    holder->startPlaying();
    journal = {};
    return holder;
}

TEST (StandaloneWindow, TheBridgeIsFilledBeforeTheEditorAndClearedBeforeItGoes)
{
    auto holder = makeHolder (true);
    auto* holderPtr = holder.get();

    auto window = std::make_unique<juce::NorvekStandaloneWindow> ("VX-750 Tuner", juce::Colours::black, std::move (holder));
    uitest::pumpPending();

    auto& bridge = StandaloneBridge::get();
    EXPECT_TRUE (journal.bridgeFilledWhenEditorBuilt);
    EXPECT_EQ (journal.inputsSeenByEditor, 2);
    EXPECT_EQ (bridge.deviceManager, &holderPtr->deviceManager);
    EXPECT_EQ (bridge.inputChannels, 2);
    EXPECT_EQ (bridge.outputChannels, 2);
    EXPECT_FALSE (bridge.acceptsMidi);
    EXPECT_FALSE (bridge.producesMidi);
    EXPECT_FALSE (bridge.offerMuteInput);

    // The bridge's mute value is the holder's, both ways.
    holderPtr->getMuteInputValue() = true;
    EXPECT_TRUE ((bool) bridge.muteInput.getValue());
    bridge.muteInput = false;
    EXPECT_FALSE ((bool) holderPtr->getMuteInputValue().getValue());

    // The window is the editor's size and follows the editor's limits.
    ASSERT_NE (window->getEditor(), nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getContentComponent()->getWidth(), 400);
    auto* frame = dynamic_cast<juce::NorvekStandaloneWindow::FrameConstrainer*> (window->getConstrainer());
    ASSERT_NE (frame, nullptr);
    EXPECT_EQ (frame->editorConstrainer, window->getEditor()->getConstrainer());

    // A user's resize of the window goes through its constrainer.
    window->setBoundsConstrained ({ window->getX(), window->getY(), 1000, 300 });
    uitest::pumpPending();
    const auto client = window->getContentComponent()->getBounds();
    EXPECT_EQ (client.getWidth(), 2 * client.getHeight()) << client.toString();

    window = nullptr;
    EXPECT_TRUE (journal.editorDeleted);
    EXPECT_TRUE (journal.bridgeClearedWhenEditorDeleted);
    EXPECT_TRUE (journal.processorAliveWhenEditorDeleted);
    EXPECT_TRUE (journal.processorDeleted);
    EXPECT_TRUE (journal.editorDeletedBeforeProcessor);
    EXPECT_EQ (bridge.deviceManager, nullptr);
}

TEST (StandaloneWindow, WithoutAnEditorItShowsEmptyWithoutTheFrameConstrainer)
{
    auto window = std::make_unique<juce::NorvekStandaloneWindow> ("VX-750 Tuner", juce::Colours::black, makeHolder (false));
    uitest::pumpPending();

    EXPECT_EQ (window->getEditor(), nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (dynamic_cast<juce::NorvekStandaloneWindow::FrameConstrainer*> (window->getConstrainer()), nullptr);
    EXPECT_NE (StandaloneBridge::get().deviceManager, nullptr);

    // Without an application the close button does nothing (and no crash).
    window->closeButtonPressed();
    window = nullptr;
    EXPECT_EQ (StandaloneBridge::get().deviceManager, nullptr);
}

TEST (StandaloneWindow, GivesTheTunersSettingsCardItsAudioSettings)
{
    auto window = std::make_unique<juce::NorvekStandaloneWindow> ("VX-750 Tuner", juce::Colours::black, makeHolder (true));
    uitest::pumpPending();

    // The settings card offers "Audio Settings..." only while this is set;
    // it opens the application's audio settings card over the editor.
    auto& open = audioSettingsOpener();
    ASSERT_TRUE (static_cast<bool> (open));
    ASSERT_NE (window->getEditor(), nullptr);
    EXPECT_TRUE (open (window->getEditor()));
    uitest::pumpPending();
    EXPECT_NE (uitest::findByTestId (*window, "audio-settings"), nullptr);

    window = nullptr;
    uitest::pumpPending();
}

// The window's size as JUCE and as the X server have it, once both agree.
struct SettledSize
{
    juce::Rectangle<int> window, editor;
    uitest::NativeSize server;
};

// Pumps until the X server's size of the window is the window's own and the
// editor fills it; empty when that does not happen in time.
std::optional<SettledSize> settle (juce::NorvekStandaloneWindow& window)
{
    std::optional<SettledSize> last;
    const auto settled = uitest::pumpUntil ([&]
    {
        auto* peer = window.getPeer();
        auto* editor = window.getEditor();
        if (peer == nullptr || editor == nullptr)
            return false;

        const auto server = uitest::nativeWindowSize (peer->getNativeHandle());
        if (! server.has_value())
            return false;

        last = SettledSize { window.getBounds(), editor->getBounds(), *server };
        return server->width == window.getWidth() && server->height == window.getHeight()
            && editor->getWidth() == window.getWidth() && editor->getHeight() == window.getHeight();
    }, 5000);

    return settled ? last : std::nullopt;
}

// The minimum and maximum sizes of the window's size hints as a rectangle
// (x, y: minimum; width, height: maximum); empty without both.
juce::Rectangle<int> hintedLimits (void* handle)
{
    const auto hints = uitest::readSizeHints (handle);
    if (! hints.has_value() || ! hints->hasMinimum || ! hints->hasMaximum)
        return {};

    return { hints->minWidth, hints->minHeight, hints->maxWidth, hints->maxHeight };
}

// The hints a window manager reads. JUCE writes them each time it handles a
// ConfigureNotify, and a window manager sends one in answer to each configure
// request of the window; JUCE's own moves and resizes leave only position and
// size in them until then. With no window manager here, the test sends that
// answer itself and waits for the hints to read as expected.
juce::Rectangle<int> hintsAfterConfigureReply (void* handle, juce::Rectangle<int> expected)
{
    uitest::announceConfiguration (handle);
    juce::Rectangle<int> last;
    uitest::pumpUntil ([&] { return (last = hintedLimits (handle)) == expected; });
    return last;
}

bool withinLimits (const juce::ComponentBoundsConstrainer& limits, int width, int height)
{
    return width >= limits.getMinimumWidth() && width <= limits.getMaximumWidth()
        && height >= limits.getMinimumHeight() && height <= limits.getMaximumHeight();
}

// The window tells the window system the editor's limits, and a size imposed
// from outside them anyway (another client's resize, a window manager that
// ignores the hints) is brought back within them, huge ones without drawing
// at that size. The real tuner editor, on a 1600 x 1200 screen.
TEST (StandaloneWindow, TheWindowSystemIsHeldToTheEditorsLimits)
{
    auto window = std::make_unique<juce::NorvekStandaloneWindow> (
        "VX-750 Tuner", juce::Colours::black, std::make_unique<juce::StandalonePluginHolder> (nullptr, false));
    ASSERT_NE (window->getEditor(), nullptr);
    ASSERT_TRUE (settle (*window).has_value());

    const auto& limits = *window->getEditor()->getConstrainer();
    // 911 x 294 up to 2430 x 783, less on a screen smaller than that.
    EXPECT_EQ (limits.getMinimumWidth(), 911);
    EXPECT_EQ (limits.getMinimumHeight(), 294);
    EXPECT_EQ (limits.getMaximumWidth(), 1600);
    EXPECT_EQ (limits.getMaximumHeight(), 516);

    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    auto* handle = peer->getNativeHandle();

    // No window manager here, so there is no frame to add.
    const juce::Rectangle<int> hinted { 911, 294, 1600, 516 };
    EXPECT_EQ (hintsAfterConfigureReply (handle, hinted), hinted) << "opened";

    struct Case
    {
        const char* what;
        int width, height;
    };

    const Case cases[] = {
        { "huge", 30000, 30000 },
        { "tiny", 1, 1 },
        { "too wide", 30000, 400 },
        { "too tall", 1000, 20000 },
        { "too narrow", 300, 400 },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (uitest::resizeNativeWindow (handle, c.width, c.height)) << c.what;
        const auto size = settle (*window);
        ASSERT_TRUE (size.has_value()) << c.what;
        EXPECT_TRUE (withinLimits (limits, size->window.getWidth(), size->window.getHeight()))
            << c.what << ": " << size->window.toString();
        EXPECT_EQ (window->getPeer(), peer) << c.what;
        EXPECT_EQ (hintsAfterConfigureReply (handle, hinted), hinted) << c.what;
    }

    window = nullptr;
    uitest::pumpPending();
}

// The application's window that notes what it draws: everywhere it drew, and
// the largest area drawn in one go (what JUCE allocates an image for).
class PaintWatchingWindow : public juce::NorvekStandaloneWindow
{
public:
    using NorvekStandaloneWindow::NorvekStandaloneWindow;

    void paintOverChildren (juce::Graphics& g) override
    {
        const auto area = g.getClipBounds();
        painted = painted.isEmpty() ? area : painted.getUnion (area);
        largestPaint = { std::max (largestPaint.getWidth(), area.getWidth()),
                         std::max (largestPaint.getHeight(), area.getHeight()) };
        NorvekStandaloneWindow::paintOverChildren (g);
    }

    juce::Rectangle<int> painted, largestPaint;
};

// A tiling window manager imposes its own sizes and refuses every request,
// answering with the size it gave. The window asks once for a size within the
// editor's limits; refused, it asks no more for that size and lays the face
// out within the size given: whole, on the screen and centred there, at most
// the editor's maximum, keeping its shape, and drawn in pieces no larger than
// the screen. A size within the limits but of another shape is not asked
// about; the face is fitted into it the same way. The real tuner editor (911
// x 294 up to 1600 x 516 here), on a 1600 x 1200 screen.
TEST (StandaloneWindow, AsksOnceForEachImposedSizeAndFitsTheFaceIntoOneRefused)
{
    auto window = std::make_unique<PaintWatchingWindow> (
        "VX-750 Tuner", juce::Colours::black, std::make_unique<juce::StandalonePluginHolder> (nullptr, false));
    ASSERT_NE (window->getEditor(), nullptr);
    ASSERT_TRUE (settle (*window).has_value());

    const auto& limits = *window->getEditor()->getConstrainer();
    ASSERT_EQ (limits.getMaximumWidth(), 1600);
    ASSERT_EQ (limits.getMaximumHeight(), 516);
    const auto aspect = limits.getFixedAspectRatio();
    ASSERT_GT (aspect, 0.0);

    // After its first drawing JUCE asks once more for the size it has: that
    // request reaches the server before the manager starts (a query on JUCE's
    // own connection sends what it holds).
    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! window->painted.isEmpty(); }));
    juce::Desktop::getMousePosition();

    auto* peer = window->getPeer();
    auto* handle = peer->getNativeHandle();
    uitest::RefusingWindowManager manager;
    ASSERT_TRUE (manager.isActive());

    struct Case
    {
        const char* what;
        int width, height;
        int requests; // what the window asks before it settles
    };

    // In turn: each size outside the limits is asked about once, a size
    // within them not at all, and the first size again once more after it.
    const Case cases[] = {
        { "a tile too small", 800, 250, 1 },
        { "a tile too tall", 1000, 1100, 1 },
        { "a tile within the limits", 1000, 400, 0 },
        { "a wide tile within the limits", 1500, 450, 0 },
        { "the small tile again", 800, 250, 1 },
        { "the screen", 1600, 1200, 1 },
        { "huge", 30000, 30000, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        manager.serve(); // what came before is answered while the size before holds
        const auto requestsBefore = manager.sizeRequestsFrom (handle);
        ASSERT_TRUE (manager.impose (handle, c.width, c.height));

        // Settled: the window holds the imposed size. A window that asks again
        // as each answer comes leaves it at once every time.
        const auto settled = uitest::pumpUntil ([&]
        {
            manager.serve();
            return window->getWidth() == c.width && window->getHeight() == c.height;
        }, 5000);
        ASSERT_TRUE (settled) << manager.sizeRequestsFrom (handle) - requestsBefore << " requests, at "
                              << window->getBounds().toString();

        // One more round: a request the last answer provoked shows now.
        uitest::pumpPending();
        manager.serve();
        uitest::pumpPending();
        EXPECT_EQ (manager.sizeRequestsFrom (handle) - requestsBefore, c.requests);
        EXPECT_EQ (window->getPeer(), peer);

        const auto face = window->getEditor()->getBounds();
        const auto given = window->getLocalBounds();
        const auto shown = given.getIntersection (window->getLocalArea (nullptr, juce::Rectangle<int> { 0, 0, 1600, 1200 }));

        EXPECT_TRUE (shown.contains (face)) << face.toString();
        EXPECT_LE (face.getWidth(), limits.getMaximumWidth()) << face.toString();
        EXPECT_LE (face.getHeight(), limits.getMaximumHeight()) << face.toString();
        // As large as fits, in the editor's shape (to a pixel's rounding).
        EXPECT_TRUE (face.getWidth() == std::min (shown.getWidth(), limits.getMaximumWidth())
                     || face.getHeight() == std::min (shown.getHeight(), limits.getMaximumHeight()))
            << face.toString();
        EXPECT_LE (std::min (std::abs (face.getWidth() - face.getHeight() * aspect),
                             std::abs (face.getHeight() - face.getWidth() / aspect)),
                   1.0)
            << face.toString();
        EXPECT_NEAR (face.getX() - shown.getX(), shown.getRight() - face.getRight(), 1) << face.toString();
        EXPECT_NEAR (face.getY() - shown.getY(), shown.getBottom() - face.getBottom(), 1) << face.toString();

        // The face is drawn where it is, never in a piece larger than the screen.
        window->painted = {};
        window->largestPaint = {};
        window->getEditor()->repaint();
        EXPECT_TRUE (uitest::pumpUntil ([&]
        {
            manager.serve();
            return window->painted.contains (face);
        })) << window->painted.toString();
        EXPECT_LE (window->largestPaint.getWidth(), 1600);
        EXPECT_LE (window->largestPaint.getHeight(), 1200);
    }

    window = nullptr;
    uitest::pumpPending();
}

// The window given another shape within the editor's limits, by a window
// manager's frame (which has no aspect ratio): the face shows whole, as large
// as fits, centred, its resize grip at its own corner, on the face's black
// (the window's own colour, as the application makes it, is not). The editor
// sized again from its grip, the window takes the face's size. The real tuner
// editor, with a 2560 x 1440 display beside the X server's 1600 x 1200 screen
// (limits 911 x 294 up to 2430 x 783).
TEST (StandaloneWindow, AWindowOfAnotherShapeShowsTheFaceWholeAndCentred)
{
    uitest::DisplaysStandIn displays ({ { 1600, 0, 2560, 1440 } });

    const auto applicationColour = juce::LookAndFeel::getDefaultLookAndFeel().findColour (
        juce::ResizableWindow::backgroundColourId);
    ASSERT_FALSE (uitest::coloursClose (applicationColour, juce::Colours::black));
    auto window = std::make_unique<juce::NorvekStandaloneWindow> (
        "VX-750 Tuner", applicationColour, std::make_unique<juce::StandalonePluginHolder> (nullptr, false));
    auto* editor = window->getEditor();
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (settle (*window).has_value());
    ASSERT_EQ (editor->getConstrainer()->getMaximumWidth(), 2430);
    auto* handle = window->getPeer()->getNativeHandle();

    // JUCE sets the window's size once more as it first draws it, which
    // would undo a resize from outside made before; a query on JUCE's own
    // connection sends that request on.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return window->getFramesPainted() > 0; }, 10000));
    juce::Desktop::getMousePosition();

    const auto grip = [editor]
    {
        for (auto* child : editor->getChildren())
            if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (child))
                return corner;
        return static_cast<juce::ResizableCornerComponent*> (nullptr);
    }();
    ASSERT_NE (grip, nullptr);

    struct Case
    {
        int width, height;
        juce::Rectangle<int> face;
    };

    const Case cases[] = {
        { 1500, 600, { 0, 58, 1500, 484 } },
        { 1700, 392, { 242, 0, 1216, 392 } },
        { 1215, 700, { 0, 154, 1215, 392 } },
        { 2430, 294, { 759, 0, 912, 294 } },
    };

    for (const auto& c : cases)
    {
        const auto name = juce::String (c.width) + "x" + juce::String (c.height);
        SCOPED_TRACE (name);
        ASSERT_TRUE (uitest::resizeNativeWindow (handle, c.width, c.height));
        ASSERT_TRUE (uitest::pumpUntil ([&] { return window->getWidth() == c.width && window->getHeight() == c.height; },
                                        10000));
        uitest::pump (150);

        // Within the limits: kept as it is, not asked about.
        EXPECT_EQ (window->getLocalBounds(), juce::Rectangle<int> (c.width, c.height));
        EXPECT_EQ (editor->getBounds(), c.face);
        EXPECT_EQ (grip->getBounds().getBottomRight(), editor->getLocalBounds().getBottomRight());
        EXPECT_TRUE (grip->isVisible());

        // Around the face, the window's black background.
        const auto shot = uitest::snapshot (*window);
        juce::RectangleList<int> bands (window->getLocalBounds());
        bands.subtract (c.face);
        for (const auto& band : bands)
            EXPECT_EQ (uitest::countPixels (shot, juce::Colours::black, 3, band), band.getWidth() * band.getHeight())
                << band.toString();

        if (c.width == 1500)
        {
            uitest::savePng (shot, "standalone-window-" + name);
            uitest::savePng (uitest::snapshot (*window, 2.0f), "standalone-window-" + name + "@2x");
        }
    }

    // The grip dragged: the editor follows the drag and the window takes its
    // size, with no bands left.
    ASSERT_TRUE (uitest::resizeNativeWindow (handle, 1500, 600));
    ASSERT_TRUE (uitest::pumpUntil ([&] { return window->getHeight() == 600 && editor->getY() == 58; }, 10000));
    uitest::drag (*grip, { 9, 9 }, { 109, 9 }, {}, 1); // one step: the bench maps each from the grip's place then
    const auto size = settle (*window);
    ASSERT_TRUE (size.has_value());
    EXPECT_EQ (size->editor, juce::Rectangle<int> (1600, VX750Editor::canvasLayout().heightFor (1600)));

    window = nullptr;
    uitest::pumpPending();
}

// When the editor's limits change with its size, the window's hints follow.
TEST (StandaloneWindow, TheHintsFollowTheEditorsLimits)
{
    auto window = std::make_unique<juce::NorvekStandaloneWindow> ("VX-750 Tuner", juce::Colours::black, makeHolder (true));
    ASSERT_TRUE (settle (*window).has_value());
    auto* handle = window->getPeer()->getNativeHandle();

    // The test editor's limits: 200 x 100 up to 1600 x 800.
    const juce::Rectangle<int> first { 200, 100, 1600, 800 };
    EXPECT_EQ (hintsAfterConfigureReply (handle, first), first);

    window->getEditor()->setResizeLimits (700, 350, 1200, 600);
    const auto size = settle (*window);
    ASSERT_TRUE (size.has_value());
    EXPECT_EQ (size->window.getWidth(), 700);

    const juce::Rectangle<int> changed { 700, 350, 1200, 600 };
    EXPECT_EQ (hintsAfterConfigureReply (handle, changed), changed);

    window = nullptr;
    uitest::pumpPending();
}

// A display goes: the editor's limits follow the displays that are left, and
// the window, which alone hears of the change, is brought within them. The
// real tuner editor, opened with a 2560 x 1440 display beside the X server's
// 1600 x 1200 screen.
TEST (StandaloneWindow, IsBroughtWithinTheLimitsOfTheDisplaysLeftWhenOneGoes)
{
    uitest::DisplaysStandIn displays ({ { 1600, 0, 2560, 1440 } });

    auto window = std::make_unique<juce::NorvekStandaloneWindow> (
        "VX-750 Tuner", juce::Colours::black, std::make_unique<juce::StandalonePluginHolder> (nullptr, false));
    ASSERT_NE (window->getEditor(), nullptr);
    ASSERT_TRUE (settle (*window).has_value());

    const auto& limits = *window->getEditor()->getConstrainer();
    EXPECT_EQ (limits.getMaximumWidth(), 2430);
    auto* handle = window->getPeer()->getNativeHandle();

    window->getEditor()->setSize (2000, 645); // as the user's drag would
    auto size = settle (*window);
    ASSERT_TRUE (size.has_value());
    EXPECT_EQ (size->window.getWidth(), 2000);

    displays.keepOnly ({});
    EXPECT_EQ (limits.getMaximumWidth(), 1600);
    EXPECT_EQ (limits.getMaximumHeight(), 516);
    size = settle (*window);
    ASSERT_TRUE (size.has_value());
    EXPECT_EQ (size->window.getWidth(), 1600);
    EXPECT_EQ (size->window.getHeight(), 516);

    const juce::Rectangle<int> hinted { 911, 294, 1600, 516 };
    EXPECT_EQ (hintsAfterConfigureReply (handle, hinted), hinted);

    window = nullptr;
    uitest::pumpPending();
}

TEST (StandaloneWindow, AFrameOfAPeerWithoutFrameIsEmpty)
{
    juce::NorvekStandaloneWindow::FrameConstrainer frame;
    EXPECT_EQ (frame.getAdditionalBorder(), juce::BorderSize<int>());

    juce::Component unshown;
    frame.frameOwner = &unshown;
    EXPECT_EQ (frame.getAdditionalBorder(), juce::BorderSize<int>());
}

TEST (QuitSignals, SigintAndSigtermArriveOnTheMessageThread)
{
    for (const auto signal : { SIGTERM, SIGINT })
    {
        struct sigaction before {};
        ::sigaction (signal, nullptr, &before);

        // Atomic: a wrong handler would count from the signal's thread.
        std::atomic<int> requests { 0 };
        std::atomic<int> requestsOnTheMessageThread { 0 };
        {
            QuitSignals quit ([&]
            {
                ++requests;
                if (juce::MessageManager::getInstance()->isThisTheMessageThread())
                    ++requestsOnTheMessageThread;
            });
            ASSERT_TRUE (quit.isInstalled());

            // Only one set of handlers at a time.
            QuitSignals second ([] {});
            EXPECT_FALSE (second.isInstalled());

            // Raised on a thread of its own, the handler runs there: the
            // request must still come on the message thread, from its loop.
            std::thread ([signal] { ::raise (signal); }).join();
            EXPECT_EQ (requests.load(), 0) << "nothing runs inside the signal handler";
            EXPECT_TRUE (uitest::pumpUntil ([&] { return requests == 1; }));
            EXPECT_EQ (requestsOnTheMessageThread.load(), 1) << "the request runs on the message thread";
        }

        struct sigaction after {};
        ::sigaction (signal, nullptr, &after);
        EXPECT_EQ (after.sa_handler, before.sa_handler) << "the previous handler is back";
    }
}

} // namespace
} // namespace norvek
