/*
 * Keeps track of the popup menu windows that belong to one editor and closes them together. When
 * menus are shown, the dismisser is looked up from the owner through a process-wide list that
 * constructor and destructor maintain, and the windows that appeared during the show call are
 * registered with it. Registration starts a timer that watches for a fresh press outside; the
 * timer stops once no registered window is visible. Closing goes through onDismiss, by default
 * dismissOwnMenus.
 */
#include "MenuAutoDismiss.h"

#include <algorithm>

namespace norvek
{
namespace
{

// JUCE names its popup menu windows so.
const juce::String kMenuName ("menu");

// The dismissers alive in the process (message thread only).
std::vector<MenuAutoDismiss*>& liveDismissers()
{
    static std::vector<MenuAutoDismiss*> all;
    return all;
}

void collectMenus (const juce::Component& parent, std::vector<juce::Component::SafePointer<juce::Component>>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getName() == kMenuName)
            found.emplace_back (child);

        collectMenus (*child, found);
    }
}

} // namespace

MenuAutoDismiss::MenuAutoDismiss (juce::Component& editorToWatch)
    : editor (editorToWatch)
{
    onDismiss = [this] { dismissOwnMenus(); };
    mousePosition = [] { return juce::Desktop::getMousePosition(); };
    windowBounds = [this]
    {
        // An empty rectangle contains no point, so while the editor is not showing no press counts
        // as inside its window.
        if (! editor.isShowing())
            return juce::Rectangle<int>();

        return editor.getTopLevelComponent()->getScreenBounds();
    };
    mouseButtonDown = []
    {
        // Read in real time because JUCE's stored modifiers follow the events it receives, and a
        // press in another application's window sends it none.
        return juce::ModifierKeys::getCurrentModifiersRealtime()
            .testFlags (juce::ModifierKeys::allMouseButtonModifiers);
    };
    isOverMenu = [] (juce::Point<int> p) { return isOverFloatingMenu (p); };

    liveDismissers().push_back (this);
    editor.addComponentListener (this);
}

MenuAutoDismiss::~MenuAutoDismiss()
{
    stopTimer();
    editor.removeComponentListener (this);

    // Menu windows can outlive this object, so each one still alive must drop its pointer to this
    // listener.
    for (auto& w : registered)
        if (w != nullptr)
            w->removeComponentListener (this);

    auto& all = liveDismissers();
    all.erase (std::remove (all.begin(), all.end(), this), all.end());
}

void MenuAutoDismiss::componentMovedOrResized (juce::Component& component, bool, bool)
{
    // The registered menu windows move and resize as they open.
    if (&component != &editor)
        return;

    if (onDismiss != nullptr)
        onDismiss();
}

void MenuAutoDismiss::componentVisibilityChanged (juce::Component& component)
{
    if (&component != &editor)
        updatePolling();
}

void MenuAutoDismiss::componentBeingDeleted (juce::Component& component)
{
    if (&component == &editor)
    {
        stopTimer();
        return;
    }

    // A window being deleted can still report itself visible, so it leaves the list before
    // updatePolling looks for open ones.
    forget (component);
    updatePolling();
}

void MenuAutoDismiss::timerCallback()
{
    pollMouse();

    // Whatever way the menus went, the poll ends with the last of them.
    updatePolling();
}

void MenuAutoDismiss::updatePolling()
{
    const bool anyOpen = std::any_of (registered.begin(), registered.end(),
                                      [] (const auto& w) { return w != nullptr && w->isVisible(); });

    if (! anyOpen)
    {
        stopTimer();
        return;
    }

    if (! isTimerRunning())
    {
        // A press the poll saw before it stopped is no press held now.
        wasDown = false;
        startTimerHz (30);
    }
}

void MenuAutoDismiss::forget (juce::Component& menuWindow)
{
    menuWindow.removeComponentListener (this);
    registered.erase (std::remove_if (registered.begin(), registered.end(),
                                      [&] (const auto& w) { return w == nullptr || w == &menuWindow; }),
                      registered.end());
}

void MenuAutoDismiss::pollMouse()
{
    if (! mouseButtonDown())
    {
        wasDown = false;
        return;
    }

    // A held button counts as one press.
    if (wasDown)
        return;

    // Set before the position is tested: a press that begins inside the window and is dragged out
    // stays spent and dismisses nothing until the button has been released.
    wasDown = true;

    const auto position = mousePosition();

    if (windowBounds().contains (position))
        return;

    if (isOverMenu != nullptr && isOverMenu (position))
        return;

    if (onDismiss != nullptr)
        onDismiss();
}

