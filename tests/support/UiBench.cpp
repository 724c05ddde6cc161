/*
 * Runs interface tests within the test process: it shows components in real desktop windows, feeds
 * input to their peers and reads the outcome back from the component tree or from pixels. An input
 * helper maps a component position to window coordinates, hands the event to the peer, then
 * delivers posted messages so that asynchronous handlers have run before it returns. The finders
 * walk down from a given root or from the desktop's window list. All of it shares JUCE's
 * process-wide desktop, display list and current modifiers, which exist between the environment's
 * SetUp and TearDown.
 */
#include "UiBench.h"

#include "MessagePump.h"
#include "WindowManagerAtoms.h"

#include <gtest/gtest.h>

namespace norvek::uitest
{

//==============================================================================
void pumpPending() { test::runPostedMessages(); }

bool pumpUntil (const std::function<bool()>& done, int timeoutMs) { return test::runMessageLoopUntil (done, timeoutMs); }

void pump (int ms) { test::runMessageLoopFor (ms); }

//==============================================================================
namespace
{

// Returns a reference into the desktop's live list, so a change made through it is what JUCE
// itself reads next. Whoever needs the old contents must copy them first, as DisplaysStandIn does
// into found.
juce::Array<juce::Displays::Display>& displaysOfTheDesktop()
{
    // The list is public in JUCE's Displays; only the desktop's own copy is const.
    return const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()).displays;
}

void tellEveryWindowTheDisplaysChanged()
{
    // Counting down with a null check keeps the loop within the list even if a window closes while
    // it handles the change.
    for (auto i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            peer->handleScreenSizeChange();
}

} // namespace

DisplaysStandIn::DisplaysStandIn (const std::vector<juce::Rectangle<int>>& extraAreas)
    : found (displaysOfTheDesktop())
{
    keepOnly (extraAreas);
}

DisplaysStandIn::~DisplaysStandIn()
{
    displaysOfTheDesktop() = found;
    tellEveryWindowTheDisplaysChanged();
}

// Rebuilds the list from found each time, so calls do not add up: areas A and B followed by a call
// with only A leave the first display and A.
void DisplaysStandIn::keepOnly (const std::vector<juce::Rectangle<int>>& extraAreas)
{
    auto& displays = displaysOfTheDesktop();
    displays.clearQuick();

    // With no display found at the start there is nothing to copy the extras from: the list stays
    // empty and extraAreas has no effect.
    if (! found.isEmpty())
    {
        displays.add (found.getFirst());

        for (const auto& area : extraAreas)
        {
            // The copy carries over the first display's scale and other fields. Clearing isMain
            // keeps the copies from competing with the first display as the main one.
            auto extra = found.getFirst();
            extra.isMain = false;
            extra.totalArea = extra.userArea = area;
            extra.topLeftPhysical = area.getTopLeft();
            displays.add (extra);
        }
    }

    tellEveryWindowTheDisplaysChanged();
}

//==============================================================================
void TestWindow::Top::paint (juce::Graphics& g)
{
    // The window is declared opaque, so paint has to cover every pixel; the colour comes from the
    // look-and-feel in force for the window.
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
}

void TestWindow::Top::resized()
{
    for (auto* child : getChildren())
        child->setBounds (getLocalBounds());
}

TestWindow::TestWindow (juce::Component& content, int width, int height, juce::LookAndFeel* look,
                        juce::Point<int> screenPosition)
    : contentComponent (content)
{
    // Set before the content is added, so the content finds this look-and-feel as soon as it has a
    // parent.
    if (look != nullptr)
        top.setLookAndFeel (look);
    top.setOpaque (true);
    // Added before setBounds, as the size change calls Top::resized, which is what gives the
    // content its width and height.
    top.addAndMakeVisible (contentComponent);
    top.setBounds (screenPosition.x, screenPosition.y, width, height);
    top.addToDesktop (0);
    top.setVisible (true);
    // This wait and the focus wait below are capped at 2000 ms and their results are not checked,
    // so the constructor carries on after a timeout.
    pumpUntil ([this] { return top.isShowing() && top.getPeer() != nullptr; }, 2000);
    pump (30); // let X map the window and deliver its first expose

    // Without a window manager nothing gives the window the input focus; JUCE
    // treats the process as in the background then (menus dismiss themselves).
    if (auto* p = top.getPeer())
        p->grabFocus();
    pumpUntil ([] { return juce::Process::isForegroundProcess(); }, 2000);
}

// Dismisses menus while their window still exists, then detaches the content, which belongs to the
// test and may live on.
TestWindow::~TestWindow()
{
    juce::PopupMenu::dismissAllActiveMenus();
    top.removeChildComponent (&contentComponent);
    top.removeFromDesktop();
    // Lets go of the look-and-feel before top is destroyed, because the caller owns it and JUCE
    // expects no component to be using one when it is deleted.
    top.setLookAndFeel (nullptr);
    pumpPending();
}

//==============================================================================
namespace
{
const juce::Identifier testIdProperty ("test-id");

// Tests a parent before its children and appends to out without clearing it, so menuWindows can
// gather several windows into one list. The match function must not add or remove children, as the
// loop is walking them.
void collect (juce::Component& c, const std::function<bool (juce::Component&)>& match, std::vector<juce::Component*>& out)
{
    if (match (c))
        out.push_back (&c);
    for (auto* child : c.getChildren())
        collect (*child, match, out);
}

// Goes by the accessibility role because JUCE keeps its menu window class private. A component
// without a handler counts as no menu.
bool isMenuWindow (juce::Component& c)
{
    auto* handler = c.getAccessibilityHandler();
    return handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu;
}

bool isMenuItem (juce::Component& c)
{
    auto* handler = c.getAccessibilityHandler();
    return handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem;
}

// The peer of the window holding c; a test failure when c is in no window.
juce::ComponentPeer* peerOf (juce::Component& c)
{
    auto* peer = c.getPeer();
    if (peer == nullptr)
        ADD_FAILURE() << "the component is not in a window on the desktop";
    return peer;
}

// Example: a 100 by 30 component at (20, 10) in the window has its centre at (50, 15), which is
// sent as (70, 25). Parents and transforms in between are followed by getLocalPoint.
juce::Point<float> inPeer (juce::ComponentPeer& peer, juce::Component& c, std::optional<juce::Point<int>> at)
{
    const auto local = at.value_or (c.getLocalBounds().getCentre());
    return peer.getComponent().getLocalPoint (&c, local).toFloat();
}

void sendMouse (juce::ComponentPeer& peer, juce::Point<float> position, juce::ModifierKeys mods)
{
    // JUCE's X11 event handler records the modifiers before it passes an
    // event on, and popup menus read them from there.
    juce::ModifierKeys::currentModifiers = mods;
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis());
}

juce::ModifierKeys withButton (juce::ModifierKeys mods)
{
    // A button named by the caller wins: rightButtonModifier stays a right click, while
    // ctrlModifier alone becomes ctrl with the left button.
    return mods.isAnyMouseButtonDown() ? mods : mods.withFlags (juce::ModifierKeys::leftButtonModifier);
}

juce::ModifierKeys withoutButtons (juce::ModifierKeys mods)
{
    return mods.withoutMouseButtons();
}
} // namespace

