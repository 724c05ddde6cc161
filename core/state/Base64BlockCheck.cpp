/*
 * Checks Base64 block text before anything decodes it, without allocating for the size it names.
 * The size is parsed under a ceiling, then the payload's length and characters are compared with
 * it; the XML check applies this to a whole element tree and stops at the first failure.
 */
#include "Base64BlockCheck.h"

#include <algorithm>

namespace norvek::detail
{

namespace
{
    // The characters toBase64Encoding writes (its own alphabet, not RFC 4648's).
    bool inAlphabet (char c) noexcept
    {
        return c == '.' || c == '+' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    }

    // Six bits per character, the last one partly filled.
    std::size_t charactersFor (std::size_t bytes) noexcept
    {
        // 4 bytes need 4 + (8 + 5) / 6 = 6 characters, 5 bytes need 7. Dividing first keeps large
        // sizes from overflowing.
        return bytes / 3 * 4 + ((bytes % 3) * 8 + 5) / 6;
    }
} // namespace

bool isBoundedBase64Block (const char* text, std::size_t length, std::size_t maxBytes) noexcept
{
    if (text == nullptr)
        return false;

    const auto* end = std::find (text, text + length, '\0');
    const auto* dot = std::find (text, end, '.');

    // A lone zero is allowed, so "0." passes as an empty block.
    if (dot == end || dot == text || (*text == '0' && dot - text > 1))
        return false;

    // Digits only, and never past maxBytes (so never overflowing either).
    std::size_t size = 0;

    for (const auto* p = text; p != dot; ++p)
    {
        // Tested before multiplying. With maxBytes 65536, "6553" may take one more digit, and the
        // test below then allows at most a 6.
        if (*p < '0' || *p > '9' || size > maxBytes / 10)
            return false;

        size *= 10;
        const auto digit = (std::size_t) (*p - '0');

        if (digit > maxBytes - size)
            return false;

        size += digit;
    }

    // Only the first dot separates; later ones belong to the payload, as the alphabet includes
    // '.'.
    const auto* payload = dot + 1;
    return (std::size_t) (end - payload) == charactersFor (size) && std::all_of (payload, end, inAlphabet);
}

bool isBoundedBase64Block (const juce::String& text, std::size_t maxBytes) noexcept
{
    return isBoundedBase64Block (text.toRawUTF8(), text.getNumBytesAsUTF8(), maxBytes);
}

bool hasOnlyBoundedBase64Blocks (const juce::XmlElement& element, std::size_t maxBytes)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName (i).startsWith ("base64:")
            && ! isBoundedBase64Block (element.getAttributeValue (i), maxBytes))
            return false;

    // Recurses once per nesting level, so stack use grows with the depth of the tree.
    for (auto* child : element.getChildIterator())
        if (! hasOnlyBoundedBase64Blocks (*child, maxBytes))
            return false;

    return true;
}

} // namespace norvek::detail
