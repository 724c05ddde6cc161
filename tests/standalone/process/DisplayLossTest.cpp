#include "DisplayLoss.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <csignal>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace norvek
{
namespace
{

// What happened, in order: the store, then the handler that was replaced
// (JUCE's, in the application).
std::vector<const char*> steps;

extern "C" int replacedHandler (Display*)
{
    steps.push_back ("replaced handler");
    return 0;
}

// The handler Xlib would call now, left in place.
XIOErrorHandler currentHandler()
{
    const auto current = XSetIOErrorHandler (nullptr);
    XSetIOErrorHandler (current);
    return current;
}

TEST (DisplayLoss, StoresOnceThenHandsOnToTheHandlerItReplaced)
{
    steps.clear();
    const auto before = XSetIOErrorHandler (replacedHandler);
    {
        DisplayLoss loss ([] { steps.push_back ("store"); });
        ASSERT_TRUE (loss.isInstalled());
        EXPECT_FALSE (DisplayLoss ([] {}).isInstalled()) << "one at a time";

        const auto handler = currentHandler();
        ASSERT_NE (handler, replacedHandler);

        // Xlib calls the handler again when a later call finds the broken
        // connection too.
        handler (nullptr);
        handler (nullptr);
        EXPECT_EQ (steps, (std::vector<const char*> { "store", "replaced handler", "replaced handler" }));

        // The deadline runs until the process ends.
        struct sigaction during {};
        ::sigaction (SIGALRM, nullptr, &during);
        EXPECT_EQ (during.sa_handler, SIG_DFL);
    }

    EXPECT_EQ (currentHandler(), replacedHandler) << "the replaced handler is back";
    XSetIOErrorHandler (before);
}

// A store that never returns (a stuck network home folder) still lets the
// process end, shortly after the loss.
TEST (DisplayLossDeathTest, AStoreThatNeverReturnsStillEndsTheProcess)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            XSetIOErrorHandler (replacedHandler);
            DisplayLoss::Options options;
            options.boundMilliseconds = 200;
            DisplayLoss loss ([]
            {
                // Stuck; a process still here after 20 s was never ended.
                ::poll (nullptr, 0, 20000);
                ::_exit (3);
            },
                              options);
            currentHandler() (nullptr);
            ::_exit (4);
        },
        ::testing::KilledBySignal (SIGALRM), "");
}

} // namespace
} // namespace norvek
