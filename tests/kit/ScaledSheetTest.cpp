/*
 * Checks area resampling and the sheets that cache its results. The first tests resample generated
 * images and compare the stored pixels with values worked out by hand. The later ones draw sheets
 * of frames, mostly through a small canvas that paints at a device scale and counts the resamples
 * reported to its parent, and then look into the sheet's current and previous sizes. A sheet keeps
 * its cache from one draw to the next, so the order of the draws inside a test is part of what it
 * checks.
 */
#include "LiveResize.h"
#include "ScaledSheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace norvek
{
namespace
{

juce::Image uniformImage (int w, int h, juce::Colour colour)
{
    // The pixels are left uninitialised because the fill right after covers the whole image. The
    // software type keeps them in plain memory, where pixelAt() can read them.
    juce::Image image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    return image;
}

// The stored (premultiplied) pixel.
juce::PixelARGB pixelAt (const juce::Image& image, int x, int y)
{
    // The cast holds for ARGB images, whose pixels have the layout of PixelARGB.
    // Image::getPixelAt() would undo the premultiplication, and the rounding in that would hide
    // small differences in the stored values.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    return *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
}

// Compares the whole stored value, so colour left behind under an alpha of 0 counts as a failure
// too. An image without pixels passes, which is why the tests check the size separately.
bool isFullyTransparent (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (pixelAt (image, x, y).getNativeARGB() != 0)
                return false;

    return true;
}

// A sheet of frames stacked vertically, frame k filled with colours[k].
juce::Image framesImage (int w, int h, std::initializer_list<juce::Colour> colours)
{
    juce::Image image (juce::Image::ARGB, w, h * (int) colours.size(), true, juce::SoftwareImageType());
    int k = 0;

    // Frame k starts at row h * k: three colours with h = 4 fill rows 0, 4 and 8 onwards in an
    // image 12 high.
    for (auto colour : colours)
        image.clear ({ 0, h * k++, w, h }, colour);

    return image;
}

//==============================================================================
// Area resampling.

struct UniformCase
{
    // Source size, then destination size. The source is stretched over the whole destination, so
    // no output pixel is covered only in part.
    int srcW, srcH, dstW, dstH;
    juce::Colour colour;
};

class UniformSource : public ::testing::TestWithParam<UniformCase>
{
};

TEST_P (UniformSource, StaysUniform)
{
    const auto& c = GetParam();
    const auto src = uniformImage (c.srcW, c.srcH, c.colour);
    // The expectation is read back from the source because storage is premultiplied: red 200 at
    // alpha 128 is held as about 100. The match has to be exact, so the resampling weights may not
    // lose or gain even one level.
    const auto expected = pixelAt (src, 0, 0).getNativeARGB();

    const auto out = areaResampleInto (src, { 0.0f, 0.0f, (float) c.dstW, (float) c.dstH }, c.dstW, c.dstH);

    ASSERT_EQ (out.getWidth(), c.dstW);
    ASSERT_EQ (out.getHeight(), c.dstH);

    for (int y = 0; y < c.dstH; ++y)
        for (int x = 0; x < c.dstW; ++x)
            ASSERT_EQ (pixelAt (out, x, y).getNativeARGB(), expected) << "at " << x << ", " << y;
}

// The sizes mix odd ratios, such as 4860 to 1191 (about 4.08 to 1), with enlarging, 1:1 and a
// reduction to a single pixel. The two translucent colours check that alpha is kept along with the
// colour.
INSTANTIATE_TEST_SUITE_P (Sizes, UniformSource, ::testing::Values (
    UniformCase { 100, 60, 37, 23, juce::Colour (200, 40, 90) },
    UniformCase { 7, 5, 3, 2, juce::Colour (10, 250, 128) },
    UniformCase { 4860, 12, 1191, 3, juce::Colour (255, 255, 255) },
    UniformCase { 3, 3, 10, 10, juce::Colour (90, 30, 200) },            // enlarging
    UniformCase { 64, 64, 64, 64, juce::Colour (1, 2, 3) },              // 1:1
    UniformCase { 13, 7, 1, 1, juce::Colour ((juce::uint8) 200, 100, 50, (juce::uint8) 128) },
    UniformCase { 50, 50, 17, 29, juce::Colour ((juce::uint8) 30, 60, 90, (juce::uint8) 77) }));

// 2:1 in both directions: every output pixel is the rounded mean of its 2 x 2
// box, lane by lane on the premultiplied values.
TEST (AreaResample, TwoToOneGivesTheBoxMean)
{
    // A fixed seed gives the same pixels on each run, so a failure can be repeated.
    juce::Random random (1234);

    // Pattern 0 is fully opaque; the other three have random alpha, which brings the premultiplied
    // values into play.
    for (int pattern = 0; pattern < 4; ++pattern)
    {
        juce::Image src (juce::Image::ARGB, 8, 6, true, juce::SoftwareImageType());

        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                src.setPixelAt (x, y, juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                                    (juce::uint8) random.nextInt (256),
                                                    (juce::uint8) (pattern == 0 ? 255 : random.nextInt (256))));

        const auto out = areaResampleInto (src, { 0.0f, 0.0f, 4.0f, 3.0f }, 4, 3);

        for (int y = 0; y < 3; ++y)
        {
            for (int x = 0; x < 4; ++x)
            {
                // The order is alpha, red, green, blue and has to match got[] below.
                int sum[4] = {};

                for (int dy = 0; dy < 2; ++dy)
                {
                    for (int dx = 0; dx < 2; ++dx)
                    {
                        const auto p = pixelAt (src, 2 * x + dx, 2 * y + dy);
                        sum[0] += p.getAlpha();
                        sum[1] += p.getRed();
                        sum[2] += p.getGreen();
                        sum[3] += p.getBlue();
                    }
                }

                const auto q = pixelAt (out, x, y);
                const int got[4] = { q.getAlpha(), q.getRed(), q.getGreen(), q.getBlue() };

                // Halves round up: a sum of 10 over four pixels is 2.5 and gives 3. Truncating, or
                // rounding halves to even, would fail here.
                for (int lane = 0; lane < 4; ++lane)
                    EXPECT_EQ (got[lane], (int) std::floor (sum[lane] / 4.0 + 0.5))
                        << "pattern " << pattern << " pixel " << x << ", " << y << " lane " << lane;
            }
        }
    }
}

struct CoverageCase
{
    // Where the whole source lands, in destination pixels. It may cover pixels in part or leave
    // some untouched.
    juce::Rectangle<float> area;
    int dstW, dstH;
    // Needs dstW * dstH entries, because the test indexes it with y * dstW + x.
    std::vector<int> alphas; // row by row
};

class AreaCoverage : public ::testing::TestWithParam<CoverageCase>
{
};

// Pixels the area covers in part get that fraction of the alpha; pixels
// outside it stay transparent.
TEST_P (AreaCoverage, EdgesGetTheCoveredAlpha)
{
    const auto& c = GetParam();
    // The source is opaque and larger than the areas, so an alpha below 255 in the result comes
    // from coverage alone.
    const auto out = areaResampleInto (uniformImage (40, 40, juce::Colours::white), c.area, c.dstW, c.dstH);

    for (int y = 0; y < c.dstH; ++y)
        for (int x = 0; x < c.dstW; ++x)
            EXPECT_EQ ((int) pixelAt (out, x, y).getAlpha(), c.alphas[(size_t) (y * c.dstW + x)]) << x << ", " << y;
}

// Half covered is 127.5 and rounds to 128. An area from 0.25 to 1.75 covers three quarters of both
// pixels in each direction, so 0.75 x 0.75 x 255 = 143.4 gives 143.
INSTANTIATE_TEST_SUITE_P (Areas, AreaCoverage, ::testing::Values (
    // 0.3 x 0.3 snapped to 5/16: (5/16)^2 of 255 = 24.9.
    CoverageCase { { 0.0f, 0.0f, 0.3125f, 0.3125f }, 1, 1, { 25 } },
    CoverageCase { { 0.5f, 0.0f, 1.0f, 1.0f }, 2, 1, { 128, 128 } },
    CoverageCase { { 0.25f, 0.25f, 1.5f, 1.5f }, 2, 2, { 143, 143, 143, 143 } },
    CoverageCase { { 1.0f, 0.0f, 1.0f, 1.0f }, 3, 1, { 0, 255, 0 } },
    CoverageCase { { 1.5f, 0.0f, 1.0f, 2.0f }, 4, 2, { 0, 128, 128, 0, 0, 128, 128, 0 } }));

// An area of no size, or a broken one, maps the source nowhere: a transparent
// image of the asked size, and no NaN reaches an integer.
TEST (AreaResample, EmptyOrBrokenAreasGiveATransparentImage)
{
    const auto src = uniformImage (16, 16, juce::Colours::red);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // For the subnormal width, 16 source pixels over 1.0e-44 is about 1.6e45, beyond the largest
    // float of about 3.4e38. A check for a width above zero alone would let it through.
    const juce::Rectangle<float> areas[] = {
        { 0.0f, 0.0f, 0.0f, 0.0f },
        { 0.0f, 0.0f, 0.0f, 5.0f },
        { 0.0f, 0.0f, 5.0f, 0.0f },
        { 0.0f, 0.0f, -2.0f, 5.0f },
        { nan, 0.0f, 4.0f, 4.0f },
        { 0.0f, 0.0f, nan, 4.0f },
        { 0.0f, 0.0f, inf, 4.0f },
        { -inf, 0.0f, 4.0f, 4.0f },
        { 0.0f, 0.0f, 1.0e-44f, 4.0f }, // subnormal: the scale would overflow to infinity
        { 10.0f, 10.0f, 4.0f, 4.0f },   // beyond the destination
    };

    for (const auto& area : areas)
    {
        const auto out = areaResampleInto (src, area, 4, 3);
        EXPECT_EQ (out.getWidth(), 4);
        EXPECT_EQ (out.getHeight(), 3);
        EXPECT_TRUE (isFullyTransparent (out)) << area.toString();
    }

    // A source without pixels gives the same transparent result as an empty area.
    EXPECT_TRUE (isFullyTransparent (areaResampleInto (juce::Image(), { 0.0f, 0.0f, 4.0f, 4.0f }, 4, 4)));

    // Sizes below 1 are raised to 1, so 0 x -3 gives a 1 x 1 image.
    const auto clamped = areaResampleInto (src, { 0.0f, 0.0f, 1.0f, 1.0f }, 0, -3);
    EXPECT_EQ (clamped.getWidth(), 1);
    EXPECT_EQ (clamped.getHeight(), 1);
}

// An RGB source (read in place) resamples to exactly what its ARGB copy gives,
// whole or as a clipped frame, shrunk, grown and at sub-pixel offsets.
TEST (AreaResample, RgbSourceMatchesItsArgbCopy)
{
    juce::Image rgb (juce::Image::RGB, 37, 29, false, juce::SoftwareImageType());
    {
        juce::Random random (7);
        // The alpha bits are forced on, as an RGB image has no alpha to store. The write access
        // ends with this block, before the image is read.
        const juce::Image::BitmapData data (rgb, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < rgb.getHeight(); ++y)
            for (int x = 0; x < rgb.getWidth(); ++x)
                data.setPixelColour (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));
    }

    const juce::Rectangle<float> areas[] = {
        { 0.0f, 0.0f, 11.0f, 8.0f },
        { 0.3125f, 0.6875f, 9.5f, 7.25f },
        { 1.5f, 0.25f, 70.0f, 51.0f },
    };

    // The clipped image shares the pixels of the whole one, so its rows are 30 pixels long but
    // still lie a full 37-pixel line apart. A reader that derives the line length from the width
    // would go wrong here.
    for (const auto& source : { rgb, rgb.getClippedImage ({ 3, 5, 30, 20 }) })
    {
        const auto argb = source.convertedToFormat (juce::Image::ARGB);

        for (const auto& area : areas)
        {
            // The destination is just large enough for the area: 0.3125 + 9.5 = 9.8125 needs 10
            // columns, and 0.6875 + 7.25 = 7.9375 needs 8 rows.
            const int w = (int) std::ceil (area.getRight()), h = (int) std::ceil (area.getBottom());
            const auto fromRgb = areaResampleInto (source, area, w, h);
            const auto fromArgb = areaResampleInto (argb, area, w, h);

            // Counting first gives one message for each area instead of one for each pixel.
            int differing = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    differing += pixelAt (fromRgb, x, y).getNativeARGB() != pixelAt (fromArgb, x, y).getNativeARGB() ? 1 : 0;

            EXPECT_EQ (differing, 0) << area.toString();
        }
    }
}

