// The display widgets as painted: which segments and signs light up in red,
// which LEDs glow, and full renders of the face in a few states, written as
// PNGs for a person to look at.

#include "FaceReading.h"
#include "FaceRender.h"
#include "FaceGeometry.h"

#include <gtest/gtest.h>

#include <map>

namespace norvek::tuner
{
namespace
{

using testing::FaceSurface;
using testing::paintWidget;
using testing::Sign;

constexpr float kDefaultScale = 1215.0f / 4960.0f;

// Art-to-design transforms of the note display's letter and sign.
const auto kLetterTransform = juce::AffineTransform::scale (1.1865234f).translated (2342.1973f, 230.85547f);
const auto kSignTransform = juce::AffineTransform::scale (1.1865234f).translated (2605.6055f, 208.31152f);

bool isRed (juce::Colour c)
{
    return c.getRed() > 180 && c.getGreen() < 60 && c.getBlue() < 60 && c.getAlpha() > 240;
}

// Mostly red: counts pixels of the path's area in the image.
float redShare (const juce::Image& image, const juce::Path& designPath, float scale, juce::Point<int> imageOrigin)
{
    const auto bounds = (designPath.getBounds() * scale).getSmallestIntegerContainer() - imageOrigin;
    int red = 0, inside = 0;
    for (int y = bounds.getY(); y < bounds.getBottom(); ++y)
        for (int x = bounds.getX(); x < bounds.getRight(); ++x)
        {
            const juce::Point<float> design ((float) (x + imageOrigin.x) + 0.5f, (float) (y + imageOrigin.y) + 0.5f);
            if (! designPath.contains (design / scale))
                continue;
            ++inside;
            red += isRed (image.getPixelAt (x, y)) ? 1 : 0;
        }
    return inside > 0 ? (float) red / (float) inside : 0.0f;
}

class DisplayPaintTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (DisplayPaintTest, LitSegmentsAreRedAndUnlitOnesFaint)
{
    for (const auto scale : { 1.0f, 2.0f * kDefaultScale })
    {
        NoteDisplay display;
        display.setBounds (0, 0, 4860, 1498);
        display.setReading (69, true); // A: a, b, c, e, f, g and n

        const juce::Rectangle<float> area { 2280.0f, 180.0f, 420.0f, 360.0f };
        const auto image = paintWidget (display, scale, area);
        const auto origin = (area * scale).getSmallestIntegerContainer().getPosition();

        const auto lit = NoteDisplay::litSegments ("A");
        for (int i = 0; i < 14; ++i)
        {
            auto segment = NoteDisplay::segmentPaths()[(size_t) i];
            segment.applyTransform (kLetterTransform);
            const auto share = redShare (image, segment, scale, origin);
            if (((lit >> i) & 1) != 0)
                EXPECT_GT (share, 0.6f) << "segment " << (char) ('a' + i) << " at " << scale;
            else
                EXPECT_EQ (share, 0.0f) << "segment " << (char) ('a' + i) << " at " << scale;
        }

        // "A" has no accidental: the sign is engraved, not lit.
        auto sign = NoteDisplay::sharpPath();
        sign.applyTransform (kSignTransform);
        EXPECT_EQ (redShare (image, sign, scale, origin), 0.0f) << scale;
    }
}

TEST_F (DisplayPaintTest, SharpOrFlatSignLightsForAnAccidental)
{
    const float scale = 0.5f;
    const juce::Rectangle<float> area { 2280.0f, 180.0f, 420.0f, 360.0f };
    const auto origin = (area * scale).getSmallestIntegerContainer().getPosition();

    for (const auto flats : { false, true })
    {
        NoteDisplay display;
        display.setBounds (0, 0, 4860, 1498);
        display.flats = flats;
        display.setReading (61, true); // 277.18 Hz: C# or Db
        EXPECT_EQ (display.name, flats ? "Db" : "C#");

        const auto image = paintWidget (display, scale, area);
        auto sign = flats ? NoteDisplay::flatPath() : NoteDisplay::sharpPath();
        sign.applyTransform (kSignTransform);
        EXPECT_GT (redShare (image, sign, scale, origin), 0.6f) << (flats ? "flat" : "sharp");

        // C lights a, d, e and f, D lights a, b, c, d, i and l.
        auto segmentB = NoteDisplay::segmentPaths()[1];
        segmentB.applyTransform (kLetterTransform);
        EXPECT_EQ (redShare (image, segmentB, scale, origin) > 0.6f, flats);
    }
}

TEST_F (DisplayPaintTest, ReadoutLightsThePlusAndTheDigit)
{
    CentsReadout readout;
    readout.setBounds (0, 0, 4860, 1498);
    readout.setReading (0.5f, true); // "+1"

    const float scale = 1.0f;
    const auto area = CentsReadout::kWindow;
    const auto image = paintWidget (readout, scale, area);
    const auto origin = area.getSmallestIntegerContainer().getPosition();

    // Layout of "+1": W = (48.62 + 42.2) * 0.92, centred on the glass.
    const auto glass = CentsReadout::kWindow.reduced (3.0f);
    const auto width = (48.62f + 42.2f) * 0.92f;
    const auto start = glass.getCentreX() - width * 0.5f;
    const auto top = glass.getCentreY() - 31.28f;
    const auto& segments = CentsReadout::segmentPaths();

    auto placed = [&] (int index, float x)
    {
        auto p = segments[(size_t) index];
        p.applyTransform (juce::AffineTransform::scale (0.92f).translated (x, top));
        return p;
    };

    EXPECT_GT (redShare (image, placed (6, start), scale, origin), 0.6f);  // the plus bar
    EXPECT_GT (redShare (image, placed (7, start), scale, origin), 0.6f);  // its upright
    const auto digit = start + 38.824f;
    EXPECT_GT (redShare (image, placed (1, digit), scale, origin), 0.6f);  // "1": b and c
    EXPECT_GT (redShare (image, placed (2, digit), scale, origin), 0.6f);
    EXPECT_EQ (redShare (image, placed (0, digit), scale, origin), 0.0f);  // a stays faint
    EXPECT_EQ (redShare (image, placed (6, digit), scale, origin), 0.0f);
}

float meanBrightness (const juce::Image& image)
{
    double sum = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            sum += (double) c.getBrightness() * c.getFloatAlpha();
        }
    return (float) (sum / std::max (1, image.getWidth() * image.getHeight()));
}

TEST_F (DisplayPaintTest, LitLedsGlowBrighterThanDarkOnes)
{
    CentsMeter meter;
    meter.setBounds (0, 0, 4860, 1498);
    meter.setBluePeak (0.57f);
    meter.setReading (-20.0f, true, 16.7); // LED 6

    auto ledImage = [&] (int p)
    {
        const auto& e = face::kLeds[(size_t) p];
        return paintWidget (meter, kDefaultScale * 2.0f, { e.x, e.y, e.w, e.h });
    };

    const auto lit = meanBrightness (ledImage (6));
    const auto dark = meanBrightness (ledImage (14));
    EXPECT_GT (lit, dark * 1.5f);

    // The arrow is dark 20 cents away and lit at 0.
    const juce::Rectangle<float> arrow { face::kArrow.x, face::kArrow.y, face::kArrow.w, face::kArrow.h };
    const auto arrowDark = meanBrightness (paintWidget (meter, kDefaultScale * 2.0f, arrow));
    meter.setReading (0.0f, true, 16.7);
    const auto arrowLit = meanBrightness (paintWidget (meter, kDefaultScale * 2.0f, arrow));
    EXPECT_GT (arrowLit, arrowDark * 1.3f);
}

//==============================================================================
// Renders of the whole face, written for a person to look at and read back:
// the note's segments and sign, the LEDs and the arrow, the readout.

struct FaceState
{
    const char* name;
    int note;        // -1: no reading
    float cents;
    bool flats;
    int mode;
    bool hover;                   // over the accidental sign
    const char* segments;         // the letter's lit segments
    testing::Sign sign;
    std::initializer_list<int> leds; // LEDs lit in needle mode
    bool arrowLit;
    const char* readout;          // "" without a reading
};

TEST_F (DisplayPaintTest, RendersTheFaceAtTheDefaultSizeAndTwice)
{
    // Needle: x = cents / 5 lights LED round(x) + 10 fully and, unless x is
    // whole, its neighbour toward x in part (13 cents: LED 13 and 12 at 2.4
    // of 3 levels). The arrow lights only in tune.
    const FaceState states[] = {
        { "no-note", -1, 0.0f, false, 0, false, "", Sign::dark, {}, false, "" },
        { "in-tune-A", 69, 0.0f, false, 0, false, "abcefgn", Sign::dark, { 10 }, true, "0" },
        { "sharp-Cs", 61, 13.0f, false, 0, false, "adef", Sign::lit, { 13, 12 }, false, "+13" },
        { "flat-Eb", 63, -31.0f, true, 0, false, "adefg", Sign::lit, { 4, 3 }, false, "-31" },
        { "strobe-G", 67, 8.0f, false, 1, false, "acdefn", Sign::dark, {}, false, "+8" },
        { "hover-E", 64, -4.0f, false, 0, true, "adefg", Sign::tinted, { 9, 10 }, false, "-4" },
    };

    std::map<float, juce::Image> withoutReading;

    for (const auto& s : states)
    {
        SCOPED_TRACE (s.name);
        FaceSurface face;
        face.meter.setBluePeak (0.57f);
        face.meter.strobeCurve = 1.7f;
        face.meter.strobeSpeed = 0.155f;
        face.meter.mode = s.mode;
        face.note.flats = s.flats;
        face.note.accidentalHover = s.hover;

        const auto valid = s.note >= 0;
        face.note.setReading (s.note, valid);
        for (int n = 0; n < 3; ++n)
            face.meter.setReading (s.cents, valid, 1000.0 / 60.0);
        face.readout.setReading (s.cents, valid);

        for (const auto scale : { kDefaultScale, 2.0f * kDefaultScale })
        {
            SCOPED_TRACE (scale);
            const auto image = face.render (scale);
            EXPECT_EQ (image.getWidth(), scale == kDefaultScale ? 1215 : 2430);
            const auto name = juce::String ("face-") + s.name + "-" + juce::String (image.getWidth());
            EXPECT_TRUE (testing::savePng (image, name));

            // The display area up close.
            const juce::Rectangle<float> display { 1650.0f, 150.0f, 1560.0f, 900.0f };
            const auto crop = ((display + juce::Point<float> (50.0f, 50.0f)) * scale).getSmallestIntegerContainer();
            EXPECT_TRUE (testing::savePng (image.getClippedImage (crop), name + "-display"));

            const auto designToImage = juce::AffineTransform::translation ((float) FaceSurface::kMargin,
                                                                           (float) FaceSurface::kMargin)
                                           .scaled (scale);
            testing::expectNote (image, designToImage, s.segments, s.flats, s.sign);
            testing::expectReadout (image, designToImage, s.readout);

            if (! valid)
                withoutReading[scale] = image;
            else if (s.mode == 0)
                testing::expectLeds (image, withoutReading.at (scale), designToImage, s.leds, s.arrowLit);
            else
            {
                // The strobe band, moved by 3 x 8 x 0.155 / 60 of a period:
                // positions 0, 7 and 14 lit, 3 and 4 dark.
                const auto& dark = withoutReading.at (scale);
                for (const auto p : { 0, 7, 14 })
                    EXPECT_GT (testing::meanBrightness (image, testing::ledArea (p), designToImage),
                               testing::meanBrightness (dark, testing::ledArea (p), designToImage) * 1.3f)
                        << "LED " << p;
                for (const auto p : { 3, 4 })
                    EXPECT_EQ (testing::differingPixels (image, dark, testing::ledArea (p), designToImage), 0)
                        << "LED " << p;
            }
        }
    }
}

} // namespace
} // namespace norvek::tuner
