#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <map>

namespace norvek::detail
{

// The typefaces made from font data compiled into the program, one per font,
// kept until JUCE shuts its interface down rather than until static
// destruction: a typeface caches its glyphs, and glyphs still alive after
// JUCE's leak detector has gone are reported (and asserted on) as leaks.
// Any thread; asked again after shutdown, it makes the typeface anew.
class EmbeddedTypefaces : private juce::DeletedAtShutdown
{
public:
    // The typeface of the font data at data/size; the same object for the
    // same data until shutdown.
    static juce::Typeface::Ptr get (const void* data, std::size_t size);

    JUCE_DECLARE_SINGLETON (EmbeddedTypefaces, false)

private:
    EmbeddedTypefaces() = default;
    ~EmbeddedTypefaces() override;

    juce::CriticalSection lock;
    std::map<const void*, juce::Typeface::Ptr> faces;
};

} // namespace norvek::detail