//==============================================================================
// Drawing sheets.

// A parent that says whether the window is resized live and counts the
// resamples reported to it.
class LiveParent : public juce::Component, public LiveResize
{
public:
    bool isLiveResizing() const override { return live; }
    int liveResizeMode() const override { return mode; }
    // The interface reports through a const method, so the two counters are mutable.
    void noteResample (double ms) const override
    {
        ++reports;
        lastReport = ms;
    }

    bool live = false;
    int mode = 0;
    mutable int reports = 0;
    // Starts below zero, so a value of 0 or more shows that a report was made.
    mutable double lastReport = -1.0;
};

// Paints into an image at a device scale, as a component's paint would.
struct Canvas
{
    Canvas (int w, int h, float deviceScale = 1.0f)
        : image (juce::Image::ARGB, (int) std::ceil ((float) w * deviceScale), (int) std::ceil ((float) h * deviceScale),
                 true, juce::SoftwareImageType()),
          scale (deviceScale)
    {
        // The sheet is drawn for the child, while the live state and the resample reports belong
        // to its parent. A sheet therefore has to find the parent from the component it is given.
        parent.setSize (w, h);
        parent.addAndMakeVisible (component);
        component.setSize (w, h);
    }

    int resamples() const { return parent.reports; }

    // dest is in unscaled units, and the transform turns it into device pixels. Note the order:
    // dim comes before opacity here, but ScaledSheet::draw takes opacity first.
    void draw (ScaledSheet& sheet, int frame, juce::Rectangle<float> dest, float dim = 0.0f, float opacity = 1.0f)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        sheet.draw (g, component, frame, dest, opacity, dim);
    }

    void clear() { image.clear (image.getBounds()); }

    juce::Image image;
    float scale;
    LiveParent parent;
    juce::Component component;
};

