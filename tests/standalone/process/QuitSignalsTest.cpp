#include "MessagePump.h"
#include "QuitSignals.h"
#include "SystemCallSeams.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace norvek
{
namespace
{

// No message loop runs in these tests: for the watchdog that is a blocked
// loop. Its forced exit is caught instead of ending the test program.
class QuitSignalsWatchdog : public ::testing::Test
{
protected:
    QuitSignals::Options options (int graceMs)
    {
        QuitSignals::Options o;
        o.graceMilliseconds = graceMs;
        o.lastResort = [this] { lastResortAt = ++step; };
        o.forceExit = [this] (int signal)
        {
            exitSignal = signal;
            exitAt = ++step;
        };
        return o;
    }

    // Runs the message loop for a while, as the application's would.
    static void runLoop (int milliseconds) { test::runMessageLoopFor (milliseconds); }

    bool waitFor (const std::function<bool()>& condition, int milliseconds = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
        while (! condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        return true;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::atomic<int> step { 0 }, lastResortAt { 0 }, exitAt { 0 }, exitSignal { 0 };
    int requests = 0;
};

TEST_F (QuitSignalsWatchdog, ABlockedLoopStillEndsAfterTheLastResortSave)
{
    for (const auto signal : { SIGTERM, SIGINT })
    {
        step = lastResortAt = exitAt = exitSignal = 0;
        QuitSignals quit ([this] { ++requests; }, options (100));
        ASSERT_TRUE (quit.isInstalled());

        ::raise (signal);
        // Later signals neither kill the process nor change which one counts.
        ::raise (signal == SIGTERM ? SIGINT : SIGTERM);

        EXPECT_TRUE (waitFor ([this] { return exitAt.load() != 0; }));
        EXPECT_EQ (lastResortAt, 1) << "the settings are saved first";
        EXPECT_EQ (exitAt, 2);
        EXPECT_EQ (exitSignal, signal);
        EXPECT_EQ (requests, 0);
    }
}

TEST_F (QuitSignalsWatchdog, AnApplicationThatFinishesInTimeIsNotForced)
{
    {
        QuitSignals quit ([this] { ++requests; }, options (300));
        ::raise (SIGTERM);
        // The shutdown: the message loop gets to the request, then the
        // application stores its state and lets go of the handlers.
        runLoop (50);
        EXPECT_EQ (requests, 1);
        // A second signal while it shuts down is ignored.
        ::raise (SIGTERM);
        runLoop (50);
        EXPECT_EQ (requests, 1);
    }

    std::this_thread::sleep_for (std::chrono::milliseconds (500));
    EXPECT_EQ (lastResortAt, 0);
    EXPECT_EQ (exitAt, 0);
}

TEST_F (QuitSignalsWatchdog, WithoutASignalNothingHappens)
{
    {
        QuitSignals quit ([this] { ++requests; }, options (0));
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }

    EXPECT_EQ (exitAt, 0);
    EXPECT_EQ (requests, 0);
}

// The grace period runs on the monotonic clock. On the wall clock, a step
// made by hand or by time synchronisation, or a resume from suspend (which
// moves the wall clock forward by the time asleep), would end an
// application that is still shutting down in good order, or hold off the
// forced end of a stuck one for as long as the step.
TEST_F (QuitSignalsWatchdog, AStepOfTheWallClockMovesNoDeadline)
{
    test::seams::prepare();

    // The wall clock read an hour behind: as if it went an hour forward just
    // after the watchdog read it. The application, which finishes well
    // within its grace, is not forced.
    test::seams::shiftWallClock (-3600);
    {
        QuitSignals quit ([this] { ++requests; }, options (60000));
        ::raise (SIGTERM);
        runLoop (300);
        EXPECT_EQ (requests, 1);
    }
    EXPECT_EQ (lastResortAt, 0) << "clock an hour forward: forced before its grace was up";
    EXPECT_EQ (exitAt, 0);

    // Read an hour ahead: as if the clock went an hour back. A stuck
    // application is still ended once its grace is up.
    test::seams::shiftWallClock (3600);
    step = lastResortAt = exitAt = exitSignal = 0;
    {
        QuitSignals quit ([this] { ++requests; }, options (100));
        ::raise (SIGTERM);
        EXPECT_TRUE (waitFor ([this] { return exitAt.load() != 0; })) << "clock an hour back: never forced";
        EXPECT_EQ (lastResortAt, 1);
        EXPECT_EQ (exitSignal, SIGTERM);
    }

    test::seams::shiftWallClock (0);
}

// The whole last resort is bounded: one that never returns (a write to a
// stuck network home folder, a lock that is never let go) still ends the
// process, as the signal would, shortly after the grace period.
TEST (QuitSignalsDeathTest, ALastResortThatNeverReturnsStillEndsTheProcess)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    for (const auto signal : { SIGTERM, SIGINT })
    {
        EXPECT_EXIT (
            {
                juce::ScopedJuceInitialiser_GUI juce;
                QuitSignals::Options options;
                options.graceMilliseconds = 0;
                options.lastResortMilliseconds = 200;
                options.lastResort = []
                {
                    // Stuck; a process still here after 20 s was never ended.
                    ::poll (nullptr, 0, 20000);
                    ::_exit (3);
                };
                QuitSignals quit ([] {}, std::move (options));
                ::raise (signal);
                // The message loop never gets to the request.
                for (;;)
                    ::pause();
            },
            ::testing::KilledBySignal (signal), "");
    }
}

// A signal handler already running on another thread when the owner goes
// (the signal came just before the handlers were taken down) finishes with
// the pipe and the semaphore before they are closed and destroyed: a write
// to a closed descriptor could land in a file opened since under its number.
TEST (QuitSignalsTeardown, AHandlerRunningOnAnotherThreadFinishesBeforeItsPipeAndSemaphoreGo)
{
    juce::ScopedJuceInitialiser_GUI juce;
    test::seams::prepare();

    const struct
    {
        const char* what;
        test::seams::Call call;
    } cases[] = { { "the handler's write", test::seams::Call::write },
                  { "the handler's wake-up of the watchdog", test::seams::Call::semPost } };

    for (const auto& c : cases)
    {
        QuitSignals::Options options;
        options.graceMilliseconds = 60000;
        options.lastResort = [] {};
        options.forceExit = [] (int) {};
        auto quit = std::make_unique<QuitSignals> ([] {}, std::move (options));
        ASSERT_TRUE (quit->isInstalled());

        // The handler runs on this thread and stops inside the call for up
        // to 300 ms, or until what it uses has gone.
        test::seams::resetHeldCall (300);
        std::thread signalled ([&c]
        {
            test::seams::holdNextCall (c.call);
            ::pthread_kill (::pthread_self(), SIGTERM);
        });

        while (! test::seams::heldCallArrived())
            std::this_thread::yield();

        quit = nullptr;
        signalled.join();

        EXPECT_TRUE (test::seams::heldCallDone()) << c.what;
        EXPECT_FALSE (test::seams::heldCallUsedWhatHadGone()) << c.what << " came after the owner had let it go";
    }
}

} // namespace
} // namespace norvek
