#pragma once

#include <csignal>
#include <ctime>

namespace norvek
{

// Bounds a last step that may never return (a write to a stuck network home
// folder): after the given time on the monotonic clock the process gets the
// given signal with its default action, which must end it (SIGTERM, SIGALRM,
// ...). Only the kernel can end a thread stuck in a file system's wait.
//
// While armed, that signal ends the process at once, also one sent from
// outside. Destroying it disarms the timer and puts the previous action back.
//
// Any thread, not a signal handler; takes no lock and allocates nothing.
class ProcessDeadline
{
public:
    ProcessDeadline (int milliseconds, int signal) noexcept;
    ~ProcessDeadline();

    ProcessDeadline (const ProcessDeadline&) = delete;
    ProcessDeadline& operator= (const ProcessDeadline&) = delete;

    // False when no timer could be made: nothing bounds the step then.
    bool isArmed() const noexcept { return armed; }

private:
    timer_t timer {};
    int signal = 0;
    bool armed = false;
    struct sigaction previous {};
};

} // namespace norvek
