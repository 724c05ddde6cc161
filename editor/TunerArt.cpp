/*
 * Decodes embedded images, a typeface and a palette, and shares the images through JUCE's image
 * cache. Plain images are keyed by a prefixed name, recoloured LED strips by name and peak.
 * sharedDeepenedLedStrip looks for the recoloured strip first, then for the plain one, decodes if
 * it must, and caches whichever image deepenedLedStrip gives back. The plain key is built in three
 * functions, which must agree on it or the same image is decoded and held twice.
 */
#include "TunerArt.h"

#include "EmbeddedTypefaces.h"

#include <BinaryData.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#if JUCE_LINUX || JUCE_BSD
 #include <sys/mman.h>
 #include <unistd.h>
#endif

namespace norvek::tuner::art
{

juce::Image cached (const char* name, const char* data, int size)
{
    const auto hash = (juce::String ("vxtuner.art.") + name).hashCode64();

    auto image = juce::ImageCache::getFromHashCode (hash);
    if (image.isValid())
        return image;

    // A negative size becomes 0, since the cast to size_t would make it a huge length.
    image = juce::ImageFileFormat::loadFrom (data, (size_t) std::max (size, 0));
    juce::ImageCache::addImageToCache (image, hash);
    return image;
}

juce::Image cachedEmbedded (const char* name, const char* data, int size)
{
    const auto hash = (juce::String ("vxtuner.art.") + name).hashCode64();
    // Looked up here as well as in cached, so that a hit returns before the page request below.
    // That request is worth making only after a decode has read the bytes into memory.
    if (auto image = juce::ImageCache::getFromHashCode (hash); image.isValid())
        return image;

    auto image = cached (name, data, size);

#if (JUCE_LINUX || JUCE_BSD) && defined (MADV_PAGEOUT)
    if (data != nullptr && size > 0)
    {
        // The start rounds up and the end rounds down to a page boundary, which leaves pages
        // shared with neighbouring data alone. With 4096-byte pages, bytes 5000 to 20000 give 8192
        // to 16384, two whole pages. The mask works because a page size is a power of two.
        const auto page = (uintptr_t) sysconf (_SC_PAGESIZE);
        const auto start = ((uintptr_t) data + page - 1) & ~(page - 1);
        const auto end = ((uintptr_t) data + (uintptr_t) size) & ~(page - 1);

        // Data that covers no whole page can put start past end: bytes 5000 to 6000 give 8192 and
        // 4096, and the unsigned length would wrap round. The result of madvise is ignored because
        // the decoded image doesn't depend on it.
        if (end > start)
            madvise (reinterpret_cast<void*> (start), end - start, MADV_PAGEOUT);
    }
#endif

    return image;
}

juce::Font readoutFont()
{
    return juce::Font (norvek::detail::EmbeddedTypefaces::get (BinaryData::Inter_Light_ttf,
                                                              (size_t) BinaryData::Inter_Light_ttfSize));
}

norvek::Theme theme()
{
    return themeFor (juce::String::createStringFromData (BinaryData::palette_json, BinaryData::palette_jsonSize));
}

norvek::Theme themeFor (const juce::String& paletteJson)
{
    const auto base = norvek::BasePalette::fromJson (paletteJson);
    return norvek::Theme::forProduct (base.value_or (fallbackPalette()), nullptr);
}

norvek::BasePalette fallbackPalette()
{
    norvek::BasePalette base;
    base.menu = juce::Colour (0xff272729);
    base.text = juce::Colour (0xffbabbbe);
    base.border = juce::Colour (0xff4a4a4e);
    base.accent = juce::Colour (0xffc9a04a);
    base.activate.reset();
    base.deactivate.reset();
    base.hover.reset();
    base.link.reset();
    return base;
}

namespace
{
    // One LED's cache name and its embedded bytes. It owns nothing: the pointers refer to data
    // that lives as long as the program.
    struct Strip
    {
        const char* key;
        const char* data;
        int size;
    };

