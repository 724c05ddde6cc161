// Xlib's types and macros, which JUCE declares its X11 helpers with, are
// only needed here.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "QueuedEventsWake.h"

namespace norvek
{

#if JUCE_LINUX || JUCE_BSD
void wakeForQueuedEvents (juce::Component& shown)
{
    auto* peer = shown.getPeer();
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (peer == nullptr || display == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    if (x->xEventsQueued (display, QueuedAlready) <= 0)
        return;

    // Atoms live as long as the server: one name, asked for once per display.
    static ::Display* namedOn = nullptr;
    static Atom wake = 0;

    if (namedOn != display)
    {
        wake = x->xInternAtom (display, "_NORVEK_WAKE", False);
        namedOn = display;
    }

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = (::Window) peer->getNativeHandle();
    event.xclient.message_type = wake;
    event.xclient.format = 32;

    // Sent to the client that made the window: this one.
    x->xSendEvent (display, event.xclient.window, False, NoEventMask, &event);
    x->xFlush (display);
}
#else
void wakeForQueuedEvents (juce::Component&) {}
#endif

} // namespace norvek
