#pragma once

// The in-process interface test bench: GoogleTest under Xvfb with JUCE's
// message loop running on the test's own thread. A test shows components in
// real desktop windows, finds them by "test-id" through the component tree
// (JUCE 7.0.5 has no Linux accessibility backend, so this is how a test sees
// what a user would), reads titles, tooltips and bounds, drives the mouse and
// keyboard through the windows' peers exactly as X11 events would arrive, and
// snapshots into juce::Image to compare pixels or save PNGs to look at.
//
// Using it in a new folder (editor/, about/, standalone/):
//   add_executable(vx_editor_ui_tests EditorWindowTest.cpp ...)
//   target_link_libraries(vx_editor_ui_tests PRIVATE vx_editor vx_ui_bench vx_warnings)
//   vx_add_ui_test(vx_editor_ui_tests)   # runs it under xvfb-run from CTest
// vx_ui_bench brings GoogleTest and a main() that starts JUCE's GUI side once;
// don't link GTest::gtest_main as well. Everything runs on the message thread
// (the test's thread), so tests may touch components directly.
//
// A test, in short:
//   norvek::uitest::TestWindow window (myComponent, 400, 300);
//   auto* button = norvek::uitest::findByTestId (window.content(), "mute");
//   norvek::uitest::click (*button);
//   norvek::uitest::pumpUntil ([&] { return state.muted(); });
//   auto image = norvek::uitest::snapshot (window.content());
//   norvek::uitest::savePng (image, "mute-on");   // <build>/tests/ui-snapshots/
//
// Pixel rules: juce::Image pixels are premultiplied inside, so compare with a
// tolerance (coloursClose) rather than exact equality wherever alpha < 1.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

namespace norvek::uitest
{

//==============================================================================
// Message loop. JUCE's timers, async updates and window events only happen
// while one of these runs.

// Runs the message loop for about `ms` milliseconds.
void pump (int ms);

// Runs the message loop until `done` returns true or timeoutMs pass; returns
// what `done` returned last. Use this, not sleeps, to wait for anything.
bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 2000);

// Delivers every message already posted, without waiting.
void pumpPending();

//==============================================================================
// Windows.

// A real top-level desktop window (no frame, as Xvfb has no window manager)
// holding `content` at the given size; the content is not owned. The window
// is shown, mapped and given the input focus before the constructor returns. Optional look-and-feel
// for the whole window (not owned; must outlive the window).
class TestWindow
{
public:
    TestWindow (juce::Component& content, int width, int height, juce::LookAndFeel* look = nullptr,
                juce::Point<int> screenPosition = { 100, 100 });
    ~TestWindow();

    TestWindow (const TestWindow&) = delete;
    TestWindow& operator= (const TestWindow&) = delete;

    juce::Component& window() noexcept { return top; }
    juce::Component& content() noexcept { return contentComponent; }
    juce::ComponentPeer* peer() const { return top.getPeer(); }

private:
    class Top : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override;
        void resized() override;
    };

    Top top;
    juce::Component& contentComponent;
};

//==============================================================================
// Displays.

// Stands in for the displays JUCE found, as a display plugged in or removed
// would change them, and tells every window on the desktop of the change the
// way JUCE does when it finds one (ComponentPeer::handleScreenSizeChange).
// The displays JUCE found come back, told the same way, when it goes.
class DisplaysStandIn
{
public:
    // The display JUCE found first (the X server's screen) with the given
    // extra displays beside it, each a copy of it with its own area (total
    // and user area alike).
    explicit DisplaysStandIn (const std::vector<juce::Rectangle<int>>& extraAreas);
    ~DisplaysStandIn();

    DisplaysStandIn (const DisplaysStandIn&) = delete;
    DisplaysStandIn& operator= (const DisplaysStandIn&) = delete;

    // Keeps the first display and the given extra ones only, and tells the
    // windows.
    void keepOnly (const std::vector<juce::Rectangle<int>>& extraAreas);

private:
    juce::Array<juce::Displays::Display> found;
};

//==============================================================================
// Finding components.

// The component whose "test-id" property is `id`: the root itself or any
// descendant, depth first; null when none.
juce::Component* findByTestId (juce::Component& root, juce::StringRef id);

// The same, searched through every window on the desktop (menus and
// tooltips are windows of their own).
juce::Component* findOnDesktopByTestId (juce::StringRef id);

template <typename ComponentType>
ComponentType* findByTestIdAs (juce::Component& root, juce::StringRef id)
{
    return dynamic_cast<ComponentType*> (findByTestId (root, id));
}