class ScaledSheetTest : public ::testing::Test
{
protected:
    // Gives the tests that build components a running JUCE; those that use plain TEST work on
    // images or numbers.
    juce::ScopedJuceInitialiser_GUI juce;
};

// The cached frame's pixel data: the same pointer means no resample happened.
const void* cachedPixels (const ScaledSheet::Sized& sized, int frame, bool dimmed = false)
{
    const auto& frames = dimmed ? sized.dimFrames : sized.frames;
    auto it = frames.find (frame);
    // Null stands for a frame that is not cached, so dropped frames can be told from kept ones.
    // The lookup adds no entry to the map.
    return it == frames.end() ? nullptr : it->second.getPixelData();
}

TEST_F (ScaledSheetTest, APointThreeSquareGivesOnePixelWithTheCoveredAlpha)
{
    for (float scale : { 1.0f, 2.0f })
    {
        ScaledSheet sheet (uniformImage (20, 20, juce::Colours::white), 1);
        Canvas canvas (4, 4, scale);
        // Dividing by the scale keeps the size at 0.3 device pixels in both rounds. In sixteenths
        // that is 4.8, snapped to 5, so the coverage is 5/16 both ways and the alpha 24.9, stored
        // as 25.
        canvas.draw (sheet, 0, { 1.0f, 1.0f, 0.3f / scale, 0.3f / scale });

        const auto& key = sheet.getCurrent().key;
        EXPECT_EQ (key.deviceWidth, 1);
        EXPECT_EQ (key.deviceHeight, 1);
        EXPECT_FLOAT_EQ (key.coveredWidth, 5.0f / 16.0f);

        // The square starts at 1 in unscaled units, which is device pixel 1 or 2.
        const int x = (int) scale;
        EXPECT_EQ ((int) pixelAt (canvas.image, x, x).getAlpha(), 25) << "scale " << scale;
        EXPECT_EQ (pixelAt (canvas.image, x + 1, x).getAlpha(), 0);
        EXPECT_EQ (pixelAt (canvas.image, x, x + 1).getAlpha(), 0);
    }
}

