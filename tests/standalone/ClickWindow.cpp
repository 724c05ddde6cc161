// Clicks into the top-level window with the given title as a user would:
// the pointer moves there and the first button goes down and up, through the
// X server's test extension, so that the application sees real pointer
// events. The point is given as fractions of the window's width and height.
// Waits up to 15 s for the window to show, at least at the minimum size when
// one is given (JUCE maps a window at 128 x 128 before it sizes it), and to
// keep its size and place.
//
// Usage: vx_click_window <title> <x fraction> <y fraction> [<min width>x<min height>]
// Exit code 0 once clicked; 1 when no such window showed; 2 on bad use.

#include "XlibHelpers.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace
{

struct Place
{
    int x, y, width, height;
    bool operator== (const Place& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

struct Size
{
    int width = 1, height = 1;
};

// Where the viewable top-level window with that title lies on the screen,
// once it is at least the minimum size.
std::optional<Place> find (Display* display, const std::string& title, Size minimum)
{
    Window root = DefaultRootWindow (display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<Place> place;

    if (XQueryTree (display, root, &root, &parent, &children, &count) == 0)
        return place;

    for (unsigned int i = 0; i < count && ! place; ++i)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable
            || norvek::x11::titleOf (display, children[i]) != title || attributes.width < minimum.width
            || attributes.height < minimum.height)
            continue;

        int x = 0, y = 0;
        Window child = 0;
        if (! XTranslateCoordinates (display, children[i], root, 0, 0, &x, &y, &child))
            continue;
        place = Place { x, y, attributes.width, attributes.height };
    }

    XFree (children);
    return place;
}

void pause (int milliseconds) { std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds)); }
} // namespace

int main (int argc, char** argv)
{
    Size minimum;
    if ((argc != 4 && argc != 5)
        || (argc == 5 && std::sscanf (argv[4], "%dx%d", &minimum.width, &minimum.height) != 2))
    {
        std::fprintf (stderr, "usage: %s <window title> <x fraction> <y fraction> [<min width>x<min height>]\n",
                      argv[0]);
        return 2;
    }

    const std::string title = argv[1];
    const double fx = std::atof (argv[2]);
    const double fy = std::atof (argv[3]);

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "cannot open the display\n");
        return 2;
    }
    norvek::x11::tolerateVanishedWindows();

    int event = 0, error = 0, major = 0, minor = 0;
    if (! XTestQueryExtension (display, &event, &error, &major, &minor))
    {
        std::fprintf (stderr, "the X server has no test extension\n");
        XCloseDisplay (display);
        return 2;
    }

    // Shown, and the same size and place twice running: the window has
    // settled its size.
    std::optional<Place> last;
    std::optional<Place> settled;
    for (int attempt = 0; attempt < 150 && ! settled; ++attempt)
    {
        const auto now = find (display, title, minimum);
        if (now && last && *now == *last)
            settled = now;
        last = now;
        pause (100);
    }

    if (! settled)
    {
        std::fprintf (stderr, "no window titled '%s' showed\n", title.c_str());
        XCloseDisplay (display);
        return 1;
    }

    const int x = settled->x + (int) (fx * settled->width);
    const int y = settled->y + (int) (fy * settled->height);

    XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
    XSync (display, False);
    pause (50);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XSync (display, False);
    pause (50);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XSync (display, False);

    std::printf ("clicked %s at %d,%d (window %dx%d at %d,%d)\n", title.c_str(), x, y, settled->width,
                 settled->height, settled->x, settled->y);
    XCloseDisplay (display);
    return 0;
}
