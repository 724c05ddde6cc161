// Kept apart from JUCE's headers: Xlib's macros (None, Status, Bool) clash with them.

#include "WindowManagerAtoms.h"

#include <X11/Xlib.h>

#include <initializer_list>

// JUCE only looks the window-manager atoms up, without creating them, and
// with no window manager on Xvfb some are missing: JUCE then sets window
// properties with atom 0, which X rejects. Creating them first, on a
// connection kept open for the whole run (the server forgets its atoms when
// its last client leaves), gives the windows what a desktop would.
void prepareWindowManagerAtoms()
{
    static Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                              "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE_SKIP_TASKBAR",
                              "_NET_WM_STATE_ABOVE", "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS" })
        XInternAtom (display, name, False);
    XSync (display, False);
}

