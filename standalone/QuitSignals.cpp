/*
 * Carries SIGINT and SIGTERM out of the signal handler through a pipe: onQuitSignal writes a byte,
 * the event loop finds readEnd readable and calls drain, which empties the pipe and then calls
 * onQuit. The pipe ends are shared by the whole process, and a non-negative writeEnd marks them as
 * taken.
 */
#include "QuitSignals.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace norvek
{
namespace
{

std::atomic<int> writeEnd { -1 };
int readEnd = -1;
struct sigaction previousInt {}, previousTerm {};

extern "C" void onQuitSignal (int)
{
    const auto savedErrno = errno;
    const char byte = 1;

    if (const auto fd = writeEnd.load(); fd >= 0)
        [[maybe_unused]] const auto written = ::write (fd, &byte, 1);

    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals (std::function<void()> onQuitRequest) : onQuit (std::move (onQuitRequest))
{
    if (writeEnd.load() >= 0)
        return;

    int fds[2];

    // Non-blocking on both ends: the handler cannot stall on a full pipe, and the read loop in
    // drain ends once the pipe is empty.
    if (::pipe2 (fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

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
    // An instance that installed nothing must not close the pipe of the one that did.
    if (! installed)
        return;

    ::sigaction (SIGINT, &previousInt, nullptr);
    ::sigaction (SIGTERM, &previousTerm, nullptr);
    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    ::close (writeEnd.exchange (-1));
    ::close (readEnd);
    readEnd = -1;
}

void QuitSignals::drain()
{
    char bytes[64];
    bool any = false;

    while (::read (readEnd, bytes, sizeof (bytes)) > 0)
        any = true;

    // Several signals read in one go make a single quit request.
    if (any && onQuit)
        onQuit();
}

} // namespace norvek