juce::Component* findByTestId (juce::Component& root, juce::StringRef id)
{
    // The parent is tested before its children, so when an id occurs twice the first one in
    // depth-first order is returned.
    if (root.getProperties()[testIdProperty].toString() == juce::String (id))
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findByTestId (*child, id))
            return found;
    return nullptr;
}

juce::Component* findOnDesktopByTestId (juce::StringRef id)
{
    for (auto* w : desktopWindows())
        if (auto* found = findByTestId (*w, id))
            return found;
    return nullptr;
}

// The result holds plain pointers that are good only while the components live; running the
// message loop may delete some, such as the items of a closing menu.
std::vector<juce::Component*> findAll (juce::Component& root, const std::function<bool (juce::Component&)>& match)
{
    std::vector<juce::Component*> out;
    collect (root, match, out);
    return out;
}

std::vector<juce::Component*> allWithTestIds (juce::Component& root)
{
    return findAll (root, [] (juce::Component& c) { return c.getProperties().contains (testIdProperty); });
}

std::vector<juce::Component*> desktopWindows()
{
    std::vector<juce::Component*> out;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i))
            out.push_back (c);
    return out;
}

std::vector<juce::Component*> menuWindows()
{
    std::vector<juce::Component*> out;
    // Searches each window's whole tree, not just its top component, because an embedded menu is a
    // child somewhere inside its parent's window.
    for (auto* w : desktopWindows())
        collect (*w, [] (juce::Component& c) { return c.isVisible() && isMenuWindow (c); }, out);
    return out;
}

