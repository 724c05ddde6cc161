#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace norvek
{

// Closes the popup menus of one editor when the user presses a mouse button
// outside the editor's window and outside every menu window, and whenever the
// editor is moved or resized. While one of its registered menus is open it
// polls the global mouse state at 30 Hz, so it also sees presses in a host's
// own windows or on the desktop; with none open it asks the display nothing.
// Every menu shown through Menu or showOwnedMenus for a component of the
// editor is registered; a menu window added to the editor another way is
// closed with the others, but does not start the poll.
//
// Only this editor's menus are closed: the menu windows inside the editor and
// those registered with it (registerMenu, showOwnedMenus). Another editor of the
// same plug-in in the same host keeps its menus open.
//
// The functions that read the mouse, the window and the menu windows, and the
// one that dismisses, are members that may be replaced. mousePosition,
// windowBounds and mouseButtonDown must never be empty; isOverMenu and
// onDismiss may be (no menus seen, nothing dismissed).
//
// Message thread only. Lives exactly as long as the editor it watches, which it
// does not own.
class MenuAutoDismiss : public juce::ComponentListener, public juce::Timer
{
public:
    // Watches editor; polls only once a menu is registered.
    explicit MenuAutoDismiss (juce::Component& editor);
    ~MenuAutoDismiss() override;

    MenuAutoDismiss (const MenuAutoDismiss&) = delete;
    MenuAutoDismiss& operator= (const MenuAutoDismiss&) = delete;

    // Any change of the editor's bounds dismisses.
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    // A registered menu window hidden, shown or deleted: polls while one is open.
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;

    void timerCallback() override;

    // One poll: a new press outside the window and the menus dismisses once.
    void pollMouse();

    // Whether a visible desktop window named "menu" (as JUCE names its popup
    // menus) contains the point, in screen coordinates.
    static bool isOverFloatingMenu (juce::Point<int> screenPosition);

    // Adds a menu window to this editor's menus and polls while it is open;
    // it is forgotten when it goes.
    void registerMenu (juce::Component& menuWindow);

    // Closes this editor's open menus: the registered windows and every menu
    // window inside the editor, and stops polling. True when one was open.
    bool dismissOwnMenus();

    // The dismisser of the editor that is owner or holds it; null when none.
    static MenuAutoDismiss* forComponent (const juce::Component* owner);

    // Runs show, which opens popup menus for owner, and registers the menu
    // windows it opened with owner's dismisser. Menus opened outside any
    // dismisser's editor are shown unregistered.
    static void showOwnedMenus (const juce::Component* owner, const std::function<void()>& show);

    using MenuWindows = std::vector<juce::Component::SafePointer<juce::Component>>;

    // Runs show, which opens popup menus for owner, and returns the menu
    // windows it opened: on the desktop or inside owner's window.
    static MenuWindows menusOpenedBy (const juce::Component* owner, const std::function<void()>& show);

    // Closes those of the windows that are still open, as a dismissal does:
    // their menus' callbacks get no choice. True when one was open.
    static bool closeMenus (const MenuWindows& windows);

    std::function<void()> onDismiss;
    std::function<juce::Point<int>()> mousePosition;
    std::function<juce::Rectangle<int>()> windowBounds;
    std::function<bool()> mouseButtonDown;
    std::function<bool (juce::Point<int>)> isOverMenu;

private:
    // The open menu windows where show may add them: on the desktop and below root.
    static MenuWindows openMenuWindows (const juce::Component* root);

    // Polls while a registered menu is open; stops otherwise.
    void updatePolling();

    // Drops menuWindow (and windows gone) from the registered ones.
    void forget (juce::Component& menuWindow);

    juce::Component& editor;
    bool wasDown = false;
    MenuWindows registered;
};

} // namespace norvek
