#pragma once

// Small steps the tests' own X clients share. Xlib only, no JUCE (their
// macros clash): include it only from a file that uses Xlib directly. The
// caller owns the display connection; any thread that owns it.

#include <X11/Xlib.h>

#include <string>

namespace norvek::x11
{

// Other clients' windows can be destroyed between listing them and asking
// about them; Xlib's default handler ends the process on the BadWindow that
// follows. From this call on such errors only fail the request (it returns
// its failure status); any other error still goes to Xlib's default handler.
// Call once, before the display is used from more than one thread.
inline void tolerateVanishedWindows()
{
    static XErrorHandler fallback = nullptr;
    const auto previous = XSetErrorHandler ([] (Display* display, XErrorEvent* error)
    {
        if (error->error_code == BadWindow || error->error_code == BadDrawable)
            return 0;
        return fallback != nullptr ? fallback (display, error) : 0;
    });

    if (fallback == nullptr)
        fallback = previous;
}

// The window's title as bytes, whatever its encoding type (JUCE writes
// WM_NAME as UTF8_STRING, which XFetchName does not return).
inline std::string titleOf (Display* display, Window window)
{
    const Atom wmName = XInternAtom (display, "WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long length = 0, remaining = 0;
    unsigned char* data = nullptr;

    std::string title;
    if (XGetWindowProperty (display, window, wmName, 0, 1024, False, AnyPropertyType, &type, &format, &length,
                            &remaining, &data)
            == Success
        && data != nullptr)
    {
        if (format == 8)
            title.assign (reinterpret_cast<const char*> (data), length);
        XFree (data);
    }
    return title;
}

// Sends the window a ConfigureNotify of its present geometry, as a window
// manager does in answer to a configure request (ICCCM 4.1.5); false when
// the window cannot be asked for it. Does not flush.
inline bool sendPresentGeometry (Display* display, Window window)
{
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return false;

    XEvent event {};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.display = display;
    event.xconfigure.event = window;
    event.xconfigure.window = window;
    event.xconfigure.x = attributes.x;
    event.xconfigure.y = attributes.y;
    event.xconfigure.width = attributes.width;
    event.xconfigure.height = attributes.height;
    event.xconfigure.border_width = attributes.border_width;
    event.xconfigure.above = 0;
    event.xconfigure.override_redirect = attributes.override_redirect;
    XSendEvent (display, window, False, StructureNotifyMask, &event);
    return true;
}

} // namespace norvek::x11