std::vector<juce::Component*> menuItems (juce::Component& menuWindow)
{
    // Disabled items are hidden from accessibility clients but keep their
    // title; separators have none.
    std::vector<juce::Component*> out;
    for (auto* child : menuWindow.getChildren())
        if (isMenuItem (*child) || title (*child).isNotEmpty())
            out.push_back (child);
    return out;
}

// The whole text must match, case included: "Mute" does not find "Mute all". Section headers can
// match too, as menuItems lists them.
juce::Component* menuItem (juce::Component& menuWindow, juce::StringRef text)
{
    for (auto* item : menuItems (menuWindow))
        if (title (*item) == juce::String (text))
            return item;
    return nullptr;
}

// A TooltipWindow exists while hidden, so finding one is not enough and visibility is checked.
// Searching below each window also finds one that lives inside a parent component.
juce::TooltipWindow* visibleTooltip()
{
    for (auto* w : desktopWindows())
        for (auto* c : findAll (*w, [] (juce::Component& x) { return dynamic_cast<juce::TooltipWindow*> (&x) != nullptr; }))
            if (c->isVisible())
                return dynamic_cast<juce::TooltipWindow*> (c);
    return nullptr;
}

//==============================================================================
juce::String title (juce::Component& c)
{
    if (c.getTitle().isNotEmpty())
        return c.getTitle();
    // Reached for components with no title of their own; a TextButton, for one, answers here with
    // its button text.
    if (auto* handler = c.getAccessibilityHandler())
        return handler->getTitle();
    return {};
}

juce::String tooltip (juce::Component& c)
{
    if (auto* client = dynamic_cast<juce::TooltipClient*> (&c))
        return client->getTooltip();
    return {};
}

juce::Rectangle<int> screenBounds (juce::Component& c)
{
    return c.getScreenBounds();
}

juce::Rectangle<int> boundsIn (juce::Component& c, juce::Component& ancestor)
{
    // Works across several levels: c at (5, 5) in a panel at (10, 20) of the ancestor gives a
    // rectangle starting at (15, 25).
    return ancestor.getLocalArea (&c, c.getLocalBounds());
}

//==============================================================================
// Moves the X server's own pointer there too: tooltips and hover checks ask
// X where the pointer is. Only while no button is held, as the server's
// motion events carry its own (empty) button state.
void warpPointer (juce::ComponentPeer& peer, juce::Point<float> position)
{
    // Rounded to whole pixels because the pointer sits on whole pixels; an unrounded position
    // might never compare equal in the wait below.
    const auto global = peer.localToGlobal (position).roundToInt();
    if (juce::Desktop::getMousePosition() != global)
    {
        juce::Desktop::setMousePosition (global);
        // Waits for X to report the new place, then delivers the motion event it caused. Left
        // queued, that event would reach JUCE after the press that follows and report no button
        // held.
        pumpUntil ([global] { return juce::Desktop::getMousePosition() == global; }, 500);
        pumpPending();
    }
}

void moveMouse (juce::Component& c, std::optional<juce::Point<int>> at, juce::ModifierKeys mods)
{
    if (auto* peer = peerOf (c))
    {
        const auto p = inPeer (*peer, c, at);
        warpPointer (*peer, p);
        sendMouse (*peer, p, withoutButtons (mods));
    }
    pumpPending();
}

