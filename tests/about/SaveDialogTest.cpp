#include "SaveDialog.h"
#include "ScopedSignalDisposition.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

#include <csignal>
#include <optional>

namespace norvek
{
namespace
{

TEST (SaveDialogCommand, EveryValueIsOneArgumentAndNoShellIsInvolved)
{
    const juce::File program ("/usr/bin/zenity");
    // Holds a command substitution, quotes, backticks and a semicolon, and its file name looks
    // like an option. The full path must still fill one list element unchanged; since it starts
    // with a slash, kdialog's separate path argument cannot be mistaken for an option.
    const juce::File initial ("/home/u/Desk $(rm -rf ~); \"x\" `id`/--help.txt");

    EXPECT_EQ (ExternalSaveDialog::command (program, ExternalSaveDialog::Tool::zenity, "Export machine info", initial,
                                            "*.txt"),
               (juce::StringArray { "/usr/bin/zenity", "--file-selection", "--save", "--confirm-overwrite",
                                    "--title=Export machine info", "--filename=" + initial.getFullPathName(),
                                    "--file-filter=*.txt" }));

    EXPECT_EQ (ExternalSaveDialog::command (juce::File ("/usr/bin/kdialog"), ExternalSaveDialog::Tool::kdialog,
                                            "Export machine info", initial, "*.txt"),
               (juce::StringArray { "/usr/bin/kdialog", "--title", "Export machine info", "--getsavefilename",
                                    initial.getFullPathName(), "*.txt" }));
}

TEST (SaveDialogCommand, FindsOnlyExecutableFilesOnAbsolutePathEntries)
{
    test::TempFolder temp;
    const auto plain = temp.file ("plain");
    const auto bin = temp.file ("bin");
    ASSERT_TRUE (plain.createDirectory() && bin.createDirectory());
    // The folder with this file comes first in the search path, so a search that stopped at the
    // first matching name would return it.
    ASSERT_TRUE (plain.getChildFile ("zenity").replaceWithText ("not executable"));
    ASSERT_TRUE (bin.getChildFile ("zenity").replaceWithText ("#!/bin/sh\n"));
    ASSERT_TRUE (bin.getChildFile ("zenity").setExecutePermission (true));
    // Directories normally carry execute permission too, so testing that bit alone would accept
    // this one as a program.
    ASSERT_TRUE (bin.getChildFile ("kdialog").createDirectory());

    // Four entries: a folder without a usable match, a relative one, an empty one and the right
    // one. By shell custom an empty entry means the current directory; here the search has to pass
    // over it and go on to the last.
    const auto path = plain.getFullPathName() + ":relative/bin::" + bin.getFullPathName();
    EXPECT_EQ (detail::findExecutable ("zenity", path), bin.getChildFile ("zenity"));
    EXPECT_EQ (detail::findExecutable ("kdialog", path), juce::File());
    EXPECT_EQ (detail::findExecutable ("zenity", ""), juce::File());
}

//==============================================================================
// Runs fake dialog programs: shell scripts that log their arguments and
// answer as the real ones do.
class ExternalDialogTest : public ::testing::Test
{
protected:
    // A program called name in bin/ that logs its arguments (one a line) and
    // then runs body.
    juce::File fakeTool (const juce::String& name, const juce::String& body)
    {
        const auto bin = temp.file ("bin");
        bin.createDirectory();
        const auto file = bin.getChildFile (name);
        // Logging $0 before the arguments makes the log line up with the whole command list,
        // program included. The single > truncates, so only the latest run is kept. The explicit
        // "\n" matters because JUCE's default line ending is CRLF, and the carriage return would
        // become part of the interpreter's name.
        EXPECT_TRUE (file.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + log.getFullPathName()
                                               + "'\n" + body + "\n",
                                           false, false, "\n"));
        EXPECT_TRUE (file.setExecutePermission (true));
        return file;
    }

    // Answers inside show() itself with a fixed path, and records what it was given so that a test
    // can see the original title, file and pattern were passed on.
    struct Fallback : SaveDialog
    {
        explicit Fallback (ExternalDialogTest& t) : test (t) {}

        void show (const juce::String& title, const juce::File& initialFile, const juce::String& pattern,
                   Done done) override
        {
            test.fallbackShown = title + "|" + initialFile.getFullPathName() + "|" + pattern;
            done (juce::File ("/from/fallback.txt"));
        }

