#include "ProcessDeadline.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <unistd.h>

namespace norvek
{
namespace
{

extern "C" void countSignal (int) {}

void setAction (int signal, void (*handler) (int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset (&action.sa_mask);
    ::sigaction (signal, &action, nullptr);
}

// A deadline left to pass ends the process by its signal, whatever this
// program had made of that signal: the default action is put back first.
TEST (ProcessDeadlineDeathTest, APassedDeadlineEndsTheProcessByItsSignal)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    const struct
    {
        int signal;
        void (*before) (int);
    } cases[] = { { SIGTERM, countSignal }, { SIGALRM, SIG_IGN }, { SIGINT, SIG_DFL } };

    for (const auto& c : cases)
    {
        EXPECT_EXIT (
            {
                setAction (c.signal, c.before);
                const ProcessDeadline deadline (100, c.signal);
                if (! deadline.isArmed())
                    ::_exit (2);
                // Stuck; a process still here after 20 s was never ended.
                ::poll (nullptr, 0, 20000);
                ::_exit (3);
            },
            ::testing::KilledBySignal (c.signal), "")
            << "signal " << c.signal;
    }
}

// Done in time: the signal's previous action is back.
TEST (ProcessDeadline, DestroyedInTimeItPutsThePreviousActionBack)
{
    for (const auto before : { countSignal, SIG_IGN })
    {
        setAction (SIGUSR1, before);
        {
            const ProcessDeadline deadline (60000, SIGUSR1);
            ASSERT_TRUE (deadline.isArmed());

            struct sigaction during {};
            ::sigaction (SIGUSR1, nullptr, &during);
            EXPECT_EQ (during.sa_handler, SIG_DFL);
        }

        struct sigaction after {};
        ::sigaction (SIGUSR1, nullptr, &after);
        EXPECT_EQ (after.sa_handler, before);
    }

    setAction (SIGUSR1, SIG_DFL);
}

} // namespace
} // namespace norvek
