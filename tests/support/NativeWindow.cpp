// Kept apart from JUCE's headers: Xlib's macros (None, Status, Bool) clash with them.

#include "NativeWindow.h"

#include "XlibHelpers.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace norvek::uitest
{
namespace
{

// Answers each question about a window over a connection opened for that call and closed when the
// function returns, so no state passes from one call to the next. The native handle is turned back
// into an X window id, the request goes out, and the result is copied into plain structs before
// anything from Xlib is released. Requests that have no reply of their own are followed by XSync,
// which waits until the server has processed them.
struct CloseDisplay
{
    void operator() (Display* d) const { XCloseDisplay (d); }
};

std::unique_ptr<Display, CloseDisplay> openDisplay()
{
    return std::unique_ptr<Display, CloseDisplay> (XOpenDisplay (nullptr));
}

// The handle is the window's id stored in a pointer, not an address: 0x1400003 stands for window
// 0x1400003. It must never be dereferenced.
Window windowOf (void* nativeHandle)
{
    return (Window) reinterpret_cast<unsigned long> (nativeHandle);
}

} // namespace

std::optional<NativeSize> nativeWindowSize (void* nativeHandle)
{
    auto display = openDisplay();
    if (display == nullptr)
        return std::nullopt;

    Window root {};
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (XGetGeometry (display.get(), windowOf (nativeHandle), &root, &x, &y, &width, &height, &border, &depth) == 0)
        return std::nullopt;

    return NativeSize { (int) width, (int) height };
}

bool resizeNativeWindow (void* nativeHandle, int width, int height)
{
    auto display = openDisplay();
    // The casts below would turn -1 into 4294967295, and X rejects a size of zero as an error, so
    // neither is sent.
    if (display == nullptr || width <= 0 || height <= 0)
        return false;

    XResizeWindow (display.get(), windowOf (nativeHandle), (unsigned int) width, (unsigned int) height);
    // Waits until the server has processed the request. The resulting size is not checked: a
    // window manager holding the redirect may have received the request instead.
    XSync (display.get(), False);
    return true;
}

bool announceConfiguration (void* nativeHandle)
{
    auto display = openDisplay();
    if (display == nullptr)
        return false;

    if (! x11::sendPresentGeometry (display.get(), windowOf (nativeHandle)))
        return false;

    XSync (display.get(), False);
    return true;
}

namespace
{

// Depth first: each child is added before its own children. With A holding B, and C beside A, the
// order is A, B, C.
void collectInside (Display* display, Window window, std::vector<void*>& out)
{
    Window root {}, parent {};
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;

    // Copied so that Xlib's list can be freed before the recursion. A childless window gives a
    // null list and a count of 0, which makes an empty vector.
    const std::vector<Window> inside (children, children + count);
    if (children != nullptr)
        XFree (children);

    for (const auto child : inside)
    {
        out.push_back (reinterpret_cast<void*> (child));
        collectInside (display, child, out);
    }
}

} // namespace

std::vector<void*> windowsInside (void* nativeHandle)
{
    std::vector<void*> found;

    if (auto display = openDisplay())
        collectInside (display.get(), windowOf (nativeHandle), found);

    return found;
}

std::optional<SizeHints> readSizeHints (void* nativeHandle)
{
    auto display = openDisplay();
    if (display == nullptr)
        return std::nullopt;

    XSizeHints raw {};
    long supplied = 0;
    if (XGetWMNormalHints (display.get(), windowOf (nativeHandle), &raw, &supplied) == 0)
        return std::nullopt;

    SizeHints hints;
    // The flags tell which members of the property mean anything; the others keep their zeros.
    if ((raw.flags & PMinSize) != 0)
    {
        hints.hasMinimum = true;
        hints.minWidth = raw.min_width;
        hints.minHeight = raw.min_height;
    }
    if ((raw.flags & PMaxSize) != 0)
    {
        hints.hasMaximum = true;
        hints.maxWidth = raw.max_width;
        hints.maxHeight = raw.max_height;
    }
    if ((raw.flags & PAspect) != 0)
    {
        hints.hasAspect = true;
        hints.minAspectX = raw.min_aspect.x;
        hints.minAspectY = raw.min_aspect.y;
        hints.maxAspectX = raw.max_aspect.x;
        hints.maxAspectY = raw.max_aspect.y;
    }
    return hints;
}

std::optional<NativeImage> captureWindow (void* nativeHandle)
{
    auto display = openDisplay();
    if (display == nullptr)
        return std::nullopt;

    // Read from the screen (the root window): a window of another depth
    // inside this one would read back undefined from the window itself.
    const auto window = windowOf (nativeHandle);
    XWindowAttributes attributes {};
    // Viewable means that the window and all its ancestors are mapped. The attributes also supply
    // the root and the size read below.
    if (XGetWindowAttributes (display.get(), window, &attributes) == 0 || attributes.map_state != IsViewable)
        return std::nullopt;

    const auto root = attributes.root;
    int x = 0, y = 0;
    Window child {};
    // Finds the window's corner on the screen through all its parents: at (4, 20) inside a frame
    // at (100, 50) it is (104, 70).
    if (XTranslateCoordinates (display.get(), window, root, 0, 0, &x, &y, &child) == 0)
        return std::nullopt;

    // BadMatch (a window unmapped meanwhile) would end the process through
    // Xlib's default handler.
    const auto previous = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    // The rectangle must lie wholly on the screen, otherwise the server answers BadMatch and the
    // image is null.
    auto* image = XGetImage (display.get(), root, x, y, (unsigned int) attributes.width,
                             (unsigned int) attributes.height, AllPlanes, ZPixmap);
    // Any error still on its way has to arrive before the previous handler is back.
    XSync (display.get(), False);
    XSetErrorHandler (previous);
    if (image == nullptr)
        return std::nullopt;

    NativeImage captured;
    captured.width = attributes.width;
    captured.height = attributes.height;
    captured.pixels.reserve ((size_t) (captured.width * captured.height));

    // Row by row, the order at() relies on: in a window 300 wide, pixel (5, 2) is entry 605. The
    // mask drops bits above the colour, so 0xff303438 is stored as 0x303438 and comparisons ignore
    // them.
    for (int row = 0; row < captured.height; ++row)
        for (int column = 0; column < captured.width; ++column)
            captured.pixels.push_back ((unsigned int) (XGetPixel (image, column, row) & 0xffffffUL));

    XDestroyImage (image);
    return captured;
}

} // namespace norvek::uitest
