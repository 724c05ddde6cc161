#include "AboutLogo.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

class AboutLogoTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;

    static std::unique_ptr<juce::XmlElement> document()
    {
        const auto data = aboutLogo::svgData();
        return juce::parseXML (juce::String::fromUTF8 ((const char*) data.getData(), (int) data.getSize()));
    }

    // The logo drawn into a 22-pixel row at `scale` over a transparent image.
    static juce::Image render (juce::Colour ink, float scale)
    {
        auto logo = aboutLogo::create (ink);
        const auto row = juce::Rectangle<float> (0.0f, 0.0f, 312.0f, 22.0f);
        juce::Image image (juce::Image::ARGB, (int) (row.getWidth() * scale), (int) (row.getHeight() * scale), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        logo->drawWithin (g, row, juce::RectanglePlacement::centred, 1.0f);
        return image;
    }
};

TEST_F (AboutLogoTest, IsAnSvgWordmarkInkedOnlyInTheMarkersColour)
{
    const auto svg = document();
    ASSERT_NE (svg, nullptr);
    EXPECT_TRUE (svg->hasTagName ("svg"));
    EXPECT_EQ (svg->getStringAttribute ("viewBox"), "0 0 1912.1067 359.78668");

    int paths = 0;
    std::function<void (const juce::XmlElement&)> walk = [&] (const juce::XmlElement& e)
    {
        if (e.hasTagName ("path"))
        {
            ++paths;
            EXPECT_EQ (e.getStringAttribute ("fill").toLowerCase(), "#040606");
            EXPECT_FALSE (e.hasAttribute ("stroke"));
        }
        for (auto* child : e.getChildIterator())
            walk (*child);
    };
    walk (*svg);
    EXPECT_EQ (paths, 6); // one per letter of NORVEK
}

TEST_F (AboutLogoTest, RecolouredWholeAndKeepsItsProportions)
{
    auto logo = aboutLogo::create (juce::Colours::red);
    ASSERT_NE (logo, nullptr);
    // The letters span the view box from side to side; the round ones reach
    // a little above and below the others, still inside it.
    const auto bounds = logo->getDrawableBounds();
    EXPECT_NEAR (bounds.getX(), 0.0f, 0.5f);
    EXPECT_NEAR (bounds.getRight(), 1912.1067f, 0.5f);
    EXPECT_GT (bounds.getY(), 0.0f);
    EXPECT_LT (bounds.getBottom(), 359.78668f);
    const float aspect = bounds.getWidth() / bounds.getHeight();

    const auto image = render (juce::Colour (0xff3080c0), 2.0f);
    int ink = 0, other = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (p.getAlpha() < 255)
                continue; // edges blend with the transparent ground
            if (p == juce::Colour (0xff3080c0))
                ++ink;
            else
                ++other;
        }
    EXPECT_GT (ink, 1500);
    EXPECT_EQ (other, 0);

    // Drawn centred in the row, its ink 22 high, as wide as its proportions give.
    int left = image.getWidth(), right = -1, topRow = image.getHeight(), bottomRow = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                topRow = std::min (topRow, y);
                bottomRow = std::max (bottomRow, y);
            }
    const float width = (float) (right - left + 1) / 2.0f;
    EXPECT_NEAR (width, 22.0f * aspect, 1.0f);
    EXPECT_NEAR ((float) (left + right + 1) / 4.0f, 156.0f, 1.0f);
    EXPECT_EQ (topRow, 0);
    EXPECT_EQ (bottomRow, 43);
}

TEST_F (AboutLogoTest, EachCallStartsFromTheMakersInk)
{
    // Recolouring one drawable leaves the next one's ink untouched.
    auto first = aboutLogo::create (juce::Colours::white);
    auto second = aboutLogo::create (juce::Colours::black);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_FALSE (second->replaceColour (juce::Colours::white, juce::Colours::red));
    EXPECT_TRUE (second->replaceColour (juce::Colours::black, juce::Colours::red));
}

TEST_F (AboutLogoTest, RendersForALook)
{
    // Pictures for a person to look at: light ink on the card's dark ground
    // and dark ink on white, at the panel's size and twice it.
    for (float scale : { 1.0f, 2.0f, 6.0f })
        for (bool dark : { true, false })
        {
            const auto ink = render (dark ? juce::Colour (0xffbabbbe).withAlpha (0.55f) : juce::Colour (0xff040606), scale);
            juce::Image picture (juce::Image::ARGB, ink.getWidth(), ink.getHeight(), true, juce::SoftwareImageType());
            juce::Graphics g (picture);
            g.fillAll (dark ? juce::Colour (0xff272729) : juce::Colours::white);
            g.drawImageAt (ink, 0, 0);

            const auto dir = juce::File (VX_ABOUT_SNAPSHOT_DIR);
            ASSERT_TRUE (dir.createDirectory().wasOk());
            const auto file = dir.getChildFile (juce::String ("logo-") + (dark ? "dark" : "light") + "-x" + juce::String ((int) scale) + ".png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
        }
}

} // namespace
} // namespace norvek
