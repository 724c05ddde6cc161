#include "TunerArt.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace norvek::tuner
{
namespace
{

class TunerArtTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

// An image whose pixels are given unpremultiplied, stored as JUCE stores them.
juce::Image argb (int w, int h)
{
    return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

float lightness (juce::Colour c)
{
    const auto hi = std::max ({ c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue() });
    const auto lo = std::min ({ c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue() });
    return (hi + lo) * 0.5f;
}

float hslSaturation (juce::Colour c)
{
    const auto hi = std::max ({ c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue() });
    const auto lo = std::min ({ c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue() });
    return (hi - lo) / std::max (1.0f - std::abs (hi + lo - 1.0f), 0.000001f);
}

juce::Colour rgb (float r, float g, float b, juce::uint8 alpha = 255)
{
    return juce::Colour::fromFloatRGBA (r, g, b, 1.0f).withAlpha (alpha);
}

//==============================================================================
// art::cached and the readout font.

TEST_F (TunerArtTest, TheSameNameDecodesOnceAndSharesTheImage)
{
    const auto first = art::cached ("test.shared", BinaryData::arrow_up_png, BinaryData::arrow_up_pngSize);
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getWidth(), 50);
    EXPECT_EQ (first.getHeight(), 37);

    // Bytes that would not decode prove that the second call decodes nothing.
    const char garbage[] = "not an image";
    const auto second = art::cached ("test.shared", garbage, (int) sizeof (garbage));
    ASSERT_TRUE (second.isValid());
    EXPECT_EQ (second.getPixelData(), first.getPixelData());
}

TEST_F (TunerArtTest, AKnownNameReturnsTheCachedImageNotTheNewBytes)
{
    const auto up = art::cached ("test.known", BinaryData::arrow_up_png, BinaryData::arrow_up_pngSize);
    const auto other = art::cached ("test.known", BinaryData::slider_knob_png, BinaryData::slider_knob_pngSize);

    EXPECT_EQ (other.getPixelData(), up.getPixelData());
    EXPECT_EQ (other.getWidth(), 50); // the arrow, not the 142-pixel knob
}

TEST_F (TunerArtTest, BytesThatDoNotDecodeGiveAnInvalidImage)
{
    const char garbage[] = "GIF89a but not really";
    EXPECT_FALSE (art::cached ("test.garbage", garbage, (int) sizeof (garbage)).isValid());
    EXPECT_FALSE (art::cached ("test.nothing", nullptr, 0).isValid());
}

TEST_F (TunerArtTest, ReadoutFontIsInterLightMadeOnce)
{
    const auto a = art::readoutFont();
    const auto b = art::readoutFont().withPointHeight (40.0f);

    ASSERT_NE (a.getTypefacePtr(), nullptr);
    EXPECT_EQ (a.getTypefacePtr(), b.getTypefacePtr());
    EXPECT_TRUE (a.getTypefaceName().startsWith ("Inter")) << a.getTypefaceName();

    // It has the digits the reference control shows.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (b, "440 Hz", 0.0f, 0.0f);
    EXPECT_GT (glyphs.getBoundingBox (0, -1, true).getWidth(), 40.0f);
}

//==============================================================================
// The theme.

TEST_F (TunerArtTest, ThemeCarriesTheShippedPalette)
{
    const auto theme = art::theme();
    ASSERT_TRUE (theme.base.has_value());
    const auto& base = *theme.base;

    EXPECT_EQ (base.menu, juce::Colour (0xff1f2124));
    EXPECT_EQ (base.text, juce::Colour (0xffdedbcf));
    EXPECT_EQ (base.border, juce::Colour (0xff3c4046));
    EXPECT_EQ (base.accent, juce::Colour (0xffdde1e6));
    EXPECT_EQ (base.hover, std::optional<juce::Colour> (juce::Colour (0xff35373b)));
    EXPECT_EQ (base.link, std::optional<juce::Colour> (juce::Colour (0xff5ea8ee)));
    EXPECT_FALSE (base.activate.has_value());
    EXPECT_FALSE (base.deactivate.has_value());

    EXPECT_EQ (theme.typeface, nullptr); // the kit's sans
    EXPECT_EQ (theme.dark, norvek::Palette::from (base));
}

TEST_F (TunerArtTest, ThemeFallsBackWhenThePaletteIsNotValid)
{
    const char* const broken[] = {
        R"({ "menu": "#1f2124", "text": "#dedbcf", "border": "#3c4046" })",                        // no accent
        R"({ "menu": "#1f2124", "text": "#dedbcf", "border": "#3c4046", "accent": "#dde1e6", "x": "#000000" })",
        R"({ "menu": "1f2124", "text": "#dedbcf", "border": "#3c4046", "accent": "#dde1e6" })",
        "not json",
        "",
    };

    const auto fallback = art::fallbackPalette();
    EXPECT_EQ (fallback.menu, juce::Colour (0xff272729));
    EXPECT_EQ (fallback.text, juce::Colour (0xffbabbbe));
    EXPECT_EQ (fallback.border, juce::Colour (0xff4a4a4e));
    EXPECT_EQ (fallback.accent, juce::Colour (0xffc9a04a));
    EXPECT_FALSE (fallback.hover.has_value() || fallback.link.has_value() || fallback.activate.has_value()
                  || fallback.deactivate.has_value());

    for (const auto* json : broken)
    {
        const auto theme = art::themeFor (json);
        ASSERT_TRUE (theme.base.has_value()) << json;
        EXPECT_EQ (theme.base->menu, fallback.menu) << json;
        EXPECT_EQ (theme.base->accent, fallback.accent) << json;
        EXPECT_FALSE (theme.base->hover.has_value()) << json;
        EXPECT_EQ (theme.dark, norvek::Palette::from (fallback)) << json;
    }
}

//==============================================================================
// LED strips.

TEST_F (TunerArtTest, LedStripsAreFourFrameSheetsClampedToTheMeter)
{
    for (int i = 0; i <= 20; ++i)
    {
        const auto strip = art::ledStrip (i);
        ASSERT_TRUE (strip.isValid()) << i;
        EXPECT_EQ (strip.getHeight() % 4, 0) << i;
    }

    EXPECT_EQ (art::ledStrip (-3).getPixelData(), art::ledStrip (0).getPixelData());
    EXPECT_EQ (art::ledStrip (99).getPixelData(), art::ledStrip (20).getPixelData());
    EXPECT_EQ (art::ledStrip (10).getHeight(), 224); // the centre, Led_0
    EXPECT_EQ (art::ledStrip (20).getWidth(), 99);   // Led_10 is 99 wide
    EXPECT_EQ (art::ledStrip (0).getHeight(), 300);  // Led_n10 has 75-pixel frames
}

// A strip of 3 x 8 pixels: frames of two rows, only the last one lit.
class DeepenedStrip : public TunerArtTest
{
protected:
    DeepenedStrip()
    {
        // Earlier frames are bright too, but are never examined.
        strip.clear ({ 0, 0, 3, 6 }, rgb (0.2f, 0.5f, 1.0f));

        strip.setPixelAt (0, 6, rgb (0.2f, 0.4f, 1.0f));       // L 0.6
        strip.setPixelAt (1, 6, rgb (0.6f, 0.8f, 1.0f, 128));  // L 0.8, half covered: the brightest
        strip.setPixelAt (2, 6, rgb (0.7f, 0.7f, 0.7f));       // grey
        strip.setPixelAt (0, 7, rgb (0.9f, 1.0f, 1.0f, 100));  // L 0.95, too faint to be measured
        strip.setPixelAt (1, 7, rgb (0.1f, 0.2f, 0.5f));       // L 0.3, below the knee
        // (2, 7) stays transparent.
    }

    juce::Image strip = argb (3, 8);
};

TEST_F (DeepenedStrip, CompressesTheLitFrameToThePeakThroughThePlainColours)
{
    const auto before = strip.createCopy();
    const auto deep = art::deepenedLedStrip (strip, 0.57f);

    ASSERT_NE (deep.getPixelData(), strip.getPixelData());

    // The half-covered pixel was the brightest (0.8): measured on its plain
    // colour, not on its premultiplied bytes (which read 0.4), it lands on
    // the peak with its hue and alpha.
    const auto top = deep.getPixelAt (1, 6);
    EXPECT_NEAR (lightness (top), 0.57f, 0.02f);
    EXPECT_NEAR (top.getHue(), rgb (0.6f, 0.8f, 1.0f).getHue(), 0.02f);
    EXPECT_EQ (top.getAlpha(), 128);

    // 0.6 maps onto the same line: 0.45 + 0.15 * 0.12 / 0.35.
    const auto blue = deep.getPixelAt (0, 6);
    EXPECT_NEAR (lightness (blue), 0.50143f, 0.01f);
    EXPECT_NEAR (blue.getHue(), rgb (0.2f, 0.4f, 1.0f).getHue(), 0.01f);
    EXPECT_NEAR (hslSaturation (blue), hslSaturation (rgb (0.2f, 0.4f, 1.0f)), 0.02f);

    // Too faint to count, but recoloured and capped at the peak.
    const auto faint = deep.getPixelAt (0, 7);
    EXPECT_LE (lightness (faint), 0.57f + 0.02f);
    EXPECT_EQ (faint.getAlpha(), 100);

    // Grey, dark and transparent pixels and the other frames are untouched;
    // the source strip is untouched as well.
    for (auto [x, y] : { std::pair { 2, 6 }, { 1, 7 }, { 2, 7 }, { 0, 0 }, { 2, 5 } })
        EXPECT_EQ (deep.getPixelAt (x, y), before.getPixelAt (x, y)) << x << ", " << y;

    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ (strip.getPixelAt (x, y), before.getPixelAt (x, y));
}

TEST_F (DeepenedStrip, LeavesAStripNoBrighterThanThePeakOrTheKnee)
{
    EXPECT_EQ (art::deepenedLedStrip (strip, 0.8f).getPixelData(), strip.getPixelData());
    EXPECT_EQ (art::deepenedLedStrip (strip, 0.95f).getPixelData(), strip.getPixelData());

    auto dim = argb (2, 4);
    dim.clear (dim.getBounds(), juce::Colour ((juce::uint8) 25, 76, 204)); // L 0.449
    EXPECT_EQ (art::deepenedLedStrip (dim, 0.1f).getPixelData(), dim.getPixelData());

    auto flat = argb (5, 3); // too short to have frames
    flat.clear (flat.getBounds(), juce::Colours::cyan);
    EXPECT_EQ (art::deepenedLedStrip (flat, 0.1f).getPixelData(), flat.getPixelData());

    EXPECT_FALSE (art::deepenedLedStrip ({}, 0.5f).isValid());
}

TEST_F (TunerArtTest, DeepenedMeterLedsPeakAtTheTunersLightness)
{
    for (int i = 0; i <= 20; ++i)
    {
        const auto strip = art::ledStrip (i);
        const auto deep = art::deepenedLedStrip (strip, 0.57f);
        const auto fh = deep.getHeight() / 4;

        float peak = 0.0f;
        for (int y = 3 * fh; y < 4 * fh; ++y)
            for (int x = 0; x < deep.getWidth(); ++x)
                if (const auto c = deep.getPixelAt (x, y); c.getAlpha() >= 128)
                    peak = std::max (peak, lightness (c));

        EXPECT_LE (peak, 0.57f + 0.01f) << "LED " << i;
    }
}

// The cached deepened strips: the same pixels as deepening the plain strip,
// shared by every caller, and the plain strip left out of the cache once
// deepening has changed it; a peak that changes nothing gives the plain strip.
// Pixels that differ between two images of the same size.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return differing;
}

// An embedded resource decodes as cached() decodes it, and its bytes read
// the same afterwards though their pages were handed back.
TEST_F (TunerArtTest, EmbeddedArtDecodesAndItsBytesStayReadable)
{
    const auto* data = BinaryData::note_screen_frame_png;
    const auto size = BinaryData::note_screen_frame_pngSize;
    const std::vector<char> before (data, data + size);

    const auto embedded = art::cachedEmbedded ("test.embeddedFrame", data, size);
    EXPECT_TRUE (std::equal (before.begin(), before.end(), data));

    const auto plain = juce::ImageFileFormat::loadFrom (before.data(), before.size());
    ASSERT_TRUE (embedded.isValid());
    ASSERT_EQ (embedded.getBounds(), plain.getBounds());
    EXPECT_EQ (differingPixels (embedded, plain), 0);

    EXPECT_EQ (art::cachedEmbedded ("test.embeddedFrame", data, size).getPixelData(), embedded.getPixelData());
    EXPECT_FALSE (art::cachedEmbedded ("test.embeddedNothing", nullptr, 0).isValid());
}

TEST_F (TunerArtTest, DeepenedLedStripsAreSharedAndTheirPlainStripsNotKept)
{
    juce::ImageCache::releaseUnusedImages(); // what earlier tests left behind

    const auto plainKey = [] (const char* key) { return (juce::String ("vxtuner.art.") + key).hashCode64(); };

    const auto deep = art::sharedDeepenedLedStrip (0, 0.57f);
    EXPECT_EQ (art::sharedDeepenedLedStrip (0, 0.57f).getPixelData(), deep.getPixelData());
    EXPECT_EQ (art::sharedDeepenedLedStrip (-4, 0.57f).getPixelData(), deep.getPixelData()); // clamped
    EXPECT_FALSE (juce::ImageCache::getFromHashCode (plainKey ("n10")).isValid());

    const auto expected = art::deepenedLedStrip (art::ledStrip (0), 0.57f);
    ASSERT_EQ (deep.getBounds(), expected.getBounds());
    EXPECT_EQ (differingPixels (deep, expected), 0);

    EXPECT_NE (art::sharedDeepenedLedStrip (0, 0.6f).getPixelData(), deep.getPixelData());
    EXPECT_EQ (art::sharedDeepenedLedStrip (20, 1.0f).getPixelData(), art::ledStrip (20).getPixelData());
}

// How many entries of juce::ImageCache hold the image: every reference to
// its pixels but the one passed in belongs to the cache, once nothing else
// (no editor, no sheet) holds it.
int cacheEntriesHolding (const juce::Image& image) { return image.getReferenceCount() - 1; }

// Asked again and again for one LED and peak, the cache keeps one entry for
// the strip, whether deepening changes it (an entry of its own) or leaves it
// as it is (the plain strip's entry).
TEST_F (TunerArtTest, ASharedStripTakesOneCacheEntryHoweverOftenItIsAskedFor)
{
    juce::ImageCache::releaseUnusedImages();

    struct Case
    {
        int led;
        float peak;
    };
    // Deepened at 0.57; left as they are at 1.0 (no strip is brighter); LED 9
    // at 0.9 as an editor at that peak asks for it.
    const Case cases[] = { { 0, 0.57f }, { 0, 1.0f }, { 20, 1.0f }, { 9, 0.9f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.led) + " at " + juce::String (c.peak));

        for (int i = 0; i < 5; ++i)
            art::sharedDeepenedLedStrip (c.led, c.peak);

        const auto strip = art::sharedDeepenedLedStrip (c.led, c.peak);
        EXPECT_EQ (cacheEntriesHolding (strip), 1);
    }

    // Left as it is, the strip is the plain one that ledStrip shares.
    EXPECT_EQ (art::sharedDeepenedLedStrip (20, 1.0f).getPixelData(), art::ledStrip (20).getPixelData());
}

} // namespace
} // namespace norvek::tuner