void mouseDown (juce::Component& c, std::optional<juce::Point<int>> at, juce::ModifierKeys mods)
{
    if (auto* peer = peerOf (c))
    {
        const auto p = inPeer (*peer, c, at);
        warpPointer (*peer, p);
        // The move comes first so that JUCE has the component under the mouse before the button
        // goes down. The button then counts as held until mouseUp.
        sendMouse (*peer, p, withoutButtons (mods));
        sendMouse (*peer, p, withButton (mods));
    }
    pumpPending();
}

void mouseUp (juce::Component& c, std::optional<juce::Point<int>> at, juce::ModifierKeys mods)
{
    if (auto* peer = peerOf (c))
        sendMouse (*peer, inPeer (*peer, c, at), withoutButtons (mods));
    pumpPending();
}

void click (juce::Component& c, std::optional<juce::Point<int>> at, juce::ModifierKeys mods)
{
    // The peer and position are taken first: the click may delete c (a menu item).
    auto* peer = peerOf (c);
    if (peer == nullptr)
        return;
    const auto p = inPeer (*peer, c, at);
    warpPointer (*peer, p);
    sendMouse (*peer, p, withoutButtons (mods));
    // Messages are delivered after each step, so whatever the move or the press posts is handled
    // before the next event arrives.
    pumpPending();
    sendMouse (*peer, p, withButton (mods));
    pumpPending();
    sendMouse (*peer, p, withoutButtons (mods));
    pumpPending();
}

// The second click looks up the peer and position again, so c must survive the first. JUCE makes a
// double click of the pair only if they come close enough in time and place.
void doubleClick (juce::Component& c, std::optional<juce::Point<int>> at, juce::ModifierKeys mods)
{
    click (c, at, mods);
    click (c, at, mods);
}

void drag (juce::Component& c, juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys mods, int steps)
{
    auto* peer = peerOf (c);
    if (peer == nullptr)
        return;
    mouseDown (c, from, mods);
    for (int i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing makes the last step land exactly on the target: 100 pixels
        // in 8 steps gives 12, 25, 37 and so on to 100. The position is mapped anew each time, so
        // a component that moves with the drag shifts the points sent.
        sendMouse (*peer, inPeer (*peer, c, from + (to - from) * i / steps), withButton (mods));
        pumpPending();
    }
    mouseUp (c, to, mods);
}

void wheel (juce::Component& c, float deltaY, std::optional<juce::Point<int>> at)
{
    auto* peer = peerOf (c);
    if (peer == nullptr)
        return;
    // The braces zero every other field, so the event has no horizontal movement and is neither
    // reversed, smooth nor inertial.
    juce::MouseWheelDetails details {};
    details.deltaY = deltaY;
    peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, inPeer (*peer, c, at),
                            juce::Time::currentTimeMillis(), details);
    pumpPending();
}

bool pressKey (juce::Component& c, const juce::KeyPress& key)
{
    auto* peer = peerOf (c);
    if (peer == nullptr)
        return false;
    // Focus comes first because the peer offers a key to the focused component and then to its
    // parents.
    c.grabKeyboardFocus();
    juce::ModifierKeys::currentModifiers = key.getModifiers();
    const auto used = peer->handleKeyPress (key);
    // Reset so that the key's modifiers do not linger for code that reads the current modifiers
    // later.
    juce::ModifierKeys::currentModifiers = {};
    pumpPending();
    return used;
}

void moveMouseAway()
{
    auto windows = desktopWindows();
    if (windows.empty())
        return;
    auto& w = *windows.front();
    if (auto* peer = w.getPeer())
    {
        juce::Desktop::setMousePosition ({ 1, 1 });
        pumpPending();
        // A point far outside the window makes JUCE see the mouse leave whatever it was over,
        // without relying on an event from X. The first window serves only as the carrier.
        sendMouse (*peer, { -1000.0f, -1000.0f }, {});
    }
    pumpPending();
}

