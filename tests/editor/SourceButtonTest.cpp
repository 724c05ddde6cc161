/*
 * Checks the source button without a window or a click: the outline from labelPath is measured as
 * geometry, and paintButton draws into an image whose pixels are read back. One button serves
 * several images within a paint test, so paintAs sets its state anew before it draws.
 */
#include "SourceButton.h"

#include <gtest/gtest.h>

namespace norvek::tuner
{
namespace
{

const juce::Rectangle<float> kButton { 0.0f, 0.0f, 211.0f, 206.0f };

class SourceLabel : public ::testing::TestWithParam<const char*>
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

// The label is centred on the button whatever its width, and sits on the
// baseline it is given.
TEST_P (SourceLabel, IsCentredOnTheButtonAndSitsOnTheBaseline)
{
    const auto path = detail::labelPath (GetParam(), 69.4f, 0.0432f, kButton, 125.3f);
    const auto bounds = path.getBounds();

    ASSERT_FALSE (bounds.isEmpty());
    EXPECT_NEAR (bounds.getCentreX(), kButton.getCentreX(), 0.01f);
    EXPECT_NEAR (bounds.getBottom(), 125.3f, 1.0f);
    EXPECT_GT (bounds.getHeight(), 40.0f); // capitals of a 69.4-point face
}

INSTANTIATE_TEST_SUITE_P (Texts, SourceLabel, ::testing::Values ("INT", "EXT", "I", "WWW"));

// Runs on the parameterised fixture without a parameter, so GetParam must not be called here.
TEST_F (SourceLabel, ShiftsOnlySideways)
{
    const auto inWide = detail::labelPath ("INT", 69.4f, 0.0432f, { 1000.0f, 0.0f, 211.0f, 206.0f }, 125.3f);
    const auto inButton = detail::labelPath ("INT", 69.4f, 0.0432f, kButton, 125.3f);
    EXPECT_NEAR (inWide.getBounds().getX() - inButton.getBounds().getX(), 1000.0f, 0.01f);
    EXPECT_FLOAT_EQ (inWide.getBounds().getY(), inButton.getBounds().getY());
}

//==============================================================================
class SourceButtonPaint : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    SourceButton button;

    SourceButtonPaint() { button.setSize (211, 206); }

    juce::Image paintAs (int external, bool highlighted = false, bool down = false)
    {
        button.external = external;
        // The last argument clears the image to transparent; leftover memory could otherwise upset
        // the pixel counts and comparisons.
        juce::Image image (juce::Image::ARGB, 211, 206, true);
        juce::Graphics g (image);
        button.paintButton (g, highlighted, down);
        return image;
    }

    // Pixels of the glowing red label: red well above green and blue.
    static int redPixels (const juce::Image& image)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // White fails on green and blue, and a cleared pixel fails on red, so neither is
                // counted.
                n += c.getRed() > 200 && c.getGreen() < 140 && c.getBlue() < 140 ? 1 : 0;
            }
        return n;
    }

    static bool same (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }
};

TEST_F (SourceButtonPaint, OnlyTheValueOneShowsTheRedExternalLabel)
{
    const auto internal = paintAs (0);
    EXPECT_EQ (redPixels (internal), 0);
    EXPECT_GT (redPixels (paintAs (1)), 200);
    // 2 and -1 must match the image for 0 pixel for pixel: a check for non-zero in place of 1
    // would turn them red.
    EXPECT_TRUE (same (paintAs (2), internal));
    EXPECT_TRUE (same (paintAs (-1), internal));
}

TEST_F (SourceButtonPaint, TheLabelSinksOnePixelWhileHeld)
{
    const auto redRows = [] (const juce::Image& image)
    {
        juce::Range<int> rows;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                if (c.getRed() > 250 && c.getGreen() > 100 && c.getGreen() < 125)
                {
                    // The first row found replaces the empty range, since a union with 0 to 0
                    // would stretch the band up to row 0. One matching pixel settles a row, hence
                    // the break.
                    rows = rows.isEmpty() ? juce::Range<int> (y, y + 1) : rows.getUnionWith (juce::Range<int> (y, y + 1));
                    break;
                }
            }
        return rows;
    };

    const auto up = redRows (paintAs (1));
    const auto down = redRows (paintAs (1, false, true));
    // An empty range ends at 0, so the comparison needs a label found here. getEnd is one past the
    // last row: a label ending on row 120 gives 121, and 122 while held.
    ASSERT_FALSE (up.isEmpty());
    EXPECT_EQ (down.getEnd() - up.getEnd(), 1);
}

} // namespace
} // namespace norvek::tuner