// Every component under root (root included) that carries a "test-id", in
// depth-first order.
std::vector<juce::Component*> allWithTestIds (juce::Component& root);

// Every component under root (root included) for which `match` is true.
std::vector<juce::Component*> findAll (juce::Component& root, const std::function<bool (juce::Component&)>& match);

// The desktop windows, topmost last as JUCE keeps them.
std::vector<juce::Component*> desktopWindows();

// The popup menu windows now showing (desktop menus and menus embedded in a
// parent component), in the order found; their items are children with the
// accessibility role menuItem whose titles are the item texts.
std::vector<juce::Component*> menuWindows();

// The items of a menu window, in order: section headers included (their
// title is the header text), separators excluded.
std::vector<juce::Component*> menuItems (juce::Component& menuWindow);

// The item of a menu window whose text is `text`; null when none.
juce::Component* menuItem (juce::Component& menuWindow, juce::StringRef text);

// The tooltip window showing now, or null.
juce::TooltipWindow* visibleTooltip();

//==============================================================================
// What a user (or an accessibility client) would read.

juce::String title (juce::Component& c);       // getTitle(), or the accessibility title when empty
juce::String tooltip (juce::Component& c);     // the TooltipClient's tip, empty when none
juce::Rectangle<int> screenBounds (juce::Component& c);
juce::Rectangle<int> boundsIn (juce::Component& c, juce::Component& ancestor);

//==============================================================================
// Mouse and keyboard, sent through the peer of the window holding the
// component, so hit-testing, mouse listeners, popup menus and tooltips see
// what they would see from X11. Positions are in the component's own
// coordinates; by default its centre. Moves and presses also put the X
// server's pointer there (tooltips ask X where it is); drag steps do not, as
// the server's own motion events would report no button held.

void moveMouse (juce::Component& c, std::optional<juce::Point<int>> at = {}, juce::ModifierKeys mods = {});
void mouseDown (juce::Component& c, std::optional<juce::Point<int>> at = {}, juce::ModifierKeys mods = {});
void mouseUp (juce::Component& c, std::optional<juce::Point<int>> at = {}, juce::ModifierKeys mods = {});

// Move, press and release (left button unless mods name another), then
// deliver the messages they posted. Ctrl is juce::ModifierKeys::ctrlModifier
// (the command modifier on Linux).
void click (juce::Component& c, std::optional<juce::Point<int>> at = {}, juce::ModifierKeys mods = {});
void doubleClick (juce::Component& c, std::optional<juce::Point<int>> at = {}, juce::ModifierKeys mods = {});
void drag (juce::Component& c, juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys mods = {}, int steps = 8);
void wheel (juce::Component& c, float deltaY, std::optional<juce::Point<int>> at = {});

// Gives c the keyboard focus and sends the key through its window's peer.
// Returns whether some component used the key.
bool pressKey (juce::Component& c, const juce::KeyPress& key);

// Moves the pointer to the screen's corner, off the test windows.
void moveMouseAway();

//==============================================================================
// Snapshots and pixels.

// The component painted alone into an ARGB image (children included), at
// `scale` device pixels per component pixel.
juce::Image snapshot (juce::Component& c, float scale = 1.0f);

// True when each channel (alpha included) differs by at most `tolerance`.
bool coloursClose (juce::Colour a, juce::Colour b, int tolerance = 3);

// The colour under a dim layer that keeps `level` of each channel, opaque.
juce::Colour dimmed (juce::Colour c, float level);

// Pixels on a grid `step` pixels apart where `a` and `b` (one size) are not
// close: 0 when a picture came back as it was.
int differingPixels (const juce::Image& a, const juce::Image& b, int step = 3, int tolerance = 1);

// Pixels in `area` (whole image when empty) close to `colour`.
int countPixels (const juce::Image& image, juce::Colour colour, int tolerance = 3, juce::Rectangle<int> area = {});

// The smallest rectangle holding every pixel close to `colour`; empty when none.
juce::Rectangle<int> boundsOfColour (const juce::Image& image, juce::Colour colour, int tolerance = 3);

// The opaque (alpha above `minAlpha`) pixels' bounding box.
juce::Rectangle<int> inkBounds (const juce::Image& image, int minAlpha = 0);

// Writes the image as <snapshot folder>/<name>.png and returns the file. The
// folder is $VX_UI_SNAPSHOT_DIR, else the bench's default in the build tree.
juce::File savePng (const juce::Image& image, const juce::String& name);

} // namespace norvek::uitest
