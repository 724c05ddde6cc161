#pragma once

#include <juce_core/juce_core.h>

namespace norvek::test
{

// A fresh folder, deleted with everything in it when the object goes.
struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }

    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }

    juce::StringArray names() const
    {
        juce::StringArray result;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories
                                                                                       | juce::File::ignoreHiddenFiles))
            result.add (entry.getFile().getFileName());
        // Hidden temporary files count too.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*", juce::File::findFilesAndDirectories))
            result.addIfNotAlreadyThere (entry.getFile().getFileName());
        result.sort (false);
        return result;
    }

    juce::File folder = juce::File::createTempFile ("about");
};

} // namespace norvek::test
