#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// The one way the product reads an XML document that comes from outside the
// program (config.xml, the standalone settings file and the values kept in
// it). JUCE's parser expands entity declarations without limit and recurses
// once per level of nesting, so a few hostile bytes can make it loop while
// memory grows: a document type or entity declaration, or a document past
// its size or element limit, is refused before JUCE sees the text.
//
// Every function here may be called from any thread.
namespace norvek::guardedXml
{

struct Limits
{
    std::size_t maxBytes = 64 * 1024;
    int maxElements = 256;
};

enum class Outcome
{
    parsed,
    missing,         // no file of that name
    notRegularFile,  // a folder, FIFO, device or socket: never opened for reading
    unreadable,      // the file could not be opened or read
    tooLarge,        // more bytes than the limit
    notText,         // neither UTF-8 (with or without byte-order mark) nor UTF-16 with one
    documentType,    // holds a document type or entity declaration
    tooManyElements, // more elements than the limit
    malformed        // JUCE's parser found no element
};

// A short English phrase for an outcome, for messages.
const char* describe (Outcome outcome) noexcept;

// Reads a regular file of at most maxBytes bytes into data. A FIFO, device or
// other special file, also behind a link, is not read (opening one for
// reading could block or never end). Returns parsed when the bytes were read.
Outcome readRegularFile (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& data);

// A file's bytes as text, decoded as juce::XmlDocument decodes a file: UTF-16
// with its byte-order mark, or UTF-8 with or without one. Empty when the
// bytes are neither.
juce::String decode (const juce::MemoryBlock& bytes);

// Whether text declares a document type or an entity, in any letter case.
bool declaresDocumentType (const juce::String& text);

struct Result
{
    std::unique_ptr<juce::XmlElement> xml; // null unless outcome is parsed
    Outcome outcome = Outcome::malformed;
};

// Parses text, or refuses it as above.
Result parse (const juce::String& text, const Limits& limits);

// Decodes bytes and parses them, or refuses them as above.
Result parse (const juce::MemoryBlock& bytes, const Limits& limits);

// Reads a file with readRegularFile and parses it, or refuses it as above.
Result parseFile (const juce::File& file, const Limits& limits);

} // namespace norvek::guardedXml