        ExternalDialogTest& test;
    };

    std::unique_ptr<ExternalSaveDialog> dialogFor (const juce::File& program, ExternalSaveDialog::Tool tool)
    {
        // The dialog gets a factory, not a finished fallback. The lambda and the Fallback both
        // refer to the fixture, so the dialog must not outlive it.
        return std::make_unique<ExternalSaveDialog> (program, tool,
                                                     [this] { return std::make_unique<Fallback> (*this); });
    }

    // Shows the dialog and polls it until the program has exited.
    void run (ExternalSaveDialog& dialog)
    {
        dialog.show ("Export machine info", initial, "*.txt",
                     [this] (const juce::File& file) { answers.push_back (file); });

        // Polled by hand because the tests dispatch no messages that would drive a timer. Gives up
        // after 1000 sleeps of 10 ms, about ten seconds; no failure is reported here, so callers
        // notice through the number of answers.
        for (int i = 0; i < 1000 && ! dialog.poll(); ++i)
            juce::Thread::sleep (10);
    }

    // A program's body, and what it should come to: the file answered
    // (juce::File() for a cancel) and whether the fallback was shown.
    struct ToolCase
    {
        const char* body;
        juce::File answer;
        bool fellBack;
    };

    // Runs each case as zenity and as kdialog.
    void expectAnswers (const std::vector<ToolCase>& cases)
    {
        const auto expected = "Export machine info|" + initial.getFullPathName() + "|*.txt";

        for (const auto tool : { ExternalSaveDialog::Tool::zenity, ExternalSaveDialog::Tool::kdialog })
        {
            for (const auto& c : cases)
            {
                const auto name = tool == ExternalSaveDialog::Tool::zenity ? "zenity" : "kdialog";
                SCOPED_TRACE (juce::String (name) + ": " + c.body);
                // Both records belong to the fixture and would otherwise carry over from the
                // previous case.
                answers.clear();
                fallbackShown.clear();

                // Rewrites the script of the same name, so each case replaces the body of the one
                // before.
                auto dialog = dialogFor (fakeTool (name, c.body), tool);
                run (*dialog);

                // A failure here leaves the whole helper, so the remaining cases are not run.
                ASSERT_EQ (answers.size(), 1u);
                EXPECT_EQ (answers[0].getFullPathName(), c.answer.getFullPathName());
                // Checks both directions: a case without fallback needs an empty record, not just
                // the right answer.
                EXPECT_EQ (fallbackShown, c.fellBack ? expected : juce::String());
            }
        }
    }

