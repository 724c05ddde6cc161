#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace norvek
{

// Gives target exactly these bytes, or leaves it as it was. The bytes go to a
// new hidden file beside it; every write() is checked (a short one on a
// nearly full disk or at a file size limit included), then fsync() and
// close(); only then does that file take target's name, in one rename. On
// any failure the new file is removed and the result says why.
//
// A regular file at target keeps its permission bits (a report the user made
// private stays private); a new file gets the usual ones (0644 less the
// umask, as JUCE's file streams make them). A link at target is replaced,
// not followed. Any thread; two writers of one target leave the bytes of one
// of them.
juce::Result replaceFileContents (const juce::File& target, const void* data, std::size_t size);

// The same for a target that must not exist: fails, leaving alone whatever
// has that name, when something does (also when it appeared meanwhile).
juce::Result createFileWithContents (const juce::File& target, const void* data, std::size_t size);

} // namespace norvek
