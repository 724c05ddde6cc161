#pragma once

#include "ToolProcess.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace norvek
{

// A save dialog that answers asynchronously. Implementations ask before
// overwriting an existing file. Deleting the dialog closes it; its callback is
// then never called.
class SaveDialog
{
public:
    // The chosen file, or juce::File() when the user cancelled.
    using Done = std::function<void (const juce::File&)>;

    virtual ~SaveDialog() = default;

    // Message thread, once per object: shows the dialog starting at
    // initialFile (its folder and name) offering pattern ("*.txt"); done runs
    // later on the message thread.
    virtual void show (const juce::String& title, const juce::File& initialFile,
                       const juce::String& pattern, Done done) = 0;
};

// Message thread: the desktop's own dialog through zenity or kdialog (kdialog
// first in a KDE session) when one is on the PATH, else JUCE's file browser.
std::unique_ptr<SaveDialog> makeSaveDialog();

// Message thread: as above, with the program search path and the session
// kind given.
std::unique_ptr<SaveDialog> makeSaveDialog (const juce::String& searchPath, bool kdeSession);

// JUCE's own file browser in a window (it needs a display).
class JuceSaveDialog : public SaveDialog
{
public:
    // Message thread.
    void show (const juce::String& title, const juce::File& initialFile,
               const juce::String& pattern, Done done) override;

private:
    std::unique_ptr<juce::FileChooser> chooser;
};

// zenity or kdialog as a child process, given an argument vector (no shell),
// polled on the message thread until it exits. Only a clean exit with status
// 1 and nothing printed is a cancel, and only a clean exit 0 with an absolute
// path a choice; where the exit status is lost (SIGCHLD ignored) an absolute
// path ending in a line feed is a choice too. Anything else means the program
// could not ask the user (it failed to start, was killed by a signal, exited
// with an error, e.g. without a display, or answered nonsense): the fallback
// dialog takes over.
class ExternalSaveDialog : public SaveDialog, private juce::Timer
{
public:
    enum class Tool
    {
        zenity,
        kdialog
    };

    using MakeFallback = std::function<std::unique_ptr<SaveDialog>()>;

    // Message thread. program: the tool's executable; makeFallback makes the
    // dialog that takes over when it cannot run.
    ExternalSaveDialog (juce::File program, Tool tool, MakeFallback makeFallback);
    ~ExternalSaveDialog() override;

    // Message thread.
    void show (const juce::String& title, const juce::File& initialFile,
               const juce::String& pattern, Done done) override;

    // Message thread (the timer calls it): true once the program has exited
    // and its answer has been handed on (or the fallback has taken over).
    bool poll();

    // Any thread: the argument vector that runs the tool.
    static juce::StringArray command (const juce::File& program, Tool tool, const juce::String& title,
                                      const juce::File& initialFile, const juce::String& pattern);

private:
    void timerCallback() override;
    void fallBack();

    juce::File program;
    Tool tool;
    MakeFallback makeFallback;
    juce::String title, pattern;
    juce::File initialFile;
    Done done;
    bool running = false;
    std::unique_ptr<SaveDialog> fallback;
    ToolProcess process; // last: a running program is killed before the rest goes
};

namespace detail
{
    // Any thread: the first executable file called name in the ':'-separated
    // searchPath (relative entries are skipped), or juce::File().
    juce::File findExecutable (const juce::String& name, const juce::String& searchPath);
} // namespace detail

} // namespace norvek
