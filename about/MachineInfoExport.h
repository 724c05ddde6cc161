#pragma once

#include "SaveDialog.h"

#include <functional>
#include <memory>

namespace norvek
{

// Saves the machine-information report where the user chooses: a save dialog
// starting on the Desktop with "<product>-machine-info.txt", then the report
// as UTF-8 without byte-order mark and with CR LF line ends. A failed write
// is shown to the user and never reported as saved. Message thread only; the
// object owns its dialog until the next export or its own deletion (which
// closes the dialog and drops its answer).
class MachineInfoExport
{
public:
    static constexpr const char* dialogTitle = "Export machine info";

    // How the export meets the user; each empty member takes the default.
    struct Hooks
    {
        std::function<std::unique_ptr<SaveDialog>()> makeDialog;     // default: makeSaveDialog()
        std::function<void (const juce::String& message)> showFailure; // default: a warning message box
        std::function<juce::File()> startFolder;                     // default: desktopFolder()
    };

    // The outcome of a save the user asked for (not called on cancel).
    using Finished = std::function<void (const juce::File& file, const juce::Result& result)>;

    MachineInfoExport();
    explicit MachineInfoExport (Hooks hooks);

    // Message thread: asks for a file and writes report (built by the caller
    // at the click) to it. An export still asking is closed first. finished
    // must not start another export.
    void start (const juce::String& report, const juce::String& productName, Finished finished = {});

private:
    Hooks hooks;
    std::unique_ptr<SaveDialog> dialog;
};

// Message thread: the folder the save dialog starts in: XDG_DESKTOP_DIR (from
// the environment, else from user-dirs.dirs as xdg-user-dirs reads it), else
// ~/Desktop, else the home folder; only existing folders count.
juce::File desktopFolder();

namespace detail
{
    // Any thread: desktopFolder() for the home folder home, reading the
    // environment through getEnv (an empty string when unset).
    juce::File desktopFolder (const juce::File& home, const std::function<juce::String (const char*)>& getEnv);

    // Any thread: the value user-dirs.dirs text gives key ("XDG_DESKTOP_DIR")
    // as a path, with $HOME resolved against home; empty when none is valid.
    juce::String userDirsValue (const juce::String& text, const juce::String& key, const juce::File& home);

    // Any thread: writes report to file as UTF-8 without byte-order mark, each
    // line ending in CR LF, through a temporary file in the same folder that
    // replaces file in one step once every byte of it is on disk: on failure
    // (a short write on a full disk too) an existing file is left as it was,
    // no temporary file stays behind and the result says why.
    juce::Result writeReportFile (const juce::File& file, const juce::String& report);
} // namespace detail

} // namespace norvek