    juce::ScopedJuceInitialiser_GUI juce; // the dialog's poll timer needs a message manager
    // Must stay above log and initial, whose initialisers call it; members are built in order of
    // declaration.
    test::TempFolder temp;
    juce::File log = temp.file ("args.log");
    juce::File initial = temp.file ("VX-750 Tuner-machine-info.txt");
    // A list, so that a dialog answering twice is caught as well as one that never answers.
    std::vector<juce::File> answers;
    juce::String fallbackShown;
};

TEST_F (ExternalDialogTest, TheChosenPathComesBackWhole)
{
    // The doubled space before the extension would be lost if the output were split into words or
    // had its blanks collapsed.
    const auto program = fakeTool ("zenity", "printf '%s\\n' '/home/u/Desk top/report  .txt'\nexit 0");
    auto dialog = dialogFor (program, ExternalSaveDialog::Tool::zenity);
    run (*dialog);

    ASSERT_EQ (answers.size(), 1u);
    EXPECT_EQ (answers[0].getFullPathName(), "/home/u/Desk top/report  .txt");
    EXPECT_TRUE (fallbackShown.isEmpty());

    juce::StringArray logged;
    log.readLines (logged);
    logged.removeEmptyStrings();
    EXPECT_EQ (logged, ExternalSaveDialog::command (program, ExternalSaveDialog::Tool::zenity, "Export machine info",
                                                    initial, "*.txt"));
}

// Only a clean exit with status 1 and nothing printed is a cancel, and only a
// clean exit 0 with an absolute path is a choice. A program that dies by a
// signal, fails or answers nonsense has not asked the user properly: the
// fallback asks instead.
TEST_F (ExternalDialogTest, OnlyACleanAnswerCountsAnythingElseHandsOverToTheFallback)
{
    const juce::File fromFallback ("/from/fallback.txt");

    // The octal escapes 303 251 are the two UTF-8 bytes of an accented e. The lone 351 is the same
    // letter in Latin-1, which is invalid UTF-8 before a full stop.
    const std::vector<ToolCase> cases = {
        { "exit 1", {}, false },
        { "printf '/home/u/chosen.txt\\n'; exit 0", juce::File ("/home/u/chosen.txt"), false },
        { "printf '/home/u/caf\\303\\251.txt\\n'; exit 0", juce::File (juce::String::fromUTF8 ("/home/u/caf\xc3\xa9.txt")),
          false },
        { "kill -TERM $$", fromFallback, true },
        { "kill -KILL $$", fromFallback, true },
        { "printf '/home/u/late.txt\\n'; kill -HUP $$", fromFallback, true },
        { "printf '/home/u/odd.txt\\n'; exit 1", fromFallback, true },
        { "exit 2", fromFallback, true },
        { "exit 255", fromFallback, true },
        { "printf 'relative.txt\\n'; exit 0", fromFallback, true },
        { "printf '/home/u/caf\\351.txt\\n'; exit 0", fromFallback, true }, // not UTF-8
        { "exit 0", fromFallback, true },
    };

    expectAnswers (cases);
}

// Some launchers hand SIGCHLD down ignored: the kernel then reaps the tool
// itself and its exit status is lost. The path the user chose still is the
// answer when it arrived whole (its line feed included); without one nothing
// tells a cancel from a failure, so the fallback asks.
TEST_F (ExternalDialogTest, WithSigchldIgnoredAPathThatArrivedWholeIsStillTheAnswer)
{
    const juce::File fromFallback ("/from/fallback.txt");

    // Differs from the table above in "exit 1": the status that marks a cancel is lost, so the
    // fallback is expected. The last path is absolute and valid text, and only its missing line
    // feed rules it out.
    const std::vector<ToolCase> cases = {
        { "printf '/home/u/chosen.txt\\n'; exit 0", juce::File ("/home/u/chosen.txt"), false },
        { "printf '/home/u/Desk top/report  .txt\\n'; exit 0", juce::File ("/home/u/Desk top/report  .txt"), false },
        { "printf '/home/u/caf\\303\\251.txt\\n'; exit 0", juce::File (juce::String::fromUTF8 ("/home/u/caf\xc3\xa9.txt")),
          false },
        { "exit 1", fromFallback, true },
        { "exit 0", fromFallback, true },
        { "printf 'relative.txt\\n'; exit 0", fromFallback, true },
        { "printf '/home/u/caf\\351.txt\\n'; exit 0", fromFallback, true }, // not UTF-8
        { "printf '/home/u/cut sho'; kill -KILL $$", fromFallback, true },     // no line feed: not whole
    };

    const test::ScopedSignalDisposition ignored (SIGCHLD, SIG_IGN);
    // Without the ignored signal the exit status would be available and "exit 1" would count as a
    // cancel, so the table would not apply.
    ASSERT_TRUE (ignored.isInstalled());

    expectAnswers (cases);
}

TEST_F (ExternalDialogTest, AProgramThatCannotStartHandsOverToTheFallback)
{
    // No script was written, so not even the bin folder exists.
    auto missing = dialogFor (temp.file ("bin").getChildFile ("nothing-here"), ExternalSaveDialog::Tool::zenity);
    run (*missing);

    EXPECT_EQ (fallbackShown, "Export machine info|" + initial.getFullPathName() + "|*.txt");
    ASSERT_EQ (answers.size(), 1u);
    EXPECT_EQ (answers[0], juce::File ("/from/fallback.txt"));
}

// A tool may leave a process of its own behind that still holds its output
// open; the answer must not wait for that process.
TEST_F (ExternalDialogTest, TheAnswerDoesNotWaitForWhatTheProgramLeftBehind)
{
    const auto pidFile = temp.file ("left-behind");
    const auto late = temp.file ("late");
    // The background subshell inherits the script's standard output and creates the late file
    // after ten seconds; $! is its process id.
    auto dialog = dialogFor (fakeTool ("zenity", "(sleep 10; echo > '" + late.getFullPathName() + "') &\necho $! > '"
                                                     + pidFile.getFullPathName()
                                                     + "'\nprintf '/home/u/x.txt\\n'\nexit 0"),
                             ExternalSaveDialog::Tool::zenity);
    run (*dialog);

    // Has to be read before the kill below, which stops the subshell from ever creating the file.
    const auto answeredBeforeItEnded = ! late.exists();
    const auto leftBehind = pidFile.loadFileAsString().trim().getIntValue();
    // An empty or missing file reads as 0, and kill with id 0 would signal the test's own process
    // group.
    if (leftBehind > 0)
        ::kill (leftBehind, SIGKILL);

    // Checked only after the clean-up, so a failure does not leave the subshell running.
    EXPECT_TRUE (answeredBeforeItEnded);
    ASSERT_EQ (answers.size(), 1u);
    EXPECT_EQ (answers[0].getFullPathName(), "/home/u/x.txt");
}

TEST_F (ExternalDialogTest, DeletingTheDialogEndsTheProgramAndDropsTheAnswer)
{
    const auto pidFile = temp.file ("pid");
    // exec keeps the process id, so the number written is that of the sleep itself.
    auto dialog = dialogFor (fakeTool ("zenity", "echo $$ > '" + pidFile.getFullPathName() + "'\nexec sleep 30"),
                             ExternalSaveDialog::Tool::zenity);
    // Not through run(), which would keep polling while the program sleeps.
    dialog->show ("Export machine info", initial, "*.txt", [this] (const juce::File& file) { answers.push_back (file); });

    // Waits for content, not existence: the shell creates the file before echo writes to it.
    for (int i = 0; i < 1000 && pidFile.loadFileAsString().trim().isEmpty(); ++i)
        juce::Thread::sleep (10);
    const auto pid = pidFile.loadFileAsString().trim().getIntValue();
    ASSERT_GT (pid, 0);
    // Signal 0 delivers nothing and only asks whether the process exists. An unreaped zombie would
    // still count as existing, which gives the check after the reset its force.
    ASSERT_EQ (::kill (pid, 0), 0);

    dialog.reset();

    EXPECT_NE (::kill (pid, 0), 0); // gone and reaped
    EXPECT_TRUE (answers.empty());
}

TEST_F (ExternalDialogTest, KdialogLeadsInAKdeSessionZenityElsewhere)
{
    // Exit status 1 without output is a cancel, so these runs end without calling for the fallback
    // that makeSaveDialog supplies.
    const auto zenity = fakeTool ("zenity", "exit 1");
    const auto kdialog = fakeTool ("kdialog", "exit 1");
    const auto path = temp.file ("bin").getFullPathName();

    struct Case
    {
        bool kde;
        juce::String searchPath;
        juce::File program;
    };

    // Both programs lie in the same folder, so the flag alone decides which one is started.
    for (const auto& c : { Case { true, path, kdialog }, Case { false, path, zenity } })
    {
        auto dialog = makeSaveDialog (c.searchPath, c.kde);
        auto* external = dynamic_cast<ExternalSaveDialog*> (dialog.get());
        ASSERT_NE (external, nullptr);
        run (*external);

        juce::StringArray logged;
        log.readLines (logged);
        // The first logged line is $0, the path of the script that ran.
        EXPECT_EQ (logged[0], c.program.getFullPathName()) << c.kde;
    }

    ASSERT_TRUE (zenity.deleteFile());
    // With zenity gone, kdialog is used outside KDE too: the flag sets the preference, not which
    // tools are allowed.
    auto onlyKdialog = makeSaveDialog (path, false);
    ASSERT_NE (dynamic_cast<ExternalSaveDialog*> (onlyKdialog.get()), nullptr);
    run (*dynamic_cast<ExternalSaveDialog*> (onlyKdialog.get()));
    juce::StringArray logged;
    log.readLines (logged);
    EXPECT_EQ (logged[0], kdialog.getFullPathName());

    ASSERT_TRUE (kdialog.deleteFile());
    // With neither tool left, even a KDE session gets the JUCE dialog. The temporary lives to the
    // end of the full expression, so the pointer is still valid when compared.
    EXPECT_NE (dynamic_cast<JuceSaveDialog*> (makeSaveDialog (path, true).get()), nullptr);
}

} // namespace
} // namespace norvek