    const Strip& stripFor (int i)
    {
        // Flat end to sharp end.
        static const std::array<Strip, 21> keys { {
            { "n10", BinaryData::Led_n10_100x77px_png, BinaryData::Led_n10_100x77px_pngSize },
            { "n9", BinaryData::Led_n9_107x72px_png, BinaryData::Led_n9_107x72px_pngSize },
            { "n8", BinaryData::Led_n8_110x71px_png, BinaryData::Led_n8_110x71px_pngSize },
            { "n7", BinaryData::Led_n7_110x68px_png, BinaryData::Led_n7_110x68px_pngSize },
            { "n6", BinaryData::Led_n6_108x66px_png, BinaryData::Led_n6_108x66px_pngSize },
            { "n5", BinaryData::Led_n5_108x65px_png, BinaryData::Led_n5_108x65px_pngSize },
            { "n4", BinaryData::Led_n4_108x63px_png, BinaryData::Led_n4_108x63px_pngSize },
            { "n3", BinaryData::Led_n3_104x61px_png, BinaryData::Led_n3_104x61px_pngSize },
            { "n2", BinaryData::Led_n2_105x59px_png, BinaryData::Led_n2_105x59px_pngSize },
            { "n1", BinaryData::Led_n1_105x58px_png, BinaryData::Led_n1_105x58px_pngSize },
            { "0", BinaryData::Led_0_104x56px_png, BinaryData::Led_0_104x56px_pngSize },
            { "1", BinaryData::Led_1_105x58px_png, BinaryData::Led_1_105x58px_pngSize },
            { "2", BinaryData::Led_2_104x59px_png, BinaryData::Led_2_104x59px_pngSize },
            { "3", BinaryData::Led_3_105x61px_png, BinaryData::Led_3_105x61px_pngSize },
            { "4", BinaryData::Led_4_105x63px_png, BinaryData::Led_4_105x63px_pngSize },
            { "5", BinaryData::Led_5_108x65px_png, BinaryData::Led_5_108x65px_pngSize },
            { "6", BinaryData::Led_6_108x66px_png, BinaryData::Led_6_108x66px_pngSize },
            { "7", BinaryData::Led_7_105x68px_png, BinaryData::Led_7_105x68px_pngSize },
            { "8", BinaryData::Led_8_109x71px_png, BinaryData::Led_8_109x71px_pngSize },
            { "9", BinaryData::Led_9_109x72px_png, BinaryData::Led_9_109x72px_pngSize },
            { "10", BinaryData::Led_10_100x77px_png, BinaryData::Led_10_100x77px_pngSize },
        } };

        // Index 0 is "n10", 10 is "0" and 20 is "10"; -3 gives "n10" and 25 gives "10". The upper
        // limit is the last index of the table, so the two must change together.
        return keys[(size_t) std::clamp (i, 0, 20)];
    }
} // namespace

juce::Image ledStrip (int i)
{
    const auto& strip = stripFor (i);
    return cached (strip.key, strip.data, strip.size);
}

namespace
{
    constexpr float kKnee = 0.45f; // lightness below which nothing is touched

    // The largest and smallest of red, green and blue. Half their sum is the HSL lightness, and
    // their difference is the chroma.
    struct Channels
    {
        float hi, lo;
    };

