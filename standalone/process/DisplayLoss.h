#pragma once

#include <functional>
#include <memory>

namespace norvek
{

// Stores the application's state when the X server goes away under it (a
// crashed desktop session, a logout that ends X first). Xlib then ends the
// process with exit code 1 right after its IO error handler; JUCE's only asks
// the message loop to stop. This handler, over JUCE's, runs store (which must
// not use the display) on the thread that found the loss, once, then JUCE's.
//
// From the loss on, the process has boundMilliseconds: a store or an exit
// that hangs ends by SIGALRM's default action (ProcessDeadline). Without a
// timer, store is not run and standard error says so.
//
// Construct and destroy on the message thread while JUCE's window system is
// up. One at a time: a second one installs nothing. Destroying it puts the
// replaced handler back and disarms the deadline.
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
