#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>

namespace norvek
{

// The same file as a std::filesystem path, for the calls JUCE lacks (types
// that do not follow links, sizes with error codes). Any thread.
inline std::filesystem::path toPath (const juce::File& file)
{
    return std::filesystem::path (file.getFullPathName().toStdString());
}

} // namespace norvek