    Channels channelRange (juce::Colour c) noexcept
    {
        const auto r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
        return { std::max ({ r, g, b }), std::min ({ r, g, b }) };
    }
} // namespace

juce::Image deepenedLedStrip (const juce::Image& strip, float peak)
{
    if (! strip.isValid())
        return strip;

    // The four frames are stacked from top to bottom, and rows left over by the division are
    // ignored. A height of 310 gives frames of 77 rows, with the lit one in rows 231 to 307.
    const auto fh = strip.getHeight() / 4;
    if (fh <= 0)
        return strip;

    const juce::Rectangle<int> lit { 0, 3 * fh, strip.getWidth(), fh };

    // The pixels are premultiplied inside the image: the bitmap accessors give
    // and take the plain colour, so lightness is measured on what is seen.
    float m = 0.0f;
    {
        const juce::Image::BitmapData data (strip, lit.getX(), lit.getY(), lit.getWidth(), lit.getHeight());
        for (int y = 0; y < data.height; ++y)
            for (int x = 0; x < data.width; ++x)
            {
                const auto c = data.getPixelColour (x, y);
                // Faint edge pixels don't count towards the maximum: a plain colour recovered from
                // low premultiplied values is coarsely rounded and could set m too high. They are
                // still recoloured below.
                if (c.getAlpha() < 128)
                    continue;

                const auto [hi, lo] = channelRange (c);
                m = std::max (m, (hi + lo) * 0.5f);
            }
    }

    // A lit frame without a pixel of alpha 128 or more leaves m at 0 and returns here. Past this
    // line m is above kKnee, so the division by m - kKnee is sound.
    if (peak >= m || m <= kKnee)
        return strip;

    // The strip may be shared through the image cache, so writing into it would change it for
    // every holder. The copy also carries over the first three frames unchanged.
    auto copy = strip.createCopy();
    juce::Image::BitmapData data (copy, lit.getX(), lit.getY(), lit.getWidth(), lit.getHeight(),
                                  juce::Image::BitmapData::readWrite);

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            const auto c = data.getPixelColour (x, y);
            const auto [hi, lo] = channelRange (c);
            const auto lightness = (hi + lo) * 0.5f;

            // A grey pixel has hi equal to lo, so it has no hue to keep, and the channel formula
            // below would divide by zero.
            if (lightness <= kKnee || hi <= lo)
                continue;

            // Maps lightness from kKnee..m onto kKnee..peak. With m 0.85 and peak 0.6, 0.65
            // becomes 0.45 + 0.2 * 0.15 / 0.4 = 0.525. The min holds back faint pixels brighter
            // than m, which the measurement skipped.
            const auto target = std::min (peak, kKnee + (lightness - kKnee) * (peak - kKnee) / (m - kKnee));
            // HSL saturation is chroma divided by the most chroma possible at that lightness. For
            // hi 0.9 and lo 0.4 it is 0.5 / 0.7, about 0.714, which gives a chroma of about 0.679
            // at the new lightness 0.525.
            const auto saturation = (hi - lo) / std::max (1.0f - std::abs (2.0f * lightness - 1.0f), 0.000001f);
            const auto chroma = (1.0f - std::abs (2.0f * target - 1.0f)) * saturation;

            // Keeps each channel's relative place between lo and hi, and with it the hue. In the
            // same example lo becomes about 0.186 and hi about 0.864, whose mean is the target
            // again.
            auto channel = [&] (float v)
            {
                return std::clamp (target - chroma * 0.5f + chroma * (v - lo) / (hi - lo), 0.0f, 1.0f);
            };

            const auto recoloured = juce::Colour::fromFloatRGBA (channel (c.getFloatRed()), channel (c.getFloatGreen()),
                                                                 channel (c.getFloatBlue()), 1.0f);
            data.setPixelColour (x, y, recoloured.withAlpha (c.getAlpha()));
        }

    return copy;
}

juce::Image sharedDeepenedLedStrip (int i, float peak)
{
    uint32_t peakBits = 0;
    // The key uses the exact bits of the float, so two peaks that differ only slightly never share
    // an entry, as they could if rounded to text.
    std::memcpy (&peakBits, &peak, sizeof (peakBits));
    const auto& strip = stripFor (i);
    const auto plainHash = (juce::String ("vxtuner.art.") + strip.key).hashCode64();
    const auto deepHash = (juce::String ("vxtuner.art.deepLed.") + strip.key + "@"
                           + juce::String::toHexString ((int) peakBits))
                              .hashCode64();

    auto deep = juce::ImageCache::getFromHashCode (deepHash);
    if (deep.isValid())
        return deep;

    // The plain strip only passes through when deepening changes it: no sheet
    // draws it then, and the cache would keep it for nobody.
    auto plain = juce::ImageCache::getFromHashCode (plainHash);
    const auto plainWasCached = plain.isValid();
    if (! plainWasCached)
        plain = juce::ImageFileFormat::loadFrom (strip.data, (size_t) std::max (strip.size, 0));

    // An unchanged strip comes back sharing the pixels of plain, so comparing the pixel data
    // pointers below is enough to tell it from a recoloured copy.
    deep = deepenedLedStrip (plain, peak);

    // Left as it is, the strip is the plain one, cached under its own name
    // once: the cache takes every addition as a new entry.
    if (deep.getPixelData() != plain.getPixelData())
        juce::ImageCache::addImageToCache (deep, deepHash);
    else if (! plainWasCached)
        juce::ImageCache::addImageToCache (plain, plainHash);

    return deep;
}

} // namespace norvek::tuner::art
