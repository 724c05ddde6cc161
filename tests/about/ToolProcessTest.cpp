#include "ScopedSignalDisposition.h"
#include "TempFolder.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace norvek
{

void PrintTo (const ToolProcess::Ending& e, std::ostream* os)
{
    static const char* const kinds[] = { "running", "exited", "killed", "unknown" };
    *os << kinds[(int) e.kind] << " " << e.value;
}

namespace
{

using Kind = ToolProcess::Ending::Kind;

class ToolProcessTest : public ::testing::Test
{
protected:
    // An executable shell script running body.
    juce::File script (const juce::String& body)
    {
        const auto file = temp.file ("tool" + juce::String (++scripts));
        EXPECT_TRUE (file.replaceWithText ("#!/bin/sh\n" + body + "\n", false, false, "\n"));
        EXPECT_TRUE (file.setExecutePermission (true));
        return file;
    }

    // Polls until the program has ended (at most about ten seconds).
    static bool finish (ToolProcess& process)
    {
        for (int i = 0; i < 1000; ++i)
        {
            if (process.poll())
                return true;
            juce::Thread::sleep (10);
        }
        return false;
    }

    test::TempFolder temp;
    int scripts = 0;
};

TEST_F (ToolProcessTest, TellsAnExitFromADeathBySignal)
{
    struct Case
    {
        const char* body;
        ToolProcess::Ending ending;
    };

    for (const auto& c : { Case { "exit 0", { Kind::exited, 0 } }, Case { "exit 1", { Kind::exited, 1 } },
                           Case { "exit 255", { Kind::exited, 255 } },
                           Case { "kill -TERM $$", { Kind::killed, SIGTERM } },
                           Case { "kill -KILL $$", { Kind::killed, SIGKILL } },
                           Case { "kill -HUP $$", { Kind::killed, SIGHUP } } })
    {
        ToolProcess process;
        ASSERT_TRUE (process.start ({ script (c.body).getFullPathName() })) << c.body;
        ASSERT_TRUE (finish (process)) << c.body;
        EXPECT_EQ (process.ending(), c.ending) << c.body;
    }
}

// The host may ignore or block signals; the tool must still die of them.
TEST_F (ToolProcessTest, TheToolStartsWithDefaultSignalHandling)
{
    const auto previous = std::signal (SIGTERM, SIG_IGN);
    sigset_t blocked, old;
    sigemptyset (&blocked);
    sigaddset (&blocked, SIGHUP);
    pthread_sigmask (SIG_BLOCK, &blocked, &old);

    ToolProcess terminated, hungUp;
    const auto startedBoth = terminated.start ({ script ("kill -TERM $$; exit 3").getFullPathName() })
                             && hungUp.start ({ script ("kill -HUP $$; exit 3").getFullPathName() });

    pthread_sigmask (SIG_SETMASK, &old, nullptr);
    std::signal (SIGTERM, previous);

    ASSERT_TRUE (startedBoth);
    ASSERT_TRUE (finish (terminated) && finish (hungUp));
    EXPECT_EQ (terminated.ending(), (ToolProcess::Ending { Kind::killed, SIGTERM }));
    EXPECT_EQ (hungUp.ending(), (ToolProcess::Ending { Kind::killed, SIGHUP }));
}

TEST_F (ToolProcessTest, PassesEveryArgumentAsItIsAndCollectsTheOutput)
{
    const juce::StringArray args { script ("printf '[%s]\\n' \"$@\"").getFullPathName(), "", "two words", "$(id)",
                                   "--x=\"q\"", "" };
    ToolProcess process;
    ASSERT_TRUE (process.start (args));
    ASSERT_TRUE (finish (process));

    EXPECT_EQ (process.ending(), (ToolProcess::Ending { Kind::exited, 0 }));
    EXPECT_EQ (process.output(), juce::String ("[]\n[two words]\n[$(id)]\n[--x=\"q\"]\n[]\n"));
}

TEST_F (ToolProcessTest, StandardInputIsEmptyAndErrorsAreNotCollected)
{
    ToolProcess process;
    ASSERT_TRUE (process.start ({ script ("echo oops >&2; cat; echo done").getFullPathName() }));
    ASSERT_TRUE (finish (process));
    EXPECT_EQ (process.output(), juce::String ("done\n"));
}

// More than a pipe holds: the program is not left blocked on a full pipe,
// and what is kept stops at the limit.
TEST_F (ToolProcessTest, ReadsWhileTheProgramWritesAndKeepsAtMostTheLimit)
{
    ToolProcess process;
    ASSERT_TRUE (process.start ({ script ("head -c 300000 /dev/zero | tr '\\0' x; exit 4").getFullPathName() }));
    ASSERT_TRUE (finish (process));
    EXPECT_EQ (process.ending(), (ToolProcess::Ending { Kind::exited, 4 }));

    const auto output = process.output().value_or ("");
    EXPECT_EQ ((size_t) output.length(), ToolProcess::kMaxOutput);
    EXPECT_TRUE (output.containsOnly ("x"));
}

TEST_F (ToolProcessTest, OutputThatIsNotTextIsNoText)
{
    struct Case
    {
        const char* body;
        std::optional<juce::String> output;
    };

    for (const auto& c : { Case { "exit 0", juce::String() },
                           Case { "printf '/home/u/caf\\303\\251.txt\\n'", juce::String::fromUTF8 ("/home/u/caf\xc3\xa9.txt\n") },
                           Case { "printf '/home/u/caf\\351.txt\\n'", std::nullopt },
                           Case { "printf '/home/u/a\\000b.txt\\n'", std::nullopt } })
    {
        ToolProcess process;
        ASSERT_TRUE (process.start ({ script (c.body).getFullPathName() })) << c.body;
        ASSERT_TRUE (finish (process)) << c.body;
        EXPECT_EQ (process.output(), c.output) << c.body;
    }
}

TEST_F (ToolProcessTest, NothingToRunDoesNotStart)
{
    const auto plain = temp.file ("plain");
    ASSERT_TRUE (plain.replaceWithText ("#!/bin/sh\nexit 0\n"));

    for (const auto& args : { juce::StringArray(), juce::StringArray { "" },
                              juce::StringArray { temp.file ("missing").getFullPathName() },
                              juce::StringArray { plain.getFullPathName() },
                              juce::StringArray { temp.folder.getFullPathName() } })
    {
        ToolProcess process;
        EXPECT_FALSE (process.start (args)) << args.joinIntoString (" ");
        EXPECT_TRUE (process.poll());
        EXPECT_EQ (process.ending().kind, Kind::running);
        EXPECT_EQ (process.processId(), 0);
    }
}

// A child of the tool that keeps its output open does not hold the answer.
TEST_F (ToolProcessTest, EndsWhenTheProgramEndsNotWhenItsOutputCloses)
{
    const auto pidFile = temp.file ("left-behind");
    const auto late = temp.file ("late");
    ToolProcess process;
    ASSERT_TRUE (process.start ({ script ("(sleep 10; echo > '" + late.getFullPathName() + "') &\necho $! > '"
                                          + pidFile.getFullPathName() + "'\necho answer\nexit 0")
                                      .getFullPathName() }));
    ASSERT_TRUE (finish (process));

    const auto endedBeforeItsChild = ! late.exists();
    const auto leftBehind = pidFile.loadFileAsString().trim().getIntValue();
    if (leftBehind > 0)
        ::kill (leftBehind, SIGKILL);

    EXPECT_TRUE (endedBeforeItsChild);
    EXPECT_EQ (process.ending(), (ToolProcess::Ending { Kind::exited, 0 }));
    EXPECT_EQ (process.output(), juce::String ("answer\n"));
}

TEST_F (ToolProcessTest, DeletingARunningProcessKillsAndReapsIt)
{
    pid_t pid = 0;
    {
        ToolProcess process;
        ASSERT_TRUE (process.start ({ script ("exec sleep 30").getFullPathName() }));
        EXPECT_FALSE (process.poll());
        pid = process.processId();
        ASSERT_GT (pid, 0);
        ASSERT_EQ (::kill (pid, 0), 0);
    }

    EXPECT_NE (::kill (pid, 0), 0); // gone, not a zombie
}

// With SIGCHLD ignored the kernel reaps the program as it ends: how it ended
// is lost, what it wrote is not.
TEST_F (ToolProcessTest, WithSigchldIgnoredTheEndingIsUnknownAndTheOutputKept)
{
    const test::ScopedSignalDisposition ignored (SIGCHLD, SIG_IGN);
    ASSERT_TRUE (ignored.isInstalled());

    ToolProcess process;
    ASSERT_TRUE (process.start ({ script ("echo /home/u/x.txt; exit 3").getFullPathName() }));
    ASSERT_TRUE (finish (process));
    EXPECT_EQ (process.ending(), (ToolProcess::Ending { Kind::unknown, 0 }));
    EXPECT_EQ (process.output(), juce::String ("/home/u/x.txt\n"));
    EXPECT_EQ (process.processId(), 0);
}

//==============================================================================
// What a child process of these tests reports back as its exit status.
constexpr int kPassed = 0;
constexpr int kUnsupported = 77; // the system cannot set the scene up: skipped

// Runs body in a child process and returns its result (or 200 and more when
// the child did not exit normally).
int inChildProcess (const std::function<int()>& body)
{
    const auto child = ::fork();
    if (child < 0)
        return 199;

    if (child == 0)
        ::_exit (body());

    int status = 0;
    while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED (status) ? WEXITSTATUS (status) : 200 + (WIFSIGNALED (status) ? WTERMSIG (status) : 0);
}

// Runs body as the first process of a pid namespace of its own, where it may
// choose the id the next process gets (unprivileged, through a user
// namespace); kUnsupported where the system allows no such namespace.
int inOwnPidNamespace (const std::function<int()>& body)
{
    return inChildProcess ([&body]
    {
        if (::unshare (CLONE_NEWUSER | CLONE_NEWPID) != 0)
            return kUnsupported;

        return inChildProcess (body);
    });
}

// Makes the next process started in this pid namespace get the id wanted.
bool nextProcessIdIs (pid_t wanted)
{
    const auto fd = ::open ("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;

    const auto text = std::to_string (wanted - 1);
    const auto written = ::write (fd, text.data(), text.size()) == (ssize_t) text.size();
    ::close (fd);
    return written;
}

// The program ended and, with SIGCHLD ignored, was reaped by the kernel; its
// id went to another process. Deleting the object must not signal (or reap)
// that process.
TEST_F (ToolProcessTest, DeletingItAfterItsProgramWasReapedElsewhereLeavesTheNextHolderOfItsIdAlone)
{
    const auto quick = script ("exit 0").getFullPathName();

    const auto result = inOwnPidNamespace ([&quick]
    {
        std::signal (SIGCHLD, SIG_IGN);
        auto tool = std::make_unique<ToolProcess>();
        if (! tool->start ({ quick }))
            return 1;

        // Not polled: the object still takes its program for running.
        const auto id = tool->processId();
        for (int i = 0; i < 10000 && ::kill (id, 0) == 0; ++i)
            ::usleep (1000);
        if (::kill (id, 0) == 0)
            return 2;

        std::signal (SIGCHLD, SIG_DFL); // the next holder is this test's to reap
        if (! nextProcessIdIs (id))
            return kUnsupported;

        const auto holder = ::fork();
        if (holder == 0)
        {
            ::pause();
            ::_exit (0);
        }
        if (holder != id)
        {
            ::kill (holder, SIGKILL);
            return kUnsupported;
        }

        tool.reset();

        // Ended now by the test's own SIGTERM, unless something got to it first.
        ::kill (holder, SIGTERM);
        int status = 0;
        if (::waitpid (holder, &status, 0) != holder)
            return 3; // reaped by the deleted object
        return WIFSIGNALED (status) && WTERMSIG (status) == SIGTERM ? kPassed : 4;
    });

    if (result == kUnsupported)
        GTEST_SKIP() << "no pid namespace of its own to reuse a process id in";

    EXPECT_EQ (result, kPassed) << "3: the other process was reaped, 4: it was killed";
}

// Where the kernel (or a sandbox) refuses pidfds, a running program is still
// killed and reaped by its process id.
TEST_F (ToolProcessTest, WithoutPidfdsDeletingARunningProcessStillKillsIt)
{
#if defined(__NR_pidfd_open) && defined(__NR_pidfd_send_signal)
    const auto sleeper = script ("exec sleep 30").getFullPathName();

    const auto result = inChildProcess ([&sleeper]
    {
        // Answers both calls with ENOSYS, as a kernel older than they are does.
        sock_filter filter[] = {
            BPF_STMT (BPF_LD | BPF_W | BPF_ABS, (unsigned int) offsetof (seccomp_data, nr)),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, __NR_pidfd_open, 2, 0),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, __NR_pidfd_send_signal, 1, 0),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        };
        sock_fprog program { (unsigned short) (sizeof (filter) / sizeof (filter[0])), filter };

        if (::prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
            || ::prctl (PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0)
            return kUnsupported;
        if (::syscall (__NR_pidfd_open, ::getpid(), 0) != -1 || errno != ENOSYS)
            return 1;

        pid_t id = 0;
        {
            ToolProcess process;
            if (! process.start ({ sleeper }) || process.poll())
                return 2;
            id = process.processId();
        }
        return ::kill (id, 0) != 0 ? kPassed : 3; // gone, not a zombie
    });

    if (result == kUnsupported)
        GTEST_SKIP() << "no seccomp filter to take pidfds away with";

    EXPECT_EQ (result, kPassed) << "3: the program was left running";
#else
    GTEST_SKIP() << "this system's headers know no pidfds";
#endif
}

} // namespace
} // namespace norvek
