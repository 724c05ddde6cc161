#pragma once

#include <csignal>
#include <ctime>

namespace norvek
{

// Bounds a last step that may never return (a write to a stuck network home
// folder, a lock that is never let go): once the given time has passed on the
// monotonic clock, the process is sent the given signal with its default
// action back in place, which must end it (SIGTERM, SIGINT, SIGALRM, ...).
// The kernel then ends every thread, one stuck in a killable wait on a file
// system included, which no handler of ours could do.
//
// From arming until this object goes, that signal takes its default action:
// one sent from outside meanwhile ends the process at once. Destroying it
// disarms the timer and puts the signal's previous action back; an object
// that is never destroyed (the process is ending anyway) keeps it armed.
//
// Any thread, not a signal handler.
// Takes no lock and allocates nothing.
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
