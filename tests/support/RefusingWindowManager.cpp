// Kept apart from JUCE's headers: Xlib's macros (None, Status, Bool) clash with them.

#include "RefusingWindowManager.h"

#include "XlibHelpers.h"

#include <X11/Xlib.h>

#include <map>

namespace norvek::uitest
{
namespace
{

// Holds chosen windows at an imposed size by taking the root's substructure redirect, after which
// the server turns other clients' map and configure requests for top-level windows into events on
// this connection. Those events wait until serve() drains them. impose() records a window in the
// shared state, and serve() looks it up there to decide between refusing and granting. This flag
// carries the error handler's finding back to the constructor, as an Xlib handler receives no user
// data.
bool redirectRefused = false;

// Only BadAccess means the redirect is taken; other errors are swallowed while this handler is
// installed.
int noteRefusal (Display*, XErrorEvent* error)
{
    if (error->error_code == BadAccess)
        redirectRefused = true;
    return 0;
}

Window windowOf (void* nativeHandle)
{
    return (Window) reinterpret_cast<unsigned long> (nativeHandle);
}

} // namespace

// Keeps Xlib's types out of the header. `active` is set only with an open display, so methods that
// check it need no null check.
struct RefusingWindowManager::State
{
    Display* display = nullptr;
    bool active = false;
    struct Refused
    {
        int width = 0, height = 0; // the size imposed
        int sizeRequests = 0;      // requests for another size
    };

    // Entries stay for the manager's lifetime, so a window once imposed on remains refused.
    std::map<Window, Refused> refused;

    void answerWithPresentGeometry (Window window) const { x11::sendPresentGeometry (display, window); }
};

RefusingWindowManager::RefusingWindowManager() : state (std::make_unique<State>())
{
    state->display = XOpenDisplay (nullptr);
    if (state->display == nullptr)
        return;

    // Only one client may hold the redirect: a second gets BadAccess.
    redirectRefused = false;
    const auto previous = XSetErrorHandler (noteRefusal);
    XSelectInput (state->display, DefaultRootWindow (state->display), SubstructureRedirectMask);
    // Errors arrive asynchronously: without this round trip the flag would be read, and the
    // handler restored, before a refusal came in.
    XSync (state->display, False);
    XSetErrorHandler (previous);
    state->active = ! redirectRefused;
}

RefusingWindowManager::~RefusingWindowManager()
{
    if (state->display != nullptr)
        XCloseDisplay (state->display); // lets go of the redirect
}

bool RefusingWindowManager::isActive() const noexcept
{
    return state->active;
}

bool RefusingWindowManager::impose (void* nativeHandle, int width, int height)
{
    if (! state->active || width <= 0 || height <= 0)
        return false;

    const auto window = windowOf (nativeHandle);
    // The first call creates the entry with a count of 0; a later one changes the size and keeps
    // the count.
    auto& entry = state->refused[window];
    entry.width = width;
    entry.height = height;
    // The manager's own requests are carried out, not redirected to it.
    XResizeWindow (state->display, window, (unsigned int) width, (unsigned int) height);
    XSync (state->display, False);
    return true;
}

int RefusingWindowManager::serve()
{
    if (! state->active)
        return 0;

    // Brings in the events of requests the server has already handled, so that the loop finds them
    // queued.
    XSync (state->display, False);
    int answered = 0;

    while (XPending (state->display) > 0)
    {
        XEvent event {};
        XNextEvent (state->display, &event);

        if (event.type == MapRequest)
        {
            XMapWindow (state->display, event.xmaprequest.window);
        }
        else if (event.type == ConfigureRequest)
        {
            const auto& request = event.xconfigurerequest;
            const auto refusedWindow = state->refused.find (request.window);

            if (refusedWindow != state->refused.end())
            {
                auto& entry = refusedWindow->second;
                // The mask tells which fields the client asked for. With 400 x 300 imposed, a
                // request for width 500 counts; a pure move or a request for 400 x 300 does not,
                // though both are refused.
                if (((request.value_mask & CWWidth) != 0 && request.width != entry.width)
                    || ((request.value_mask & CWHeight) != 0 && request.height != entry.height))
                    ++entry.sizeRequests;

                state->answerWithPresentGeometry (request.window);
                // Counts every refusal, moves included, so the total can exceed the growth of
                // sizeRequests.
                ++answered;
            }
            else
            {
                // Passed on with the client's own mask, so only the fields it asked for are
                // changed.
                XWindowChanges changes {};
                changes.x = request.x;
                changes.y = request.y;
                changes.width = request.width;
                changes.height = request.height;
                changes.border_width = request.border_width;
                changes.sibling = request.above;
                changes.stack_mode = request.detail;
                XConfigureWindow (state->display, request.window, (unsigned int) request.value_mask, &changes);
            }
        }
    }

    XSync (state->display, False);
    return answered;
}

int RefusingWindowManager::sizeRequestsFrom (void* nativeHandle) const
{
    // Uses find() because operator[] would add an entry, and serve() would then start refusing
    // that window.
    const auto found = state->refused.find (windowOf (nativeHandle));
    return found != state->refused.end() ? found->second.sizeRequests : 0;
}

} // namespace norvek::uitest
