// Asks every top-level window with the given title to close, the way a window
// manager's close button does: a WM_DELETE_WINDOW message. Xvfb has no window
// manager, so this is the only close from outside a test has.
//
// JUCE only looks the protocol atoms up, without creating them; with no
// window manager to have created them, its windows would take no
// WM_DELETE_WINDOW. "--prepare" creates them before the application starts
// (the X server must then run with -noreset, or it forgets them as soon as
// its last client leaves).
//
// Usage: vx_close_window --prepare
//        vx_close_window <title>; exit code 0 when a window was asked.

#include "XlibHelpers.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <string>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s --prepare | <window title>\n", argv[0]);
        return 2;
    }

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "cannot open the display\n");
        return 2;
    }
    norvek::x11::tolerateVanishedWindows();

    const Atom protocols = XInternAtom (display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom (display, "WM_DELETE_WINDOW", False);

    if (std::string (argv[1]) == "--prepare")
    {
        XInternAtom (display, "WM_TAKE_FOCUS", False);
        XSync (display, False);
        XCloseDisplay (display);
        return 0;
    }

    Window root = DefaultRootWindow (display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    int asked = 0;

    if (XQueryTree (display, root, &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            if (norvek::x11::titleOf (display, children[i]) == argv[1])
            {
                XEvent event {};
                event.xclient.type = ClientMessage;
                event.xclient.window = children[i];
                event.xclient.message_type = protocols;
                event.xclient.format = 32;
                event.xclient.data.l[0] = (long) deleteWindow;
                event.xclient.data.l[1] = CurrentTime;
                XSendEvent (display, children[i], False, NoEventMask, &event);
                ++asked;
            }
        }
        XFree (children);
    }

    XSync (display, False);
    XCloseDisplay (display);

    if (asked == 0)
        std::fprintf (stderr, "no window titled '%s'\n", argv[1]);
    return asked > 0 ? 0 : 1;
}