// A destination under 1/32 of a device pixel, of no size, negative or not a
// number draws nothing and caches nothing.
TEST_F (ScaledSheetTest, DestinationsOfNoDeviceSizeDrawNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        juce::Rectangle<float> dest;
        float scale;
    };

    const Case cases[] = {
        { { 1.0f, 1.0f, 0.0f, 0.0f }, 1.0f },
        { { 1.0f, 1.0f, 0.0f, 4.0f }, 1.0f },
        { { 1.0f, 1.0f, 4.0f, -1.0f }, 1.0f },
        { { 1.0f, 1.0f, -3.0f, -3.0f }, 2.0f },
        { { 1.0f, 1.0f, 0.01f, 0.01f }, 1.0f },   // snaps to 0
        { { 1.0f, 1.0f, 0.03f, 4.0f }, 1.0f },    // just under 1/32
        { { 1.0f, 1.0f, 4.0f, 0.015f }, 2.0f },   // 0.03 device pixels
        { { 0.5f, 0.5f, 0.001f, 0.001f }, 1.0f }, // off the grid and tiny
        { { 1.0f, 1.0f, nan, 4.0f }, 1.0f },
        { { nan, 1.0f, 4.0f, 4.0f }, 1.0f },
        { { 1.0f, 1.0f, inf, 4.0f }, 1.0f },
    };

    for (const auto& c : cases)
    {
        // A new sheet for each case, so nothing cached by an earlier one can satisfy the checks.
        ScaledSheet sheet (uniformImage (32, 32, juce::Colours::orange), 1);
        Canvas canvas (8, 8, c.scale);
        canvas.draw (sheet, 0, c.dest);

        EXPECT_TRUE (isFullyTransparent (canvas.image)) << c.dest.toString() << " at " << c.scale;
        EXPECT_TRUE (sheet.getCurrent().frames.empty()) << c.dest.toString();
        EXPECT_TRUE (sheet.getPrevious().frames.empty());
        // The key is still the default one: a rejected destination does not even take up a cache
        // slot.
        EXPECT_EQ (sheet.getCurrent().key, ScaledSheet::Key());
    }

    // Just above 1/32 snaps to 1/16 and draws a faint pixel.
    ScaledSheet sheet (uniformImage (32, 32, juce::Colours::white), 1);
    Canvas canvas (8, 8);
    // 0.04 x 16 = 0.64 rounds to one sixteenth, while the 0.03 above gives 0.48 and rounds to
    // none.
    canvas.draw (sheet, 0, { 1.0f, 1.0f, 0.04f, 4.0f });
    EXPECT_FLOAT_EQ (sheet.getCurrent().key.coveredWidth, 1.0f / 16.0f);
    EXPECT_EQ ((int) pixelAt (canvas.image, 1, 2).getAlpha(), 16); // 255 / 16 = 15.9
}

TEST_F (ScaledSheetTest, EmptySheetsDrawNothing)
{
    Canvas canvas (8, 8);

    ScaledSheet empty;
    canvas.draw (empty, 0, { 0.0f, 0.0f, 8.0f, 8.0f });

    // More frames than rows: frames of no height.
    ScaledSheet flat (uniformImage (8, 2, juce::Colours::red), 5);
    canvas.draw (flat, 3, { 0.0f, 0.0f, 8.0f, 8.0f });

    EXPECT_TRUE (isFullyTransparent (canvas.image));
    // The frame count is at least 1, even for a sheet without an image or one asked to hold 0
    // frames.
    EXPECT_EQ (empty.getFrameCount(), 1);
    EXPECT_EQ (ScaledSheet (juce::Image(), 0).getFrameCount(), 1);
}

