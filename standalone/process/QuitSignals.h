#pragma once

#include <functional>
#include <memory>

namespace norvek
{

// Turns SIGINT and SIGTERM into a call on the message thread, so that Ctrl-C
// or a session's terminate takes the close button's path (the state is
// saved first). The handler only writes to a pipe that JUCE's event loop
// reads, and wakes a watchdog.
//
// Keep it until the state is stored: while it lives, a second signal is
// ignored instead of killing the process half-way. Should the application
// still run graceMilliseconds after the first one (a blocked loop, a hung
// shutdown), the watchdog calls lastResort, bounded by ProcessDeadline to
// lastResortMilliseconds (skipped without a timer), then forceExit.
//
// Message thread, after JUCE's message manager exists. One at a time: a
// second one installs nothing. The destructor waits for a handler still
// running on another thread.
class QuitSignals
{
public:
    struct Options
    {
        std::function<void()> lastResort;
        int graceMilliseconds = 10000;
        int lastResortMilliseconds = 2000;
        // Default: the process ends as that signal's default action ends it.
        std::function<void (int signal)> forceExit;
    };

    explicit QuitSignals (std::function<void()> onQuitRequest);
    QuitSignals (std::function<void()> onQuitRequest, Options options);
    ~QuitSignals();

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;

    // Whether the handlers are in place.
    bool isInstalled() const noexcept { return installed; }

private:
    void drain();

    struct Watchdog;

    std::function<void()> onQuit;
    std::unique_ptr<Watchdog> watchdog;
    bool installed = false;
    bool quitRequested = false;
};

} // namespace norvek
