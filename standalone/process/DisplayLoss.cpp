#include "DisplayLoss.h"

#include "ProcessDeadline.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>

namespace norvek
{

struct DisplayLoss::Shared
{
    std::function<void()> store;
    Options options;
    XIOErrorHandler replaced = nullptr;
    std::atomic<bool> started { false }, finished { false };
    std::optional<ProcessDeadline> deadline;
};

namespace
{

std::atomic<DisplayLoss::Shared*> active { nullptr };

extern "C" int onDisplayLost (Display* display)
{
    auto* shared = active.load();

    if (shared == nullptr)
        return 0;

    if (! shared->started.exchange (true))
    {
        // Armed before anything else: the store itself may hang.
        shared->deadline.emplace (shared->options.boundMilliseconds, SIGALRM);

        if (! shared->deadline->isArmed())
        {
            std::fputs ("norvek: lost the display; with no timer to bound it, nothing is stored\n", stderr);
            std::fflush (stderr);
        }
        else if (shared->store)
        {
            shared->store();
        }

        shared->finished = true;
    }
    else
    {
        // Found on another thread too: returning would let Xlib end the
        // process mid-store. The deadline bounds the wait.
        while (! shared->finished.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    return shared->replaced != nullptr ? shared->replaced (display) : 0;
}

} // namespace

DisplayLoss::DisplayLoss (std::function<void()> store) : DisplayLoss (std::move (store), Options {})
{
}

DisplayLoss::DisplayLoss (std::function<void()> store, Options options)
{
    if (active.load() != nullptr)
        return;

    shared = std::make_unique<Shared>();
    shared->store = std::move (store);
    shared->options = options;
    active = shared.get();
    shared->replaced = XSetIOErrorHandler (onDisplayLost);
}

DisplayLoss::~DisplayLoss()
{
    if (shared == nullptr)
        return;

    // Put back what was replaced, unless another handler has replaced this
    // one since: that one stays.
    const auto current = XSetIOErrorHandler (shared->replaced);
    if (current != onDisplayLost)
        XSetIOErrorHandler (current);

    active = nullptr;
    shared->deadline.reset();
}

} // namespace norvek
