#include "ToolProcess.h"

#include <cerrno>
#include <cstring>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace norvek
{

namespace
{
    // A pidfd for the process (close-on-exec, as every pidfd is), or -1 with
    // errno set: ENOSYS on a kernel without them, whatever a sandbox answers.
    int openPidFd (pid_t pid)
    {
#ifdef SYS_pidfd_open
        return static_cast<int> (::syscall (SYS_pidfd_open, pid, 0));
#else
        (void) pid;
        errno = ENOSYS;
        return -1;
#endif
    }

    int sendSignal (int pidFd, int signal)
    {
#ifdef SYS_pidfd_send_signal
        return static_cast<int> (::syscall (SYS_pidfd_send_signal, pidFd, signal, nullptr, 0));
#else
        (void) pidFd;
        (void) signal;
        errno = ENOSYS;
        return -1;
#endif
    }
} // namespace

ToolProcess::~ToolProcess()
{
    if (pid != 0 && end.kind == Ending::Kind::running && killProgram())
    {
        // SIGKILL cannot be caught, so this is quick; the bound only guards
        // against a program stuck in the kernel.
        for (int i = 0; i < 1000 && ! reap (WNOHANG); ++i)
            ::usleep (1000);
    }

    if (pidFd >= 0)
        ::close (pidFd);

    closePipe();
}

bool ToolProcess::killProgram()
{
    // Through the pidfd a program already reaped elsewhere (SIGCHLD ignored)
    // is known to be gone; its process id may by now be another process's.
    if (pidFd >= 0)
    {
        if (sendSignal (pidFd, SIGKILL) == 0)
            return true;

        if (errno != ENOSYS)
            return false; // ESRCH: ended and reaped already
    }
    else if (! signalById)
    {
        return false;
    }

    return ::kill (pid, SIGKILL) == 0;
}

bool ToolProcess::start (const juce::StringArray& args)
{
    jassert (pid == 0); // once per object

    if (pid != 0 || args.isEmpty() || args[0].isEmpty())
        return false;

    std::vector<std::string> strings;
    for (const auto& arg : args)
        strings.push_back (arg.toStdString());

    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    int fds[2] = { -1, -1 };
    if (::pipe2 (fds, O_CLOEXEC) != 0)
        return false;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init (&actions);
    posix_spawnattr_init (&attributes);

    // The pipe becomes stdout first: should the parent run without standard
    // streams, the pipe may sit on fd 0 or 2, which the opens below replace.
    posix_spawn_file_actions_adddup2 (&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Whatever the host left open without close-on-exec stays out of the tool.
    posix_spawn_file_actions_addclosefrom_np (&actions, STDERR_FILENO + 1);
#endif

    // The host may block or ignore signals; the tool starts with none of that.
    sigset_t none, all;
    sigemptyset (&none);
    sigfillset (&all);
    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setsigdefault (&attributes, &all);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    const auto failed = ::posix_spawn (&child, argv[0], &actions, &attributes, argv.data(), environ);

    posix_spawn_file_actions_destroy (&actions);
    posix_spawnattr_destroy (&attributes);
    ::close (fds[1]);

    if (failed != 0)
    {
        ::close (fds[0]);
        return false;
    }

    pid = child;
    pipeFd = fds[0];

    // Opened at once: until reaped the program keeps its id, unless SIGCHLD
    // is ignored and it has ended already (then the pidfd is refused and
    // nothing is signalled). Without pidfds the id is all there is.
    pidFd = openPidFd (pid);
    signalById = pidFd < 0 && errno != ESRCH;
    ::fcntl (pipeFd, F_SETFL, ::fcntl (pipeFd, F_GETFL) | O_NONBLOCK);
    return true;
}

bool ToolProcess::poll()
{
    if (pid == 0 || end.kind != Ending::Kind::running)
        return true;

    drain();

    if (! reap (WNOHANG))
        return false;

    // What it wrote before it ended is in the pipe now. A child of its own
    // may still hold the pipe open: that is not waited for.
    drain();
    closePipe();
    return true;
}

std::optional<juce::String> ToolProcess::output() const
{
    const auto* text = static_cast<const char*> (out.getData());
    const auto size = out.getSize();

    if (size == 0)
        return juce::String();

    if (std::memchr (text, 0, size) != nullptr || ! juce::CharPointer_UTF8::isValidString (text, static_cast<int> (size)))
        return std::nullopt;

    return juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + size));
}

void ToolProcess::drain()
{
    char buffer[4096];

    // Bounded, so that a program writing without end cannot hold the caller.
    for (int i = 0; i < 64 && pipeFd >= 0; ++i)
    {
        const auto n = ::read (pipeFd, buffer, sizeof (buffer));

        if (n > 0)
        {
            const auto room = kMaxOutput - out.getSize();
            out.append (buffer, std::min (static_cast<size_t> (n), room));
        }
        else if (n == 0)
        {
            closePipe();
        }
        else if (errno != EINTR)
        {
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                closePipe();

            return;
        }
    }
}

void ToolProcess::closePipe()
{
    if (pipeFd >= 0)
        ::close (pipeFd);

    pipeFd = -1;
}

bool ToolProcess::reap (int options)
{
    for (;;)
    {
        int status = 0;
        const auto result = ::waitpid (pid, &status, options);

        if (result == 0)
            return false;

        if (result == pid)
        {
            if (WIFEXITED (status))
                end = { Ending::Kind::exited, WEXITSTATUS (status) };
            else if (WIFSIGNALED (status))
                end = { Ending::Kind::killed, WTERMSIG (status) };
            else
                return false; // stopped or continued: not an end

            return true;
        }

        if (errno == EINTR)
            continue;

        end = { Ending::Kind::unknown, 0 };
        return true;
    }
}

} // namespace norvek