// The frame lands 1:1 on the device grid at its sub-pixel position: a
// two-pixel-wide sheet at x = 1.5 half covers pixels 1 and 3 and fully covers 2.
TEST_F (ScaledSheetTest, FramesLandOnTheDevicePixelGrid)
{
    for (float scale : { 1.0f, 2.0f })
    {
        ScaledSheet sheet (uniformImage (10, 10, juce::Colours::white), 1);
        Canvas canvas (6, 2, scale);
        // In device pixels the frame runs from 1.5 to 3.5 at both scales. With its offset of 0.5
        // it needs 2.5 columns, so the cached image is 3 wide, and the half-covered ends get
        // 127.5, rounded to 128.
        canvas.draw (sheet, 0, { 1.5f / scale, 0.0f, 2.0f / scale, 1.0f / scale });

        const auto& key = sheet.getCurrent().key;
        EXPECT_EQ (key.deviceWidth, 3);
        EXPECT_FLOAT_EQ (key.offsetX, 0.5f);

        const int expected[] = { 0, 128, 255, 128, 0 };

        for (int x = 0; x < 5; ++x)
            EXPECT_EQ ((int) pixelAt (canvas.image, x, 0).getAlpha(), expected[x]) << "x " << x << " scale " << scale;

        // The frame is one device pixel high, so the second row stays empty.
        EXPECT_EQ (pixelAt (canvas.image, 2, 1).getAlpha(), 0);
    }
}

struct BodyCase
{
    const char* what;
    int w, h;
    std::vector<juce::Rectangle<int>> clear; // made transparent
    // Relative to the frame; empty where no body is expected.
    juce::Rectangle<int> body;
};

// The opaque inside that is copied without blending.
TEST (ScaledSheetBody, OpaqueInsides)
{
    // The edges may be soft up to two pixels deep; a third soft column, or a hole further in,
    // leaves no body. For the single soft corner pixel a column is given up, not a row: 19 x 10
    // keeps 190 pixels and 20 x 9 would keep 180. In the 6 x 6 case 2 x 6 = 12 of 36 pixels would
    // be left, less than half.
    const BodyCase cases[] = {
        { "wholly opaque", 20, 10, {}, { 0, 0, 20, 10 } },
        { "soft right column and bottom row", 20, 10, { { 19, 0, 1, 10 }, { 0, 9, 20, 1 } }, { 0, 0, 19, 9 } },
        { "soft edges all round, two deep", 40, 20,
          { { 0, 0, 2, 20 }, { 38, 0, 2, 20 }, { 0, 0, 40, 2 }, { 0, 18, 40, 2 } }, { 2, 2, 36, 16 } },
        { "one soft corner pixel", 20, 10, { { 19, 9, 1, 1 } }, { 0, 0, 19, 10 } },
        { "three deep is no body", 20, 10, { { 0, 0, 3, 10 } }, {} },
        { "a hole inside", 20, 10, { { 8, 4, 1, 1 } }, {} },
        { "less than half left", 6, 6, { { 0, 0, 2, 6 }, { 4, 0, 2, 6 } }, {} },
        { "too small", 4, 4, {}, {} },
    };

    for (const auto& c : cases)
    {
        auto image = uniformImage (c.w, c.h, juce::Colours::green);

        // Image::clear replaces pixels and does not blend, so these parts really end up at half
        // alpha. Painting the same colour over the green would leave them opaque.
        for (const auto& r : c.clear)
            image.clear (r, juce::Colours::green.withAlpha (0.5f));

        const auto body = ScaledSheet::findOpaqueBody (image);
        EXPECT_EQ (body.area, c.body) << c.what;

        if (! c.body.isEmpty())
        {
            // The body carries its own cut-out pixels, so pixel 0, 0 is the top left of the area,
            // not of the frame.
            EXPECT_EQ (body.pixels.getWidth(), c.body.getWidth()) << c.what;
            EXPECT_EQ (body.pixels.getPixelAt (0, 0), juce::Colours::green) << c.what;
        }
    }

    // An image without an alpha channel gets no separate body.
    EXPECT_TRUE (ScaledSheet::findOpaqueBody (juce::Image (juce::Image::RGB, 20, 20, true)).area.isEmpty());
}

// Drawing the opaque inside and the edge strips apart lands the same pixels
// as blending the whole frame, with and without opacity.
TEST_F (ScaledSheetTest, SplitDrawingMatchesTheWholeFrame)
{
    juce::Image art (juce::Image::ARGB, 60, 30, false, juce::SoftwareImageType());
    juce::Random random (7);

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            art.setPixelAt (x, y, juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                                (juce::uint8) random.nextInt (256)));

    for (float opacity : { 1.0f, 0.6f })
    {
        for (float dim : { 0.0f, 0.4f })
        {
            ScaledSheet sheet (art, 1);
            Canvas canvas (40, 20);
            canvas.image.clear (canvas.image.getBounds(), juce::Colours::blue);
            // All four edges fall inside a pixel, so the frame has soft edges around an opaque
            // inside. It runs from 3.25 to 32.75 and from 2.5 to 17.25, so the cached image is 30
            // x 16 and starts at pixel 3, 2.
            const juce::Rectangle<float> dest (3.25f, 2.5f, 29.5f, 14.75f);
            canvas.draw (sheet, 0, dest, dim, opacity);

            const auto& sized = sheet.getCurrent();
            const auto& frame = (dim > 0.0f ? sized.dimFrames : sized.frames).at (0);
            const auto& body = (dim > 0.0f ? sized.dimBodies : sized.bodies).at (0);
            // Makes sure that the split really takes place: there is a body, and it is smaller
            // than the frame. Otherwise the comparison would match a whole-frame draw with itself.
            EXPECT_FALSE (body.area.isEmpty());
            EXPECT_NE (body.area, frame.getBounds());

            // The reference blends the very frame the sheet cached, so a difference can come from
            // the drawing but not from the resampling.
            juce::Image reference (juce::Image::ARGB, 40, 20, false, juce::SoftwareImageType());
            reference.clear (reference.getBounds(), juce::Colours::blue);
            {
                juce::Graphics g (reference);
                g.setOpacity (opacity);
                g.drawImageAt (frame, 3, 2);
            }

            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_EQ (canvas.image.getPixelAt (x, y), reference.getPixelAt (x, y))
                        << x << ", " << y << " opacity " << opacity << " dim " << dim;
        }
    }
}

