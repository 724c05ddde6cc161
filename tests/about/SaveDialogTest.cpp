#include "SaveDialog.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace norvek
{
namespace
{

TEST (SaveDialogCommand, EveryValueIsOneArgumentAndNoShellIsInvolved)
{
    const juce::File program ("/usr/bin/zenity");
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
    const auto plain = temp / "plain";
    const auto bin = temp / "bin";
    ASSERT_TRUE (plain.createDirectory() && bin.createDirectory());
    ASSERT_TRUE (plain.getChildFile ("zenity").replaceWithText ("not executable"));
    ASSERT_TRUE (bin.getChildFile ("zenity").replaceWithText ("#!/bin/sh\n"));
    ASSERT_TRUE (bin.getChildFile ("zenity").setExecutePermission (true));
    ASSERT_TRUE (bin.getChildFile ("kdialog").createDirectory());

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
        const auto bin = temp / "bin";
        bin.createDirectory();
        const auto file = bin.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + log.getFullPathName()
                                               + "'\n" + body + "\n",
                                           false, false, "\n"));
        EXPECT_TRUE (file.setExecutePermission (true));
        return file;
    }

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
        return std::make_unique<ExternalSaveDialog> (program, tool,
                                                     [this] { return std::make_unique<Fallback> (*this); });
    }

    // Shows the dialog and polls it until the program has exited.
    void run (ExternalSaveDialog& dialog)
    {
        dialog.show ("Export machine info", initial, "*.txt",
                     [this] (const juce::File& file) { answers.push_back (file); });

        for (int i = 0; i < 1000 && ! dialog.poll(); ++i)
            juce::Thread::sleep (10);
    }

    juce::ScopedJuceInitialiser_GUI juce; // the dialog's poll timer needs a message manager
    test::TempFolder temp;
    juce::File log = temp / "args.log";
    juce::File initial = temp / "VX-750 Tuner-machine-info.txt";
    std::vector<juce::File> answers;
    juce::String fallbackShown;
};

TEST_F (ExternalDialogTest, TheChosenPathComesBackWhole)
{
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

TEST_F (ExternalDialogTest, CancelAndNonsenseAnswerNothing)
{
    for (const auto* body : { "exit 1", "printf 'relative.txt\\n'; exit 0", "exit 0" })
    {
        answers.clear();
        auto dialog = dialogFor (fakeTool ("kdialog", body), ExternalSaveDialog::Tool::kdialog);
        run (*dialog);

        ASSERT_EQ (answers.size(), 1u) << body;
        EXPECT_EQ (answers[0], juce::File()) << body;
        EXPECT_TRUE (fallbackShown.isEmpty()) << body;
    }
}

TEST_F (ExternalDialogTest, AProgramThatCannotRunHandsOverToTheFallback)
{
    const auto expected = "Export machine info|" + initial.getFullPathName() + "|*.txt";

    auto failing = dialogFor (fakeTool ("zenity", "exit 255"), ExternalSaveDialog::Tool::zenity);
    run (*failing);
    EXPECT_EQ (fallbackShown, expected);

    fallbackShown.clear();
    auto missing = dialogFor ((temp / "bin").getChildFile ("nothing-here"), ExternalSaveDialog::Tool::zenity);
    run (*missing);
    EXPECT_EQ (fallbackShown, expected);

    ASSERT_EQ (answers.size(), 2u);
    EXPECT_EQ (answers[0], juce::File ("/from/fallback.txt"));
    EXPECT_EQ (answers[1], juce::File ("/from/fallback.txt"));
}

TEST_F (ExternalDialogTest, DeletingTheDialogEndsTheProgramAndDropsTheAnswer)
{
    const auto pidFile = temp / "pid";
    auto dialog = dialogFor (fakeTool ("zenity", "echo $$ > '" + pidFile.getFullPathName() + "'\nexec sleep 30"),
                             ExternalSaveDialog::Tool::zenity);
    dialog->show ("Export machine info", initial, "*.txt", [this] (const juce::File& file) { answers.push_back (file); });

    for (int i = 0; i < 1000 && pidFile.loadFileAsString().trim().isEmpty(); ++i)
        juce::Thread::sleep (10);
    const auto pid = pidFile.loadFileAsString().trim().getIntValue();
    ASSERT_GT (pid, 0);
    ASSERT_EQ (::kill (pid, 0), 0);

    dialog.reset();

    EXPECT_NE (::kill (pid, 0), 0); // gone and reaped
    EXPECT_TRUE (answers.empty());
}

TEST_F (ExternalDialogTest, KdialogLeadsInAKdeSessionZenityElsewhere)
{
    const auto zenity = fakeTool ("zenity", "exit 1");
    const auto kdialog = fakeTool ("kdialog", "exit 1");
    const auto path = (temp / "bin").getFullPathName();

    struct Case
    {
        bool kde;
        juce::String searchPath;
        juce::File program;
    };

    for (const auto& c : { Case { true, path, kdialog }, Case { false, path, zenity } })
    {
        auto dialog = makeSaveDialog (c.searchPath, c.kde);
        auto* external = dynamic_cast<ExternalSaveDialog*> (dialog.get());
        ASSERT_NE (external, nullptr);
        run (*external);

        juce::StringArray logged;
        log.readLines (logged);
        EXPECT_EQ (logged[0], c.program.getFullPathName()) << c.kde;
    }

    ASSERT_TRUE (zenity.deleteFile());
    auto onlyKdialog = makeSaveDialog (path, false);
    ASSERT_NE (dynamic_cast<ExternalSaveDialog*> (onlyKdialog.get()), nullptr);
    run (*dynamic_cast<ExternalSaveDialog*> (onlyKdialog.get()));
    juce::StringArray logged;
    log.readLines (logged);
    EXPECT_EQ (logged[0], kdialog.getFullPathName());

    ASSERT_TRUE (kdialog.deleteFile());
    EXPECT_NE (dynamic_cast<JuceSaveDialog*> (makeSaveDialog (path, true).get()), nullptr);
}

} // namespace
} // namespace norvek
