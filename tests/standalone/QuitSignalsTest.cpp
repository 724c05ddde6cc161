#include "MessagePump.h"
#include "QuitSignals.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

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

} // namespace
} // namespace norvek
