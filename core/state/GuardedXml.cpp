/*
 * Turns a file or a block of bytes into an XML tree through a chain of checks, each of which can
 * end the work with its own outcome. parseFile hands the bytes from readRegularFile to the byte
 * overload of parse, which decodes them and passes the text to the text overload, where JUCE's
 * parser runs last. The byte limit is tested at each stage, because each can also be entered
 * directly. Nothing is kept between calls.
 */
#include "GuardedXml.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvek::guardedXml
{

const char* describe (Outcome outcome) noexcept
{
    switch (outcome)
    {
        case Outcome::parsed:          return "read";
        case Outcome::missing:         return "no such file";
        case Outcome::notRegularFile:  return "not a regular file";
        case Outcome::unreadable:      return "could not be read";
        case Outcome::tooLarge:        return "too large";
        case Outcome::notText:         return "not UTF-8 or UTF-16 text";
        case Outcome::documentType:    return "declares a document type or entities";
        case Outcome::tooManyElements: return "too many elements";
        case Outcome::malformed:       return "not well-formed XML";
    }

    return "refused";
}

Outcome readRegularFile (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& data)
{
    data.reset();
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return Outcome::missing;

    // Non-blocking, so that a FIFO that appeared since any check cannot hold
    // the open; what was opened is checked with fstat, not the name.
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    // ENOTDIR means a parent in the path is not a folder, so it counts as missing; other errors,
    // such as a refused permission, do not.
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? Outcome::missing : Outcome::unreadable;

    // Closes the descriptor on every return below, early exits included.
    struct FdCloser
    {
        int fd;
        ~FdCloser() { ::close (fd); }
    } closer { fd };

    struct stat info {};

    if (::fstat (fd, &info) != 0)
        return Outcome::unreadable;

    if (! S_ISREG (info.st_mode))
        return Outcome::notRegularFile;

    // Refuses before reading a byte; a size of exactly maxBytes passes.
    if (info.st_size < 0 || (std::uint64_t) info.st_size > maxBytes)
        return Outcome::tooLarge;

    // Read to the end whatever the size said: the file may grow meanwhile,
    // and one byte past the limit is enough to refuse it.
    std::uint8_t buffer[8192];

    for (;;)
    {
        const auto got = ::read (fd, buffer, sizeof (buffer));

        if (got < 0)
        {
            // A signal interrupted the read before any byte arrived: the bytes gathered so far
            // stay valid, so just try again.
            if (errno == EINTR)
                continue;

            data.reset();
            return Outcome::unreadable;
        }

        if (got == 0)
            break;

        // Tested before appending, so data never exceeds the limit. With 65536, eight full reads
        // fit and a ninth of one byte is refused; data is then emptied so that no partial content
        // is left.
        if (data.getSize() + (std::size_t) got > maxBytes)
        {
            data.reset();
            return Outcome::tooLarge;
        }

        data.append (buffer, (std::size_t) got);
    }

    return Outcome::parsed;
}

juce::String decode (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const std::uint8_t*> (bytes.getData());
    const auto size = bytes.getSize();

    const bool utf16 = size >= 2 && ((data[0] == 0xff && data[1] == 0xfe) || (data[0] == 0xfe && data[1] == 0xff));
    if (utf16)
        return juce::String::createStringFromData (data, (int) size);

    const bool bom = size >= 3 && data[0] == 0xef && data[1] == 0xbb && data[2] == 0xbf;
    const auto* text = reinterpret_cast<const char*> (data) + (bom ? 3 : 0);
    const auto length = (int) size - (bom ? 3 : 0);

    // A file holding only the byte-order mark has length 0 here and gives an empty string, which
    // parse reports as notText.
    if (length <= 0 || ! juce::CharPointer_UTF8::isValidString (text, length))
        return {};

    return juce::String::fromUTF8 (text, length);
}

bool declaresDocumentType (const juce::String& text)
{
    // A plain text search, so these words inside an XML comment are refused too.
    return text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY");
}

Result parse (const juce::String& text, const Limits& limits)
{
    if (text.isEmpty())
        return { nullptr, Outcome::malformed };

    // Needed even after the byte check: a euro sign takes two bytes in UTF-16 but three in UTF-8,
    // so decoding can enlarge the text.
    if (text.getNumBytesAsUTF8() > limits.maxBytes)
        return { nullptr, Outcome::tooLarge };

    if (declaresDocumentType (text))
        return { nullptr, Outcome::documentType };

    // Every element starts with '<', so this bounds the nesting too.
    int opening = 0;
    // Closing tags and comments count as well: <a><b/></a> holds two elements but counts as 3.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p == '<' && ++opening > limits.maxElements)
            return { nullptr, Outcome::tooManyElements };

    auto xml = juce::XmlDocument::parse (text);
    // Decided before the move below, which leaves xml null.
    const auto outcome = xml != nullptr ? Outcome::parsed : Outcome::malformed;
    return { std::move (xml), outcome };
}

Result parse (const juce::MemoryBlock& bytes, const Limits& limits)
{
    if (bytes.getSize() > limits.maxBytes)
        return { nullptr, Outcome::tooLarge };

    const auto text = decode (bytes);

    if (text.isEmpty())
        return { nullptr, bytes.getSize() == 0 ? Outcome::malformed : Outcome::notText };

    return parse (text, limits);
}

Result parseFile (const juce::File& file, const Limits& limits)
{
    juce::MemoryBlock bytes;

    if (const auto read = readRegularFile (file, limits.maxBytes, bytes); read != Outcome::parsed)
        return { nullptr, read };

    return parse (bytes, limits);
}

} // namespace norvek::guardedXml