TEST_F (ScaledSheetTest, FrameIndicesClamp)
{
    const juce::Colour colours[] = { juce::Colours::red, juce::Colours::lime, juce::Colours::blue };
    // Pairs of the index asked for and the frame expected: negative ones give the first frame,
    // those past the end the last.
    const std::pair<int, int> cases[] = { { -1, 0 }, { -100, 0 }, { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 2 }, { 7, 2 } };

    ScaledSheet sheet (framesImage (4, 4, { colours[0], colours[1], colours[2] }), 3);

    for (auto [asked, drawn] : cases)
    {
        Canvas canvas (4, 4);
        canvas.draw (sheet, asked, { 0.0f, 0.0f, 2.0f, 2.0f });
        // The colour has to match exactly, which also shows that nothing of a neighbouring frame
        // in the stack was mixed in.
        EXPECT_EQ (canvas.image.getPixelAt (1, 1), colours[drawn]) << "frame " << asked;
    }

    // Out-of-range indices share the clamped frame's cache entry.
    EXPECT_EQ (sheet.getCurrent().frames.size(), 3u);
}

TEST_F (ScaledSheetTest, TwoSizesAreCachedAndAThirdEvictsTheOlder)
{
    ScaledSheet sheet (uniformImage (100, 100, juce::Colours::white), 1);
    Canvas canvas (64, 64);
    const juce::Rectangle<float> a (0.0f, 0.0f, 10.0f, 10.0f), b (0.0f, 0.0f, 20.0f, 20.0f),
        c (0.0f, 0.0f, 30.0f, 30.0f);

    struct Step
    {
        const char* what;
        juce::Rectangle<float> dest;
        // resamplesAfter is the running total after the step. The widths tell which size sits in
        // the current slot and which in the previous one; 0 means the slot is unused.
        int resamplesAfter, currentWidth, previousWidth;
    };

    // The steps share one sheet and depend on their order. A cached size that is drawn again swaps
    // the two slots without a resample. A move by whole pixels keeps the sub-pixel offset and so
    // the key, but half a pixel changes it: 0.5 + 10 needs 11 columns.
    const Step steps[] = {
        { "A", a, 1, 10, 0 },
        { "A again", a, 1, 10, 0 },
        { "A moved by whole pixels", a + juce::Point<float> (7.0f, 3.0f), 1, 10, 0 },
        { "B", b, 2, 20, 10 },
        { "back to A", a, 2, 10, 20 },
        { "back to B", b, 2, 20, 10 },
        { "C evicts A, the older", c, 3, 30, 20 },
        { "B is still cached", b, 3, 20, 30 },
        { "A was evicted", a, 4, 10, 20 },
        { "A moved by half a pixel is another rendering", a + juce::Point<float> (0.5f, 0.0f), 5, 11, 10 },
    };

    for (const auto& step : steps)
    {
        canvas.draw (sheet, 0, step.dest);
        EXPECT_EQ (canvas.resamples(), step.resamplesAfter) << step.what;
        EXPECT_EQ (sheet.getCurrent().key.deviceWidth, step.currentWidth) << step.what;
        EXPECT_EQ (sheet.getPrevious().key.deviceWidth, step.previousWidth) << step.what;
    }

    // Every drawing of A put the same pixels down.
    EXPECT_EQ (canvas.image.getPixelAt (9, 9), juce::Colours::white);
}

TEST_F (ScaledSheetTest, FrameImageResamplesOncePerFrameAndSize)
{
    ScaledSheet sheet (framesImage (4, 4, { juce::Colours::red, juce::Colours::blue }), 2);
    int calls = 0;
    const ScaledSheet::Resample resample = [&] (const juce::Image& src)
    {
        ++calls;
        // The callback gets one frame of height 4, not the sheet of height 8.
        EXPECT_EQ (src.getHeight(), 4);
        return areaResampleInto (src, { 0.0f, 0.0f, 2.0f, 2.0f }, 2, 2);
    };

    ScaledSheet::Key key;
    key.deviceWidth = key.deviceHeight = 2;
    key.coveredWidth = key.coveredHeight = 2.0f;

    auto& sized = sheet.sizedFor (key, 0.0f);
    ASSERT_NE (sheet.frameImage (sized, 1, 0.0f, resample), nullptr);
    sheet.frameImage (sized, 1, 0.0f, resample);
    // Index 9 is clamped to 1, the last frame, and finds the image already made for it.
    sheet.frameImage (sized, 9, 0.0f, resample);
    EXPECT_EQ (calls, 1);

    // The same key leads to the same cached size, so the second call comes from frame 0 being new,
    // not from a new size.
    const auto* frame0 = sheet.frameImage (sheet.sizedFor (key, 0.0f), 0, 0.0f, resample);
    EXPECT_EQ (calls, 2);
    ASSERT_NE (frame0, nullptr);
    EXPECT_EQ (frame0->getPixelAt (0, 0), juce::Colours::red);
}

