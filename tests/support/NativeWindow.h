#pragma once

// A test's own view of a desktop window as another X client sees it: it asks
// the X server directly, on a connection of its own, not through JUCE. The
// window is named by its peer's native handle (juce::ComponentPeer::
// getNativeHandle). Kept free of JUCE's and Xlib's headers, whose macros
// clash. Any thread; the functions return once the server has answered.

#include <optional>
#include <vector>

namespace norvek::uitest
{

// What a window's WM_NORMAL_HINTS say. A field whose flag is not set reads 0.
struct SizeHints
{
    bool hasMinimum = false, hasMaximum = false, hasAspect = false;
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    int minAspectX = 0, minAspectY = 0, maxAspectX = 0, maxAspectY = 0;
};

struct NativeSize
{
    int width = 0, height = 0;
};

// The window's size as the X server has it; empty when it cannot be asked.
std::optional<NativeSize> nativeWindowSize (void* nativeHandle);

// Resizes the window as another client (or a window manager that ignores the
// hints) would; false when the server cannot be reached.
bool resizeNativeWindow (void* nativeHandle, int width, int height);

// Sends the window a ConfigureNotify of its present geometry, as a window
// manager does in answer to each of its configure requests (ICCCM 4.1.5);
// JUCE writes its size hints as it handles one. False when the server cannot
// be reached.
bool announceConfiguration (void* nativeHandle);

// The windows inside the window, every level down, each before the windows
// inside it; empty when it has none or the server cannot be reached. A
// plug-in's own window lies inside its host's, on the host's connection or
// its own.
std::vector<void*> windowsInside (void* nativeHandle);

// The window's size hints; empty when it has none or the server cannot be reached.
std::optional<SizeHints> readSizeHints (void* nativeHandle);

// What the screen shows in the window, windows inside it included (what a
// plug-in draws into its own window), as the user sees it: rows of 0xRRGGBB
// pixels, top to bottom. Empty when the server cannot be reached or the
// window is not viewable.
struct NativeImage
{
    int width = 0, height = 0;
    std::vector<unsigned int> pixels;

    unsigned int at (int x, int y) const { return pixels[(size_t) (y * width + x)]; }
    bool operator== (const NativeImage& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
    bool operator!= (const NativeImage& o) const { return ! (*this == o); }
};

std::optional<NativeImage> captureWindow (void* nativeHandle);

} // namespace norvek::uitest
