#include "FileReplace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvek
{
namespace
{

juce::Result fromErrno (int error)
{
    return juce::Result::fail (std::strerror (error));
}

// A hidden name beside target, as juce::TemporaryFile makes them.
juce::File temporaryBeside (const juce::File& target, juce::Random& random)
{
    return target.getSiblingFile ("." + target.getFileNameWithoutExtension() + "_temp"
                                  + juce::String::toHexString (random.nextInt64()) + target.getFileExtension());
}

// Writes every byte to fd or says why not.
juce::Result writeAll (int fd, const void* data, std::size_t size)
{
    std::size_t done = 0;

    while (done < size)
    {
        const auto n = ::write (fd, static_cast<const char*> (data) + done, size - done);

        if (n > 0)
        {
            done += (std::size_t) n;
            continue;
        }

        if (n < 0 && errno == EINTR)
            continue;

        if (n == 0 || errno == ENOSPC || errno == EFBIG || errno == EDQUOT)
            return juce::Result::fail ("only " + juce::String ((juce::uint64) done) + " of "
                                       + juce::String ((juce::uint64) size) + " bytes reached the disk; is it full?");

        return fromErrno (errno);
    }

    return juce::Result::ok();
}

// Fills a new file beside target; returns it in `written`, or a failure
// with nothing left behind.
juce::Result writeTemporary (const juce::File& target, const void* data, std::size_t size, juce::File& written)
{
    // Taken before the new file exists: lstat, since a link is replaced.
    struct stat old {};
    const auto keepMode = ::lstat (target.getFullPathName().toRawUTF8(), &old) == 0 && S_ISREG (old.st_mode);

    juce::Random random;
    int fd = -1;

    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        written = temporaryBeside (target, random);
        fd = ::open (written.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

        if (fd < 0 && errno != EEXIST)
            return fromErrno (errno);
    }

    if (fd < 0)
        return fromErrno (EEXIST);

    // Before the first byte, so that a private file's bytes are never
    // readable under the temporary name.
    auto result = keepMode && ::fchmod (fd, old.st_mode & 0777) != 0 ? fromErrno (errno) : juce::Result::ok();

    if (result.wasOk())
        result = writeAll (fd, data, size);

    // The disk may refuse only now (delayed allocation, a network file system).
    if (result.wasOk() && ::fsync (fd) != 0)
        result = fromErrno (errno);

    if (::close (fd) != 0 && result.wasOk())
        result = fromErrno (errno);

    if (result.failed())
        ::unlink (written.getFullPathName().toRawUTF8());

    return result;
}

} // namespace

juce::Result replaceFileContents (const juce::File& target, const void* data, std::size_t size)
{
    juce::File temporary;

    if (auto result = writeTemporary (target, data, size, temporary); result.failed())
        return result;

    if (::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return juce::Result::ok();

    const auto error = errno;
    ::unlink (temporary.getFullPathName().toRawUTF8());
    return fromErrno (error);
}

juce::Result createFileWithContents (const juce::File& target, const void* data, std::size_t size)
{
    juce::File temporary;

    if (auto result = writeTemporary (target, data, size, temporary); result.failed())
        return result;

    const auto* from = temporary.getFullPathName().toRawUTF8();
    const auto* to = target.getFullPathName().toRawUTF8();

    // A second name fails when target exists; then the first goes.
    if (::link (from, to) == 0)
    {
        ::unlink (from);
        return juce::Result::ok();
    }

    auto error = errno;

    // A file system without hard links: rename, having checked just before.
    if (error != EEXIST)
    {
        if (target.exists())
            error = EEXIST;
        else if (::rename (from, to) == 0)
            return juce::Result::ok();
        else
            error = errno;
    }

    ::unlink (from);
    return fromErrno (error);
}

} // namespace norvek