TEST_F (ScaledSheetTest, DimmedFramesAreGreyAndRebuildAlone)
{
    const auto colour = juce::Colour (200, 100, 50);
    ScaledSheet sheet (uniformImage (40, 40, colour), 1);
    Canvas canvas (64, 64);
    const juce::Rectangle<float> a (0.0f, 0.0f, 10.0f, 10.0f), b (0.0f, 0.0f, 20.0f, 20.0f);

    canvas.draw (sheet, 0, a, 0.3f);
    EXPECT_EQ (canvas.resamples(), 1);
    // The grey is the weighted sum 59.8 + 58.7 + 5.7 = 124.2, times 1 - 0.3, which gives 86.94 and
    // so 87. At a dim of 0.5 below it is 62.1, so 62.
    const auto grey = (int) std::lround ((200 * 0.299 + 100 * 0.587 + 50 * 0.114) * 0.7);
    const auto p = pixelAt (canvas.image, 5, 5);
    EXPECT_EQ (p.getAlpha(), 255);
    EXPECT_EQ ((int) p.getRed(), grey);
    EXPECT_EQ ((int) p.getGreen(), grey);
    EXPECT_EQ ((int) p.getBlue(), grey);

    canvas.draw (sheet, 0, b, 0.3f);
    canvas.draw (sheet, 0, b, 0.0f);
    // B was drawn last, so it is current and A is previous. The pointers are kept to tell later
    // whether the same pixel data is still in use.
    const auto* normalA = cachedPixels (sheet.getPrevious(), 0);
    const auto* normalB = cachedPixels (sheet.getCurrent(), 0);
    const auto* dimA = cachedPixels (sheet.getPrevious(), 0, true);
    ASSERT_NE (dimA, nullptr);

    // The same level again reuses the dimmed caches; undimmed drawing keeps them.
    canvas.draw (sheet, 0, a, 0.3f);
    EXPECT_EQ (cachedPixels (sheet.getCurrent(), 0, true), dimA);
    // Makes B current again, so that A is back in the previous slot for the checks below.
    canvas.draw (sheet, 0, b, 0.3f);

    // A new level drops the dimmed frames of both sizes, never the normal ones.
    canvas.draw (sheet, 0, b, 0.5f);
    EXPECT_FLOAT_EQ (sheet.getCachedDim(), 0.5f);
    EXPECT_EQ (cachedPixels (sheet.getPrevious(), 0, true), nullptr);
    EXPECT_NE (cachedPixels (sheet.getCurrent(), 0, true), nullptr);
    EXPECT_EQ (cachedPixels (sheet.getPrevious(), 0), normalA);
    EXPECT_EQ (cachedPixels (sheet.getCurrent(), 0), normalB);
    // Two sizes, two resamples: the dimmed frames are derived from the cached normal ones,
    // whatever the level.
    EXPECT_EQ (canvas.resamples(), 2);

    const auto half = (int) std::lround ((200 * 0.299 + 100 * 0.587 + 50 * 0.114) * 0.5);
    EXPECT_EQ ((int) pixelAt (canvas.image, 5, 5).getRed(), half);

    // A level of 1 or more is black; the alpha always stays.
    ScaledSheet translucent (uniformImage (8, 8, colour.withAlpha ((juce::uint8) 128)), 1);
    Canvas other (8, 8);
    // The level of 3 acts like 1: the colour goes to black and the alpha of 128 is unchanged.
    other.draw (translucent, 0, { 0.0f, 0.0f, 4.0f, 4.0f }, 3.0f);
    EXPECT_EQ ((int) pixelAt (other.image, 1, 1).getAlpha(), 128);
    EXPECT_EQ (pixelAt (other.image, 1, 1).getRed(), 0);
}

//==============================================================================
// Live resize.

