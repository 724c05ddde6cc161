#include "QuitSignals.h"

#include "ProcessDeadline.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

namespace norvek
{
namespace
{

std::atomic<int> writeEnd { -1 };
int readEnd = -1;
struct sigaction previousInt {}, previousTerm {};

// Written by the handler, read by the watchdog: which signal came first.
std::atomic<int> firstSignal { 0 };
sem_t wakeWatchdog;

// Handlers under way on any thread: the destructor waits for none before it
// closes the pipe and destroys the semaphore.
std::atomic<int> handlersRunning { 0 };
static_assert (std::atomic<int>::is_always_lock_free);

extern "C" void onQuitSignal (int signal)
{
    const auto savedErrno = errno;
    // Counted before the pipe is looked at, so that the destructor waits.
    handlersRunning.fetch_add (1);

    if (const auto fd = writeEnd.load(); fd >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (fd, &byte, 1);

        int none = 0;
        if (firstSignal.compare_exchange_strong (none, signal))
            ::sem_post (&wakeWatchdog);
    }

    handlersRunning.fetch_sub (1);
    errno = savedErrno;
}

void endAsTheSignalWould (int signal)
{
    // The default action gives the status a shell reports for that signal.
    ::signal (signal, SIG_DFL);
    ::kill (::getpid(), signal);
    ::_exit (128 + signal);
}

} // namespace

struct QuitSignals::Watchdog
{
    explicit Watchdog (Options optionsIn) : options (std::move (optionsIn))
    {
        thread = std::thread ([this] { run(); });
    }

    ~Watchdog()
    {
        stopping = true;
        ::sem_post (&wakeWatchdog);
        thread.join();
    }

    void run()
    {
        while (::sem_wait (&wakeWatchdog) != 0 && errno == EINTR) {}

        if (stopping)
            return;

        // Neither a step of the wall clock nor a suspend moves the deadline.
        timespec deadline {};
        ::clock_gettime (CLOCK_MONOTONIC, &deadline);
        const auto grace = std::max (0, options.graceMilliseconds);
        deadline.tv_sec += grace / 1000;
        deadline.tv_nsec += (long) (grace % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L)
        {
            ++deadline.tv_sec;
            deadline.tv_nsec -= 1000000000L;
        }

        // Only the owner's destructor posts again: the application finished.
        for (;;)
        {
            if (::sem_clockwait (&wakeWatchdog, CLOCK_MONOTONIC, &deadline) == 0)
                return;

            if (errno == ETIMEDOUT)
                break;
        }

        if (stopping)
            return;

        const auto signal = firstSignal.load();

        {
            // A last resort that never returns (a stuck network home folder)
            // still ends the process; without a timer it is not tried.
            const ProcessDeadline bound (options.lastResortMilliseconds, signal);

            if (options.lastResort && bound.isArmed())
                options.lastResort();
        }

        if (options.forceExit)
            options.forceExit (signal);
        else
            endAsTheSignalWould (signal);
    }

    Options options;
    std::atomic<bool> stopping { false };
    std::thread thread;
};

QuitSignals::QuitSignals (std::function<void()> onQuitRequest) : QuitSignals (std::move (onQuitRequest), Options {})
{
}

QuitSignals::QuitSignals (std::function<void()> onQuitRequest, Options options) : onQuit (std::move (onQuitRequest))
{
    if (writeEnd.load() >= 0)
        return;

    int fds[2];

    if (::pipe2 (fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    if (::sem_init (&wakeWatchdog, 0, 0) != 0)
    {
        ::close (fds[0]);
        ::close (fds[1]);
        return;
    }

    firstSignal = 0;
    watchdog = std::make_unique<Watchdog> (std::move (options));

    readEnd = fds[0];
    writeEnd = fds[1];

    juce::LinuxEventLoop::registerFdCallback (readEnd, [this] (int) { drain(); });

    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction (SIGINT, &action, &previousInt);
    ::sigaction (SIGTERM, &action, &previousTerm);
    installed = true;
}

QuitSignals::~QuitSignals()
{
    if (! installed)
        return;

    ::sigaction (SIGINT, &previousInt, nullptr);
    ::sigaction (SIGTERM, &previousTerm, nullptr);

    // A handler that found the pipe open finishes (it never blocks) before
    // the pipe and the semaphore go; one starting now finds no pipe.
    const auto fd = writeEnd.exchange (-1);
    while (handlersRunning.load() != 0)
        std::this_thread::yield();

    watchdog = nullptr;
    ::sem_destroy (&wakeWatchdog);
    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    ::close (fd);
    ::close (readEnd);
    readEnd = -1;
}

void QuitSignals::drain()
{
    char bytes[64];
    bool any = false;

    while (::read (readEnd, bytes, sizeof (bytes)) > 0)
        any = true;

    // One request: further signals only find the quit already under way.
    if (any && ! quitRequested && onQuit)
    {
        quitRequested = true;
        onQuit();
    }
}

} // namespace norvek
