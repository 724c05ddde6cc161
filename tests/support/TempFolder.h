#pragma once

#include <juce_core/juce_core.h>

namespace norvek::test
{

// A fresh folder under the system's temporary folder, deleted with everything
// in it when the object goes. The name is unique across processes too: CTest
// runs test programs side by side, and a name that is merely free now can be
// taken by another one at once. Any one thread.
class TempFolder
{
public:
    TempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("vx-test-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }

    ~TempFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    // The names of everything directly in the folder, hidden entries
    // included (a temporary file left behind counts), sorted.
    juce::StringArray names() const
    {
        juce::StringArray result;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories
                                                                                       | juce::File::ignoreHiddenFiles))
            result.add (entry.getFile().getFileName());
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*", juce::File::findFilesAndDirectories))
            result.addIfNotAlreadyThere (entry.getFile().getFileName());
        result.sort (false);
        return result;
    }

    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};

} // namespace norvek::test
