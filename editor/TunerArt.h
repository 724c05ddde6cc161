#pragma once

#include "Theme.h"

#include <juce_graphics/juce_graphics.h>

// The tuner's art, decoded from the embedded resources: every caller names a
// resource's data symbol and its generated size symbol, never a byte count.
// Message thread only.
namespace norvek::tuner::art
{

// The decoded image of data/size, kept in juce::ImageCache under
// "vxtuner.art." + name and shared with every later caller of that name. The
// name alone is the key: once a name is cached, other bytes under it return
// the cached image. Bytes that don't decode give an invalid image. The cache
// owns the decoded image; callers hold their own references.
juce::Image cached (const char* name, const char* data, int size);

// The same for a resource embedded in the binary (read-only data that is
// never written): once decoded, the resident pages that lie wholly inside its
// bytes are handed back to the system. They come back from the file on the
// next read, so a large compressed image costs its decoded size only, not its
// file size on top for the life of the process. The system is asked to
// reclaim the pages, not to discard them, so bytes that are not file-backed
// after all are never lost.
juce::Image cachedEmbedded (const char* name, const char* data, int size);

// Inter Light at JUCE's default height; callers set the height. The typeface
// is made once on first use and kept until JUCE shuts its interface down.
juce::Font readoutFont();

// The tuner's theme: the kit's product theme over the base palette of the
// embedded palette.json, with the kit's own sans face. A fresh value on
// every call.
norvek::Theme theme();

// The same from a palette.json text; the fallback base palette when the text
// is not a valid palette.
norvek::Theme themeFor (const juce::String& paletteJson);

// The base palette used when palette.json does not parse.
norvek::BasePalette fallbackPalette();

// The four-frame sheet of LED i of the meter (clamped to 0..20): 0 is the
// flat end, 10 the centre, 20 the sharp end.
juce::Image ledStrip (int i);

// The strip with the lightness of its fully lit (last) frame compressed so
// that its brightest pixel reaches peak, keeping hue, saturation and alpha;
// the strip itself when it is no brighter than peak or than 0.45.
juce::Image deepenedLedStrip (const juce::Image& strip, float peak);

// ledStrip (i) deepened to peak as above, kept in juce::ImageCache and shared
// by every caller that asks for the same LED and peak (each open editor would
// otherwise hold its own copy). The plain strip is decoded without being
// cached when deepening changes it; when it does not, this is ledStrip (i).
juce::Image sharedDeepenedLedStrip (int i, float peak);

} // namespace norvek::tuner::art
