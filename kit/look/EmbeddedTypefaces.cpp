/*
 * Makes a typeface on the first request for its data and shares it with later callers, under one
 * lock.
 */
#include "EmbeddedTypefaces.h"

namespace norvek::detail
{

JUCE_IMPLEMENT_SINGLETON (EmbeddedTypefaces)

EmbeddedTypefaces::~EmbeddedTypefaces()
{
    clearSingletonInstance();
}

juce::Typeface::Ptr EmbeddedTypefaces::get (const void* data, std::size_t size)
{
    auto& self = *getInstance();
    const juce::ScopedLock sl (self.lock);

    // Keyed by address alone; the size isn't compared. A null result stays null in the map, so the
    // next call tries again.
    auto& face = self.faces[data];
    if (face == nullptr)
        face = juce::Typeface::createSystemTypefaceFor (data, size);

    return face;
}

} // namespace norvek::detail
