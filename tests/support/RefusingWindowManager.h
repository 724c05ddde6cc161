#pragma once

// A window manager stand-in for window tests on Xvfb, as a tiling manager
// behaves: on a connection of its own it takes the root window's substructure
// redirect, maps what asks to be mapped, gives the windows it was told about
// a size of its choosing and grants none of their configure requests,
// answering each with a synthetic ConfigureNotify of their present geometry
// (which ICCCM allows a window manager to do). Requests of other windows are
// granted. It acts only inside serve(), so that a test decides when; kept free
// of JUCE's and Xlib's headers, whose macros clash. Windows are named by their
// peer's native handle. One thread (the test's).

#include <memory>

namespace norvek::uitest
{

class RefusingWindowManager
{
public:
    RefusingWindowManager();
    ~RefusingWindowManager();

    RefusingWindowManager (const RefusingWindowManager&) = delete;
    RefusingWindowManager& operator= (const RefusingWindowManager&) = delete;

    // False without a server, or when another window manager holds the redirect.
    bool isActive() const noexcept;

    // Gives the window this size, as the manager's layout would, and from now
    // on refuses its requests. False when not active.
    bool impose (void* nativeHandle, int width, int height);

    // Handles every request that has reached the manager (after a round trip
    // to the server); returns how many requests it refused.
    int serve();

    // How many configure requests for a size other than the one imposed the
    // window has sent since impose() first named it. (JUCE may ask for the
    // size it has, e.g. when it makes a new image to draw in.)
    int sizeRequestsFrom (void* nativeHandle) const;

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace norvek::uitest
