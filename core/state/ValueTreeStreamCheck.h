#pragma once

#include <cstddef>

namespace norvek::detail
{

// Bounds for the structure of a serialised value tree.
struct ValueTreeStreamLimits
{
    std::size_t maxBytes = 1 << 20;     // the whole stream
    int maxDepth = 16;                  // nesting of trees and arrays
    int maxTrees = 16384;               // trees in the whole stream
    int maxProperties = 1024;           // properties of one tree
    int maxChildren = 16384;            // children of one tree
    int maxArrayItems = 1024;           // items of one array value
    std::size_t maxStringBytes = 65536; // a name, text or binary value
};

// True when `data` starts with one value tree in JUCE's binary format (as
// juce::ValueTree::writeToStream writes it) whose every count, length and
// nesting lies within the limits, every name and text is valid UTF-8 and
// every value has exactly the size its type needs. juce::ValueTree's reader
// trusts counts and lengths, so damaged bytes can make it loop for a very long
// time or allocate without bound; after this check it reads exactly the
// bytes checked here. Bytes after the tree are not looked at.
bool isBoundedValueTreeStream (const void* data, std::size_t size, const ValueTreeStreamLimits& limits = {});

} // namespace norvek::detail
