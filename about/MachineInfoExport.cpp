/*
 * Asks where to save the report and writes it there. start opens a dialog in the folder the
 * startFolder hook gives, the answer comes back later in a callback, and writeReportFile then
 * replaces the chosen file, with a failure shown before finished hears of it. Dialog, failure
 * message and start folder all go through hooks, which the constructor fills where they are empty,
 * so start calls them unchecked.
 */
#include "MachineInfoExport.h"

#include "FileReplace.h"

namespace norvek
{

MachineInfoExport::MachineInfoExport() : MachineInfoExport (Hooks {})
{
}

MachineInfoExport::MachineInfoExport (Hooks h) : hooks (std::move (h))
{
    if (! hooks.makeDialog)
        hooks.makeDialog = [] { return makeSaveDialog(); };

    if (! hooks.showFailure)
        hooks.showFailure = [] (const juce::String& message)
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, dialogTitle, message);
        };

    if (! hooks.startFolder)
        hooks.startFolder = [] { return desktopFolder(); };
}

void MachineInfoExport::start (const juce::String& report, const juce::String& productName, Finished finished)
{
    // createLegalFileName drops characters a file name cannot hold, such as a slash in the product
    // name.
    const auto initial = hooks.startFolder().getChildFile (
        juce::File::createLegalFileName (productName + "-machine-info.txt"));

    // The assignment destroys a dialog still open from an earlier export. That is why finished
    // must not call start: it runs inside this dialog's answer.
    dialog = hooks.makeDialog();

    // The dialog belongs to this object, so its answer never outlives it.
    dialog->show (dialogTitle, initial, "*.txt",
                  [this, report, finished = std::move (finished)] (const juce::File& file)
                  {
                      if (file == juce::File())
                          return; // cancelled

                      const auto result = detail::writeReportFile (file, report);

                      if (result.failed())
                          hooks.showFailure ("Couldn't write " + file.getFullPathName() + " ("
                                             + result.getErrorMessage() + ")");

                      if (finished)
                          finished (file, result);
                  });
}

//==============================================================================
juce::Result detail::writeReportFile (const juce::File& file, const juce::String& report)
{
    // Links are followed, so that the file they name gets the report and
    // the links stay.
    auto target = file;

    // A link can point at another link, and the limit of 40 ends the loop when links form a
    // circle.
    for (int hops = 0; target.isSymbolicLink() && hops < 40; ++hops)
        target = target.getLinkedTarget();

    if (target.isDirectory())
        return juce::Result::fail ("a folder of that name exists");

    // Existing CR LF pairs become LF first; otherwise the second step would turn them into CR CR
    // LF.
    const auto text = report.replace ("\r\n", "\n").replace ("\n", "\r\n");

    // The old file stays whole unless every byte of the new one is on disk.
    return replaceFileContents (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

//==============================================================================
juce::String detail::userDirsValue (const juce::String& text, const juce::String& key, const juce::File& home)
{
    // As xdg-user-dirs reads it: KEY="$HOME/..." or KEY="/...", backslash
    // escapes inside the quotes, the last valid line wins.
    juce::String found;

    for (const auto& rawLine : juce::StringArray::fromLines (text))
    {
        auto line = rawLine.trimStart();

        // A longer key with the same beginning passes this test but fails the next, where '=' must
        // follow.
        if (! line.startsWith (key))
            continue;

        line = line.substring (key.length()).trimStart();

        if (! line.startsWithChar ('='))
            continue;

        line = line.substring (1).trimStart();

        if (! line.startsWithChar ('"'))
            continue;

        juce::String value;
        bool closed = false;

        for (auto p = line.getCharPointer() + 1; ! p.isEmpty(); ++p)
        {
            auto c = *p;

            // A backslash makes the next character literal, so an escaped quote does not close the
            // value; the first bare quote does, and the rest of the line is ignored.
            if (c == '\\' && ! (p + 1).isEmpty())
                c = *++p;
            else if (c == '"')
            {
                closed = true;
                break;
            }

            value += juce::String::charToString (c);
        }

        if (! closed)
            continue;

        // The 5 is the length of "$HOME": with home /home/user, "$HOME/Desk" becomes
        // /home/user/Desk. "$HOMEX/Desk" or a relative path is refused and leaves an earlier valid
        // line standing.
        if (value == "$HOME" || value.startsWith ("$HOME/"))
            found = home.getFullPathName() + value.substring (5);
        else if (value.startsWithChar ('/'))
            found = value;
    }

    return found;
}

juce::File detail::desktopFolder (const juce::File& home, const std::function<juce::String (const char*)>& getEnv)
{
    // An empty File stands for no usable folder; the absolute-path test comes first because File
    // expects a full path.
    const auto existing = [] (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) && juce::File (path).isDirectory() ? juce::File (path) : juce::File();
    };

    if (const auto fromEnvironment = existing (getEnv ("XDG_DESKTOP_DIR")); fromEnvironment != juce::File())
        return fromEnvironment;

    const auto configHome = getEnv ("XDG_CONFIG_HOME");
    // A relative or unset XDG_CONFIG_HOME falls back to ~/.config.
    const auto configFolder = juce::File::isAbsolutePath (configHome) ? juce::File (configHome)
                                                                      : home.getChildFile (".config");
    const auto userDirs = configFolder.getChildFile ("user-dirs.dirs");

    if (userDirs.existsAsFile())
        if (const auto fromUserDirs = existing (userDirsValue (userDirs.loadFileAsString(), "XDG_DESKTOP_DIR", home));
            fromUserDirs != juce::File())
            return fromUserDirs;

    if (const auto desktop = home.getChildFile ("Desktop"); desktop.isDirectory())
        return desktop;

    return home;
}

juce::File desktopFolder()
{
    return detail::desktopFolder (juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                  [] (const char* name)
                                  { return juce::SystemStats::getEnvironmentVariable (name, {}); });
}

} // namespace norvek
