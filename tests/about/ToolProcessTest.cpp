#include "TempFolder.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <csignal>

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

} // namespace
} // namespace norvek
