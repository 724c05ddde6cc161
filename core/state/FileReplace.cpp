#include "FileReplace.h"

#include <filesystem>
#include <system_error>

namespace norvek
{

namespace
{
    namespace fs = std::filesystem;

    fs::path toPath (const juce::File& file) { return fs::path (file.getFullPathName().toStdString()); }

    juce::Result failure (const juce::Result& status, const char* fallback)
    {
        return status.failed() ? status : juce::Result::fail (fallback);
    }
} // namespace

juce::Result replaceFileContents (const juce::File& target, const void* data, std::size_t size)
{
    // juce::TemporaryFile deletes the target before moving its file in; it is
    // used here only for a free name beside the target and for removing the
    // file on every way out.
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temp.getFile());

        if (out.failedToOpen())
            return failure (out.getStatus(), "the file could not be created");

        if (size > 0 && ! out.write (data, size))
            return failure (out.getStatus(), "writing failed");

        out.flush(); // to disk, not only to the system
        if (out.getStatus().failed())
            return out.getStatus();
    }

    std::error_code error;
    const auto written = fs::file_size (toPath (temp.getFile()), error);

    if (error)
        return juce::Result::fail (error.message());

    if (written != size)
        return juce::Result::fail ("only " + juce::String ((juce::uint64) written) + " of "
                                   + juce::String ((juce::uint64) size) + " bytes reached the disk; is it full?");

    fs::rename (toPath (temp.getFile()), toPath (target), error);
    return error ? juce::Result::fail (error.message()) : juce::Result::ok();
}

} // namespace norvek
