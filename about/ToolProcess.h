#pragma once

#include <juce_core/juce_core.h>

#include <optional>

#include <sys/types.h>

namespace norvek
{

// A helper program run from an argument vector (no shell, no PATH search),
// its standard output collected, polled without blocking until it ends.
// Unlike juce::ChildProcess it keeps how the program ended: a normal exit
// with its status, or death by a signal. Its standard input and error are
// /dev/null; empty arguments are passed on as they are.
// Every member runs on one thread, the thread that owns the object.
class ToolProcess
{
public:
    struct Ending
    {
        enum class Kind
        {
            running, // not started, or not ended yet
            exited,  // a normal exit; value is the exit status
            killed,  // ended by a signal; value is the signal number
            unknown  // ended, but reaped elsewhere (e.g. SIGCHLD ignored): value is 0
        };

        Kind kind = Kind::running;
        int value = 0;

        bool operator== (const Ending& other) const noexcept { return kind == other.kind && value == other.value; }
        bool operator!= (const Ending& other) const noexcept { return ! operator== (other); }
    };

    // The most output kept; the rest is read and dropped.
    static constexpr size_t kMaxOutput = 64 * 1024;

    ToolProcess() = default;

    // Kills a program still running and reaps it (waiting at most about a
    // second for that). It signals through a pidfd where the kernel has them,
    // so that a program reaped elsewhere (SIGCHLD ignored) never gets its
    // signal sent to a process that took over its id.
    ~ToolProcess();

    ToolProcess (const ToolProcess&) = delete;
    ToolProcess& operator= (const ToolProcess&) = delete;

    // Starts args[0] (an absolute or relative path) with args as its argument
    // vector. False when there is nothing to run or it cannot start (missing,
    // not executable, no resources); the object can then be started again.
    // Once started, an object is not started again.
    bool start (const juce::StringArray& args);

    // Reads what the program has written so far and reaps it when it has
    // ended. True once it has ended (or was never started); never blocks.
    bool poll();

    // How the program ended, as of the last poll().
    Ending ending() const noexcept { return end; }

    // Standard output as of the last poll() (at most kMaxOutput bytes) as
    // text; empty when it is not UTF-8 or holds a NUL character.
    std::optional<juce::String> output() const;

    // The program's process id while it runs, else 0.
    pid_t processId() const noexcept { return end.kind == Ending::Kind::running ? pid : 0; }

private:
    void drain();
    void closePipe();
    bool reap (int options);
    bool killProgram();

    pid_t pid = 0;
    int pipeFd = -1;
    int pidFd = -1;          // the program's pidfd; -1 without one
    bool signalById = false; // no pidfd to be had: the process id is signalled
    Ending end;
    juce::MemoryBlock out;
};

} // namespace norvek
