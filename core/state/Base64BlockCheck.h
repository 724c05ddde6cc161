#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace norvek::detail
{

// True when text is a block in the Base64 form juce::MemoryBlock's
// toBase64Encoding writes: the block's size in decimal digits (no sign, no
// spaces, no leading zero), a '.', then exactly as many characters of that
// encoding's alphabet as the size needs, and the size is at most maxBytes.
//
// MemoryBlock::fromBase64Encoding trusts the number before the dot: it
// allocates that many bytes before it looks at the characters, and reads
// "-1", "4000000000" or twenty nines as a size near 2^64 (std::bad_alloc, the
// process ends). Once this check passes, it allocates at most maxBytes and
// decodes exactly the characters checked here.
//
// length counts bytes; the text ends there or at its first zero byte,
// whichever comes first (as juce::String reads a counted C string). Any
// thread.
bool isBoundedBase64Block (const char* text, std::size_t length, std::size_t maxBytes) noexcept;

// The same for a whole string. Any thread.
bool isBoundedBase64Block (const juce::String& text, std::size_t maxBytes) noexcept;

// True when every attribute that juce::ValueTree::fromXml would decode as a
// block (one named "base64:<name>"), in element and all its descendants,
// passes the check above. Any thread.
bool hasOnlyBoundedBase64Blocks (const juce::XmlElement& element, std::size_t maxBytes);

} // namespace norvek::detail
