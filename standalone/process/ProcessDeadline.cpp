/*
 * Switches a signal to its default action, then arms a one-shot kernel timer that sends it. The
 * order matters: an expiry must find the default action already in place. Each failing step undoes
 * the earlier ones and leaves armed false, so the destructor then has nothing to restore.
 */
#include "ProcessDeadline.h"

#include <algorithm>

namespace norvek
{

ProcessDeadline::ProcessDeadline (int milliseconds, int signalToSend) noexcept : signal (signalToSend)
{
    // The default action first: this program's handler would not end it.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset (&byDefault.sa_mask);

    if (::sigaction (signal, &byDefault, &previous) != 0)
        return;

    // A step of the wall clock moves no deadline.
    sigevent event {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = signal;

    if (::timer_create (CLOCK_MONOTONIC, &event, &timer) != 0)
    {
        ::sigaction (signal, &previous, nullptr);
        return;
    }

    // A zero time would leave the timer disarmed, so at least 1 ms is used; 2500 gives 2 s and
    // 500000000 ns.
    const auto ms = std::max (1, milliseconds);
    itimerspec when {};
    when.it_value.tv_sec = ms / 1000;
    when.it_value.tv_nsec = (long) (ms % 1000) * 1000000L;

    if (::timer_settime (timer, 0, &when, nullptr) != 0)
    {
        ::timer_delete (timer);
        ::sigaction (signal, &previous, nullptr);
        return;
    }

    armed = true;
}

ProcessDeadline::~ProcessDeadline()
{
    if (! armed)
        return;

    ::timer_delete (timer);
    ::sigaction (signal, &previous, nullptr);
}

} // namespace norvek