//==============================================================================
juce::Image snapshot (juce::Component& c, float scale)
{
    // JUCE paints an opaque component into an RGB image; converting gives every snapshot the same
    // format. A 400 by 300 component at scale 2 gives 800 by 600 pixels.
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale).convertedToFormat (juce::Image::ARGB);
}

bool coloursClose (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

juce::Colour dimmed (juce::Colour c, float level)
{
    // Alpha is set to 1 whatever c had: red 200 at level 0.5 becomes 100, fully opaque.
    return juce::Colour::fromFloatRGBA (c.getFloatRed() * level, c.getFloatGreen() * level, c.getFloatBlue() * level, 1.0f);
}

// A width of 10 with step 3 is read at x = 0, 3, 6 and 9, so a change lying between grid points
// goes uncounted. The step must be at least 1 for the loops to end.
int differingPixels (const juce::Image& a, const juce::Image& b, int step, int tolerance)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); y += step)
        for (int x = 0; x < a.getWidth(); x += step)
            n += coloursClose (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance) ? 0 : 1;
    return n;
}

int countPixels (const juce::Image& image, juce::Colour colour, int tolerance, juce::Rectangle<int> area)
{
    // Checked before clipping on purpose of the result: an area wholly outside the image becomes
    // empty only afterwards and counts 0 rather than the whole image.
    if (area.isEmpty())
        area = image.getBounds();
    area = area.getIntersection (image.getBounds());
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += coloursClose (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
    return n;
}

// Grows the box one matching pixel at a time: matches at (3, 4) and (7, 5) give x 3, y 4, width 5,
// height 2.
juce::Rectangle<int> boundsOfColour (const juce::Image& image, juce::Colour colour, int tolerance)
{
    juce::Rectangle<int> bounds;
    bool any = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (coloursClose (image.getPixelAt (x, y), colour, tolerance))
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                bounds = any ? bounds.getUnion (pixel) : pixel;
                any = true;
            }
    return bounds;
}

juce::Rectangle<int> inkBounds (const juce::Image& image, int minAlpha)
{
    juce::Rectangle<int> bounds;
    bool any = false;
    // The comparison is strict: with minAlpha 0 a pixel of alpha 1 counts and a fully transparent
    // one does not.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > minAlpha)
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                bounds = any ? bounds.getUnion (pixel) : pixel;
                any = true;
            }
    return bounds;
}

juce::File savePng (const juce::Image& image, const juce::String& name)
{
    // The environment variable wins over the folder built in at compile time, and the working
    // directory is the last resort. A folder given here should be an absolute path, as juce::File
    // expects.
    auto folder = juce::SystemStats::getEnvironmentVariable ("VX_UI_SNAPSHOT_DIR", {});
   #ifdef VX_UI_SNAPSHOT_DEFAULT_DIR
    if (folder.isEmpty())
        folder = VX_UI_SNAPSHOT_DEFAULT_DIR;
   #endif
    const auto dir = folder.isEmpty() ? juce::File::getCurrentWorkingDirectory().getChildFile ("ui-snapshots")
                                      : juce::File (folder);
    dir.createDirectory();
    const auto file = dir.getChildFile (name + ".png");
    // FileOutputStream writes on from the end of an existing file, so an earlier picture of the
    // same name has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}

} // namespace norvek::uitest

//==============================================================================
namespace
{
// JUCE's GUI side, started once for the whole run on this (the message) thread.
class JuceGuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }

    // Menus and pending messages are dealt with while JUCE is still running; the reset then shuts
    // its GUI side down.
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        norvek::uitest::pumpPending();
        juce.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Comes before RUN_ALL_TESTS, whose SetUp starts JUCE, so the atoms exist by the time JUCE
    // looks them up.
    prepareWindowManagerAtoms();
    ::testing::AddGlobalTestEnvironment (new JuceGuiEnvironment());
    return RUN_ALL_TESTS();
}