bool MenuAutoDismiss::isOverFloatingMenu (juce::Point<int> screenPosition)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        auto* c = desktop.getComponent (i);

        if (c == nullptr || ! c->isVisible() || c->getName() != kMenuName)
            continue;

        if (c->getScreenBounds().contains (screenPosition))
            return true;
    }

    return false;
}

void MenuAutoDismiss::registerMenu (juce::Component& menuWindow)
{
    // Forgetting first leaves one entry for a window registered twice. For a new window it only
    // clears out entries whose windows have gone.
    forget (menuWindow);
    registered.emplace_back (&menuWindow);
    menuWindow.addComponentListener (this);
    updatePolling();
}

bool MenuAutoDismiss::dismissOwnMenus()
{
    MenuWindows own;
    collectMenus (editor, own);

    for (auto& w : registered)
    {
        if (w == nullptr)
            continue;

        // Listening ends before the windows are closed, otherwise hiding each one would call back
        // into updatePolling during the dismissal.
        w->removeComponentListener (this);

        // collectMenus has already listed the windows inside the editor, so only those outside it
        // are added.
        if (! editor.isParentOf (w))
            own.push_back (w);
    }

    // Cleared before closing, so a menu registered by something the closing sets off keeps its
    // entry and its poll.
    registered.clear();
    stopTimer();
    return closeMenus (own);
}

bool MenuAutoDismiss::closeMenus (const MenuWindows& windows)
{
    // A copy: what closing a menu sets off may change the caller's list.
    auto own = windows;
    bool anyOpen = false;

    for (auto& w : own)
    {
        if (w == nullptr || ! w->isVisible())
            continue;

        anyOpen = true;

        // As JUCE does when it dismisses menus: the window may outlive the
        // look-and-feel it was drawn with until its deletion comes round.
        w->setLookAndFeel (nullptr);

        // Leaving the modal state gives the menu's callback a result of 0 and
        // lets JUCE delete the window; hiding it stops its mouse tracking now.
        if (w != nullptr && w->isCurrentlyModal (false))
            w->exitModalState (0);

        // Tested again because the calls above can run code that deletes the window.
        if (w != nullptr)
            w->setVisible (false);
    }

    return anyOpen;
}

MenuAutoDismiss* MenuAutoDismiss::forComponent (const juce::Component* owner)
{
    const auto& all = liveDismissers();

    // The walk starts at the owner and goes outwards, so with one watched component inside another
    // the inner one's dismisser is returned. A null owner yields null.
    for (auto* c = owner; c != nullptr; c = c->getParentComponent())
        for (auto* d : all)
            if (&d->editor == c)
                return d;

    return nullptr;
}

MenuAutoDismiss::MenuWindows MenuAutoDismiss::openMenuWindows (const juce::Component* root)
{
    MenuWindows found;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == kMenuName)
            found.emplace_back (c);

    // Looks below root but not at root itself; a root on the desktop was already checked by the
    // loop above.
    if (root != nullptr)
        collectMenus (*root, found);

    return found;
}

void MenuAutoDismiss::showOwnedMenus (const juce::Component* owner, const std::function<void()>& show)
{
    auto* dismisser = forComponent (owner);

    if (dismisser == nullptr)
    {
        if (show != nullptr)
            show();

        return;
    }

    // The windows are compared as soon as show returns, so show must open its menus before
    // returning; one that appears later is not registered.
    for (auto& w : menusOpenedBy (owner, show))
        if (w != nullptr)
            dismisser->registerMenu (*w);
}

MenuAutoDismiss::MenuWindows MenuAutoDismiss::menusOpenedBy (const juce::Component* owner,
                                                             const std::function<void()>& show)
{
    // Searched from the top-level component because an embedded menu can be hosted well above its
    // owner. Without an owner only desktop windows are compared.
    const auto* root = owner != nullptr ? owner->getTopLevelComponent() : nullptr;
    const auto before = openMenuWindows (root);

    if (show != nullptr)
        show();

    MenuWindows opened;

    for (auto& w : openMenuWindows (root))
    {
        // With A and B open before and A, B and C after, only C is returned. An old window deleted
        // during show has become null in before, so a new one at the same address is not mistaken
        // for it.
        const bool wasOpen = std::any_of (before.begin(), before.end(),
                                          [&] (const auto& b) { return b == w; });

        if (w != nullptr && ! wasOpen)
            opened.push_back (w);
    }

    return opened;
}

} // namespace norvek
