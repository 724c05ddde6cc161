#pragma once

#include <functional>
#include <memory>

namespace norvek
{

// Turns SIGINT and SIGTERM into a call on the message thread, so that a
// terminal's Ctrl-C or a session's terminate takes the same path as the
// window's close button (the processor state is saved before the quit).
// The handler only writes a byte to a pipe, which JUCE's event loop reads,
// and wakes a watchdog thread.
//
// The handlers stay in place for as long as this object lives: keep it until
// the state is stored, so that a second signal during the shutdown (an
// impatient second Ctrl-C, a service manager's repeat) is ignored instead of
// killing the process half-way. Should the application still be running
// graceMilliseconds after the first signal (its message loop blocked, or a
// shutdown that hangs), the watchdog calls lastResort (to store what can be
// stored without the message thread) and then forceExit with the signal's
// number. The grace period is measured on the monotonic clock, which a step
// of the wall clock or a suspend does not move.
//
// The last resort is bounded as a whole: should it not have returned
// lastResortMilliseconds later, the process ends as that signal's default
// action ends it (see ProcessDeadline), whatever forceExit would do; while it
// runs, that signal ends the process at once. Without a timer to bound it the
// last resort is skipped.
//
// Construct, use and destroy on the message thread, after JUCE's message
// manager exists. One at a time: a second one installs nothing. The
// destructor waits for a handler still running on another thread.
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
