// JUCE's display connection, reached through its X11 declarations, which
// need Xlib's; Xlib itself is linked (JUCE loads the same library).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "QueuedInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <thread>

namespace norvek::uitest
{

bool readInputIntoXlibQueue()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return false;

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (1);

    do
    {
        bool released = false;
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            // Reads what the socket holds into the queue, as any request does.
            XEventsQueued (display, QueuedAfterReading);

            XEvent event {};
            // Looks through the queue and takes nothing from it.
            XCheckIfEvent (display, &event,
                           [] (::Display*, XEvent* e, XPointer found) -> Bool
                           {
                               if (e->type == ButtonRelease)
                                   *reinterpret_cast<bool*> (found) = true;
                               return False;
                           },
                           reinterpret_cast<XPointer> (&released));
        }

        if (released)
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    } while (std::chrono::steady_clock::now() < until);

    return false;
}

} // namespace norvek::uitest
