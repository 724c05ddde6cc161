#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace norvek
{

// Gives target exactly these bytes: they go to a new temporary file beside
// it, are flushed to disk, and only once every one of them is there does the
// temporary file take target's name, in one step (rename). Otherwise target
// is left as it was, the temporary file is removed and the result says why.
//
// juce::FileOutputStream alone does not do: it reports neither a short
// write() (a nearly full disk, a file size limit) nor a failed one made
// while flushing its buffer, so the size that reached the file is checked.
//
// A link at target is replaced, not followed. Any thread; two writers of one
// target leave the bytes of one of them.
juce::Result replaceFileContents (const juce::File& target, const void* data, std::size_t size);

} // namespace norvek
