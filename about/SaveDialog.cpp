#include "SaveDialog.h"

#include <unistd.h>

namespace norvek
{

juce::File detail::findExecutable (const juce::String& name, const juce::String& searchPath)
{
    for (const auto& folder : juce::StringArray::fromTokens (searchPath, ":", ""))
    {
        if (! juce::File::isAbsolutePath (folder))
            continue;

        const auto candidate = juce::File (folder).getChildFile (name);
        if (candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate;
    }

    return {};
}

std::unique_ptr<SaveDialog> makeSaveDialog (const juce::String& searchPath, bool kdeSession)
{
    const auto makeJuce = []() -> std::unique_ptr<SaveDialog> { return std::make_unique<JuceSaveDialog>(); };
    const auto zenity = detail::findExecutable ("zenity", searchPath);
    const auto kdialog = detail::findExecutable ("kdialog", searchPath);

    if (kdialog != juce::File() && (kdeSession || zenity == juce::File()))
        return std::make_unique<ExternalSaveDialog> (kdialog, ExternalSaveDialog::Tool::kdialog, makeJuce);

    if (zenity != juce::File())
        return std::make_unique<ExternalSaveDialog> (zenity, ExternalSaveDialog::Tool::zenity, makeJuce);

    return makeJuce();
}

std::unique_ptr<SaveDialog> makeSaveDialog()
{
    using juce::SystemStats;
    const auto kde = SystemStats::getEnvironmentVariable ("XDG_CURRENT_DESKTOP", {}).containsIgnoreCase ("KDE")
                     || SystemStats::getEnvironmentVariable ("KDE_FULL_SESSION", {}).equalsIgnoreCase ("true");
    return makeSaveDialog (SystemStats::getEnvironmentVariable ("PATH", {}), kde);
}

//==============================================================================
void JuceSaveDialog::show (const juce::String& title, const juce::File& initialFile,
                           const juce::String& pattern, Done done)
{
    // Not the "native" chooser: on Linux JUCE's native one runs zenity or
    // kdialog itself and changes the process's working folder to do so.
    chooser = std::make_unique<juce::FileChooser> (title, initialFile, pattern, false);
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting,
                          [done = std::move (done)] (const juce::FileChooser& fc)
                          {
                              if (done)
                                  done (fc.getResult());
                          });
}

//==============================================================================
ExternalSaveDialog::ExternalSaveDialog (juce::File programToRun, Tool toolKind, MakeFallback fallbackFactory)
    : program (std::move (programToRun)), tool (toolKind), makeFallback (std::move (fallbackFactory))
{
}

ExternalSaveDialog::~ExternalSaveDialog()
{
    stopTimer(); // the process kills and reaps a program still running
}

juce::StringArray ExternalSaveDialog::command (const juce::File& program, Tool tool, const juce::String& title,
                                               const juce::File& initialFile, const juce::String& pattern)
{
    juce::StringArray args { program.getFullPathName() };

    if (tool == Tool::zenity)
    {
        args.add ("--file-selection");
        args.add ("--save");
        args.add ("--confirm-overwrite");
        args.add ("--title=" + title);
        args.add ("--filename=" + initialFile.getFullPathName());
        args.add ("--file-filter=" + pattern);
    }
    else
    {
        // kdialog's save dialog asks before overwriting by itself. The start
        // path is absolute, so it can never be taken for an option.
        args.add ("--title");
        args.add (title);
        args.add ("--getsavefilename");
        args.add (initialFile.getFullPathName());
        args.add (pattern);
    }

    return args;
}

void ExternalSaveDialog::show (const juce::String& dialogTitle, const juce::File& initial,
                               const juce::String& filePattern, Done onDone)
{
    title = dialogTitle;
    initialFile = initial;
    pattern = filePattern;
    done = std::move (onDone);

    running = process.start (command (program, tool, title, initialFile, pattern));

    if (running)
        startTimer (100);
    else
        fallBack();
}

bool ExternalSaveDialog::poll()
{
    if (! running)
        return true;

    if (! process.poll())
        return false;

    stopTimer();
    running = false;

    // Both tools print the chosen path and a line feed; anything else in the
    // name (spaces included) belongs to it. A name that is not UTF-8 cannot be
    // held by a juce::File: writing to a lookalike would be worse than asking
    // again.
    const auto text = process.output();
    auto output = text.value_or (juce::String());
    const auto wholeLine = output.endsWithChar ('\n');
    if (wholeLine)
        output = output.dropLastCharacters (1);

    // 1 is "Cancel" for both. A program killed by a signal answers nothing
    // either, but it never asked the user, so that is not a cancel.
    const auto ending = process.ending();
    const auto exited = ending.kind == ToolProcess::Ending::Kind::exited;
    const auto cancelled = exited && ending.value == 1 && text.has_value() && output.isEmpty();
    // With SIGCHLD ignored the status is lost (the ending is unknown): a
    // path whose line arrived whole is still the user's choice. Nothing
    // printed then tells a cancel from a failure, so the fallback asks.
    const auto answered = (exited && ending.value == 0)
                          || (ending.kind == ToolProcess::Ending::Kind::unknown && wholeLine);
    const auto chosen = answered && text.has_value() && juce::File::isAbsolutePath (output);

    if (! cancelled && ! chosen)
    {
        fallBack();
        return true;
    }

    // The callback may delete this dialog: it is moved out first and nothing
    // of this object is touched after it.
    const auto answer = chosen ? juce::File (output) : juce::File();
    auto callback = std::move (done);

    if (callback)
        callback (answer);

    return true;
}

void ExternalSaveDialog::timerCallback()
{
    poll();
}

void ExternalSaveDialog::fallBack()
{
    fallback = makeFallback != nullptr ? makeFallback() : nullptr;

    if (fallback != nullptr)
        fallback->show (title, initialFile, pattern, std::move (done));
    else if (auto callback = std::move (done))
        callback ({});
}

} // namespace norvek
