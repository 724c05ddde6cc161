#pragma once

#include <functional>
#include <memory>

namespace norvek
{

// Stores the application's state when its connection to the X server breaks:
// the server ended under it (a crashed desktop session, a logout that ends X
// first). Xlib then calls its IO error handler and ends the process with exit
// code 1, whatever that handler does; JUCE's only asks the message loop to
// stop, which it never gets to. This handler, put in place over JUCE's, runs
// store first, on the thread that found the connection broken (in this
// application the message thread), then JUCE's, and returns to Xlib, which
// ends the process. store must not use the display.
//
// It is bounded: from the moment the loss is found, the process has
// boundMilliseconds (on the monotonic clock) left. Should store not return in
// time (a write to a stuck network home folder), or the exit that follows
// hang, the process ends by SIGALRM's default action (see ProcessDeadline).
// Without a timer to bound it, store is not run and standard error says so.
// store runs once; another thread that finds the loss meanwhile waits for it.
//
// Construct and destroy on the message thread, after JUCE's window system is
// up (reading the desktop's displays brings it up) and before it goes. One at
// a time: a second one installs nothing. Destroying it puts the handler it
// replaced back and disarms the deadline.
class DisplayLoss
{
public:
    struct Options
    {
        int boundMilliseconds = 2000;
    };

    explicit DisplayLoss (std::function<void()> store);
    DisplayLoss (std::function<void()> store, Options options);
    ~DisplayLoss();

    DisplayLoss (const DisplayLoss&) = delete;
    DisplayLoss& operator= (const DisplayLoss&) = delete;

    // Whether the handler is in place.
    bool isInstalled() const noexcept { return shared != nullptr; }

    struct Shared;

private:
    std::unique_ptr<Shared> shared;
};

} // namespace norvek
