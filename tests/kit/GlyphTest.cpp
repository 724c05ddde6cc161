/*
 * Draws two vector glyphs into transparent images and reads single pixels back to check shape,
 * colour and opacity. The probe points are worked out from the square each glyph takes inside a
 * wider area, so a change of proportions means working them out again.
 */
#include "GlyphCloseButton.h"
#include "WarningGlyph.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

// Truncates to whole pixels: y = 5 + 0.6 x 90 reads row 59.
float alphaAt (const juce::Image& image, float x, float y)
{
    return image.getPixelAt ((int) x, (int) y).getFloatAlpha();
}

TEST (WarningGlyph, DrawsTheTriangleBarAndDotInItsSquare)
{
    juce::Image image (juce::Image::ARGB, 200, 100, true);
    {
        // The inner scope ends the Graphics before pixels are read, so drawing to a native image
        // is complete by then.
        juce::Graphics g (image);
        glyph::drawWarning (g, { 0.0f, 0.0f, 200.0f, 100.0f }, glyph::warningColour);
    }

    // m = 100, centred: the box spans x 50..150 and y 5..95.
    const auto dot = image.getPixelAt (100, 5 + (int) (0.79f * 90.0f));
    // The dot is read at row 5 + 71 = 76. Exact equality needs a pixel that the dot covers fully,
    // not one on its edge.
    EXPECT_EQ (dot.getARGB(), glyph::warningColour.getARGB());
    EXPECT_GT (alphaAt (image, 100, 5 + 0.5f * 90.0f), 0.9f);   // the bar
    EXPECT_GT (alphaAt (image, 100, 95 - 4.5f), 0.9f);          // the base
    EXPECT_LT (alphaAt (image, 85, 5 + 0.6f * 90.0f), 0.05f);   // inside, beside the bar
    EXPECT_LT (alphaAt (image, 100, 5 + 0.71f * 90.0f), 0.05f); // between bar and dot

    for (int y = 0; y < 100; ++y)
    {
        // Columns 45 and 155 lie five pixels outside the box, so a triangle stretched to the full
        // 200 width would show here.
        EXPECT_EQ (image.getPixelAt (45, y).getAlpha(), 0) << y;
        EXPECT_EQ (image.getPixelAt (155, y).getAlpha(), 0) << y;
    }
}

TEST (WarningGlyph, AnEmptyAreaDrawsNothing)
{
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g (image);
        glyph::drawWarning (g, { 5.0f, 5.0f, 0.0f, 10.0f }, glyph::warningColour);
        glyph::drawWarning (g, { 5.0f, 5.0f, -4.0f, -4.0f }, glyph::warningColour);
    }

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

TEST (WarningGlyph, TheColourIsAmber)
{
    EXPECT_EQ (glyph::warningColour.getARGB(), 0xffe8c15au);
}

struct CloseCase
{
    const char* name;
    bool highlighted, down;
    float crossAlpha, discAlpha;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of its raw bytes.
void PrintTo (const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseGlyph : public ::testing::TestWithParam<CloseCase>
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_P (CloseGlyph, CrossAndDiscFollowTheState)
{
    const auto& c = GetParam();
    GlyphCloseButton button ("Close");
    button.setBounds (0, 0, 200, 100); // s = 100, centre (100, 50)

    juce::Image image (juce::Image::ARGB, 200, 100, true);
    {
        juce::Graphics g (image);
        button.paintButton (g, c.highlighted, c.down);
    }

    EXPECT_NEAR (alphaAt (image, 100, 50), c.crossAlpha, 0.02f);     // where the strokes cross
    EXPECT_NEAR (alphaAt (image, 120, 50), c.discAlpha, 0.02f);      // inside the disc, off the cross
    // This probe is about 15.6 px from the centre along a stroke, with a wider tolerance than at
    // the crossing.
    EXPECT_NEAR (alphaAt (image, 100 - 11, 50 - 11), c.crossAlpha, 0.05f);
    EXPECT_EQ (image.getPixelAt (100 + 40, 50).getAlpha(), 0);       // outside the disc (radius 35.5)
    // (84, 34) is about 22.6 px from the centre: within the disc but beyond the strokes, so only
    // the disc can colour it.
    EXPECT_EQ (image.getPixelAt (100 - 16, 50 - 16).getAlpha() > 0, c.down || c.highlighted); // past the cross's end
}

// The last two rows expect the same values: when both flags are set, down wins over highlighted.
INSTANTIATE_TEST_SUITE_P (Table, CloseGlyph,
                          ::testing::Values (CloseCase { "normal", false, false, 0.5f, 0.0f },
                                             CloseCase { "highlighted", true, false, 0.9f, 0.1f },
                                             CloseCase { "down", false, true, 1.0f, 0.16f },
                                             CloseCase { "downAndHighlighted", true, true, 1.0f, 0.16f }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

} // namespace
} // namespace norvek