TEST (ScaledSheetPolicy, WhoStretchesWhileLive)
{
    struct Case
    {
        int mode;
        double lastMs;
        bool stretches;
    };

    // Modes 0 and 3 stretch whatever the last resample took. Mode 2 depends on that time: 4.0 ms
    // still resamples and 5.0 ms stretches. The other modes listed, unknown ones included,
    // resample even after 100 ms.
    const Case cases[] = {
        { 0, 0.0, true }, { 0, 100.0, true }, { 3, 0.0, true },
        { 2, 3.0, false }, { 2, 4.0, false }, { 2, 5.0, true },
        { 1, 100.0, false }, { 7, 100.0, false }, { -1, 100.0, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ScaledSheet::stretchesWhileLive (c.mode, c.lastMs), c.stretches) << c.mode << ", " << c.lastMs;
}

TEST_F (ScaledSheetTest, LiveResizeStretchesCachedFramesAndReportsResamples)
{
    LiveParent parent;
    juce::Component child;
    parent.setSize (64, 64);
    parent.addAndMakeVisible (child);
    child.setBounds (0, 0, 64, 64);

    juce::Image target (juce::Image::ARGB, 64, 64, true, juce::SoftwareImageType());
    ScaledSheet sheet (uniformImage (40, 40, juce::Colours::white), 1);

    auto drawAt = [&] (juce::Rectangle<float> dest, float dim = 0.0f)
    {
        // Wipes the pixels of the draw before, while the sheet keeps its cache. What the checks
        // see was put there by the latest draw.
        target.clear (target.getBounds());
        juce::Graphics g (target);
        sheet.draw (g, child, 0, dest, 1.0f, dim);
    };

    // The first draw is not live. It fills the cache with the 10 x 10 frame that the live draws
    // below stretch.
    drawAt ({ 0.0f, 0.0f, 10.0f, 10.0f });
    EXPECT_EQ (parent.reports, 1);
    EXPECT_GE (parent.lastReport, 0.0);
    EXPECT_DOUBLE_EQ (parent.lastReport, sheet.getLastResampleMs());

    // Live in mode 0: the cached 10 x 10 frame is stretched to 30 x 30, no resample.
    parent.live = true;
    drawAt ({ 0.0f, 0.0f, 30.0f, 30.0f });
    EXPECT_EQ (parent.reports, 1);
    // The key still says 10: a stretched draw does not pass itself off as a cached 30 x 30
    // rendering, so an exact one can still be made later.
    EXPECT_EQ (sheet.getCurrent().key.deviceWidth, 10);
    EXPECT_EQ (target.getPixelAt (25, 25), juce::Colours::white);
    EXPECT_EQ (target.getPixelAt (35, 35).getAlpha(), 0);

    // A dim level with no cache yet stretches the undimmed frame.
    drawAt ({ 0.0f, 0.0f, 30.0f, 30.0f }, 0.4f);
    EXPECT_EQ (target.getPixelAt (15, 15), juce::Colours::white);
    EXPECT_EQ (parent.reports, 1);

    // Mode 1 never stretches: the exact frame is made and reported.
    parent.mode = 1;
    drawAt ({ 0.0f, 0.0f, 30.0f, 30.0f });
    EXPECT_EQ (parent.reports, 2);
    EXPECT_EQ (sheet.getCurrent().key.deviceWidth, 30);

    // Once the live phase ends everything is exact again.
    parent.live = false;
    // Back to the mode that stretches, so the exact result below comes from the live phase having
    // ended and not from the mode.
    parent.mode = 0;
    drawAt ({ 0.0f, 0.0f, 40.0f, 40.0f });
    EXPECT_EQ (parent.reports, 3);
    EXPECT_EQ (sheet.getCurrent().key.deviceWidth, 40);

    // Nothing cached for the frame: a live draw resamples after all.
    ScaledSheet fresh (uniformImage (40, 40, juce::Colours::white), 1);
    parent.live = true;
    target.clear (target.getBounds());
    {
        juce::Graphics g (target);
        fresh.draw (g, child, 0, { 0.0f, 0.0f, 12.0f, 12.0f }, 1.0f, 0.0f);
    }
    EXPECT_EQ (parent.reports, 4);
    EXPECT_EQ (target.getPixelAt (6, 6), juce::Colours::white);
}

// A scaled parent (as the canvas surface is) still gets device-exact frames:
// the cache is made at the size the art has on the device.
TEST_F (ScaledSheetTest, TransformedComponentsResampleForTheirDeviceSize)
{
    juce::Component top, surface;
    top.setSize (100, 100);
    top.addAndMakeVisible (surface);
    surface.setBounds (0, 0, 400, 400);
    // Scaled first and then moved, so the shift is a full 3 and 2 pixels and not a quarter of
    // that.
    surface.setTransform (juce::AffineTransform::scale (0.25f).translated (3.0f, 2.0f));

    juce::Image target (juce::Image::ARGB, 100, 100, true, juce::SoftwareImageType());
    ScaledSheet sheet (uniformImage (400, 200, juce::Colours::white), 1);

    {
        juce::Graphics g (target);
        // Applies the transform by hand, as JUCE does when a parent paints its child.
        g.addTransform (surface.getTransform());
        sheet.draw (g, surface, 0, { 0.0f, 0.0f, 200.0f, 100.0f }, 1.0f, 0.0f);
    }

    const auto& key = sheet.getCurrent().key;
    // 200 x 100 units at a quarter are 50 x 25 device pixels. From 3, 2 they reach up to column 52
    // and row 26, and the probes below test the pixels just inside and just outside.
    EXPECT_EQ (key.deviceWidth, 50);
    EXPECT_EQ (key.deviceHeight, 25);
    EXPECT_EQ (target.getPixelAt (3, 2), juce::Colours::white);
    EXPECT_EQ (target.getPixelAt (52, 26), juce::Colours::white);
    EXPECT_EQ (target.getPixelAt (53, 26).getAlpha(), 0);
    EXPECT_EQ (target.getPixelAt (2, 2).getAlpha(), 0);
}

} // namespace
} // namespace norvek
