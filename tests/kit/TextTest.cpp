/*
 * Pins down how text is shortened, wrapped, measured and drawn, using the kit font's real metrics
 * at a height of 20. The shortening tests build on each other: keepEnds cuts a string to a number
 * of characters, and middleTrim must return the longest such cut that fits a width. The drawing
 * tests register an outline for a sign the font lacks, paint into a small transparent image and
 * count or locate the inked pixels. Registered outlines outlive a test, so the fixture empties the
 * registry each time.
 */
#include "Fonts.h"
#include "Text.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

const juce::juce_wchar sharpSign = 0x266F;
const juce::juce_wchar flatSign = 0x266D;

juce::String withEllipsis (const char* before, const char* after)
{
    return juce::String (before) + text::ellipsis() + after;
}

// A sharp sign of the product's kind: two uprights and two slanted bars in
// cap-height units.
juce::Path sharpPath()
{
    // The baseline is y = 0 and up is negative. The bars run from x = 0 to 0.7, and that width
    // goes into the advance expected further down, so changing it here means changing it there.
    juce::Path p;
    p.addRectangle (0.15f, -1.1f, 0.1f, 1.3f);
    p.addRectangle (0.45f, -1.2f, 0.1f, 1.3f);
    p.addRectangle (0.0f, -0.75f, 0.7f, 0.14f);
    p.addRectangle (0.0f, -0.35f, 0.7f, 0.14f);
    return p;
}

class TextTest : public ::testing::Test
{
protected:
    // One test starts by expecting that the sharp sign has no outline yet. It would fail if
    // another test's sharp were still registered.
    ~TextTest() override { text::glyphPaths().clear(); }

    // Counts the columns holding any ink at all, however faint, and reports the last of them. An
    // image without ink gives 0 and a rightmost of -1.
    static int paintedColumns (const juce::Image& image, int& rightmost)
    {
        int count = 0;
        rightmost = -1;
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                {
                    ++count;
                    rightmost = x;
                    // One inked pixel settles the column. This leaves only the inner loop, so the
                    // scan goes on with the next x.
                    break;
                }
        return count;
    }

    // Declared before the font so that JUCE is running when the font is made and is shut down only
    // after the font is gone.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Font font = juce::Font (fonts::sans()).withHeight (20.0f);
};

TEST_F (TextTest, KeepEndsSplitsAroundTheEllipsis)
{
    struct Case
    {
        const char* text;
        int n;
        juce::String expected;
    };
    // The front half gets the odd character: n = 5 keeps 3 + 2, and n = 1 keeps one in front and
    // none behind. Blanks at the cut are dropped without being replaced, so "ab " + "mno" comes
    // out one character shorter than n.
    const Case cases[] = {
        { "abcdefghijklmno", 6, withEllipsis ("abc", "mno") },
        { "abcdefghijklmno", 5, withEllipsis ("abc", "no") },
        { "abcdefghijklmno", 1, withEllipsis ("a", "") },
        { "ab defghijkl mno", 6, withEllipsis ("ab", "mno") }, // the blanks next to the cut go
        { "abcdefghijk  mn", 5, withEllipsis ("abc", "mn") },
    };

    for (const auto& c : cases)
        EXPECT_EQ (text::keepEnds (c.text, c.n), c.expected) << c.text << " n=" << c.n;
}

TEST_F (TextTest, MiddleTrimKeepsWhatFitsAndCutsTheMiddleOtherwise)
{
    const juce::String name = "Focusrite Scarlett 2i2 USB Audio Interface";
    const auto whole = text::stringBounds (font, name).getWidth();

    // The limit is inclusive: a name exactly as wide as the space stays whole.
    EXPECT_EQ (text::middleTrim (name, font, whole), name);
    // Nothing fits into one pixel, and the bare ellipsis comes back all the same. A caller can
    // therefore get a result wider than it asked for.
    EXPECT_EQ (text::middleTrim (name, font, 1.0f), text::ellipsis());
    // Empty text stays empty even at width 0 and does not turn into an ellipsis.
    EXPECT_EQ (text::middleTrim ("", font, 0.0f), "");

    // The last width is one pixel short of the whole name, the smallest shortage tried here.
    for (const float width : { 60.0f, 120.0f, 200.0f, whole - 1.0f })
    {
        const auto trimmed = text::middleTrim (name, font, width);
        EXPECT_LE (text::stringBounds (font, trimmed).getWidth(), width);
        EXPECT_TRUE (trimmed.contains (text::ellipsis()));
        EXPECT_TRUE (trimmed.startsWith ("Fo")) << trimmed;

        // The longest cut that fits, as a scan from the longest down finds it.
        juce::String expected = text::ellipsis();
        // The name has 42 characters, so the scan starts at n = 41, the largest real cut. If no n
        // fits, the bare ellipsis set above remains the expected result.
        for (int n = name.length() - 1; n >= 1; --n)
            if (text::stringBounds (font, text::keepEnds (name, n)).getWidth() <= width)
            {
                expected = text::keepEnds (name, n);
                break;
            }
        EXPECT_EQ (trimmed, expected) << width;
    }
}

TEST_F (TextTest, MiddleTrimOfAVeryLongNameStillFits)
{
    // Thirty numbered names joined by blanks make 10 x 8 + 20 x 9 = 260 characters, far more than
    // 150 pixels can hold.
    juce::String name;
    for (int i = 0; i < 30; ++i)
        name << "Device" << i << " ";
    const auto trimmed = text::middleTrim (name, font, 150.0f);
    EXPECT_LE (text::stringBounds (font, trimmed).getWidth(), 150.0f);
    // More than five characters rules out the bare ellipsis, which would also pass the width
    // check.
    EXPECT_GT (trimmed.length(), 5);
    EXPECT_TRUE (trimmed.startsWith ("Device0"));
}

TEST_F (TextTest, WrapLinesFillsLinesAndEndsTheLastWithAnEllipsis)
{
    // Limits are given as the measured width of the words meant to fill a line. The expected
    // breaks then follow from the font and also show that an exact fit is accepted.
    const auto width = [this] (const char* s) { return text::stringWidth (font, s); };

    // One line that fits.
    EXPECT_EQ (detail::wrapLines ("one two", font, width ("one two"), 3), juce::StringArray ("one two"));

    // Two lines.
    const auto twoLines = detail::wrapLines ("one two three four", font, width ("one two three"), 3);
    EXPECT_EQ (twoLines, juce::StringArray ("one two three", "four"));

    // Line feeds and runs of blanks only separate words.
    EXPECT_EQ (detail::wrapLines ("one\n\ntwo   three", font, width ("one two three"), 2), juce::StringArray ("one two three"));

    // Empty and all-blank texts give no lines.
    EXPECT_TRUE (detail::wrapLines ("", font, 100.0f, 2).isEmpty());
    EXPECT_TRUE (detail::wrapLines ("   \n ", font, 100.0f, 2).isEmpty());

    // maxLines 1 and a text that does not fit: one shortened line.
    const auto oneLine = detail::wrapLines ("alpha beta gamma delta", font, width ("alpha beta"), 1);
    // An assertion, not an expectation, because the next lines index into the result.
    ASSERT_EQ (oneLine.size(), 1);
    EXPECT_TRUE (oneLine[0].endsWith (text::ellipsis()));
    EXPECT_TRUE (oneLine[0].startsWith ("alpha"));
    EXPECT_LE (text::stringWidth (font, oneLine[0]), width ("alpha beta"));

    // maxLines 2 and three lines' worth: the second line carries the rest.
    const auto rest = detail::wrapLines ("alpha beta gamma delta epsilon zeta", font, width ("gamma delta"), 2);
    ASSERT_EQ (rest.size(), 2);
    // Only the last allowed line is shortened. The first breaks between words as usual and has no
    // ellipsis.
    EXPECT_EQ (rest[0], "alpha beta");
    EXPECT_TRUE (rest[1].startsWith ("gamma")) << rest[1];
    EXPECT_TRUE (rest[1].endsWith (text::ellipsis()));
    EXPECT_LE (text::stringWidth (font, rest[1]), width ("gamma delta"));

    // A single word wider than an earlier line overflows whole.
    const auto wide = detail::wrapLines ("extraordinarily ok", font, width ("ok"), 2);
    // A word too wide for the line is neither split nor shortened while another line is still
    // allowed, so the first line here is wider than the limit.
    EXPECT_EQ (wide, juce::StringArray ("extraordinarily", "ok"));
}

TEST_F (TextTest, RegisteredGlyphsMeasureAndDrawFromTheirOutlines)
{
    const auto withSharp = juce::String ("C") + juce::String::charToString (sharpSign);
    // Measured before the outline is registered. Taken later, it would equal the new width and the
    // comparison below would fail.
    const auto plainWidth = text::stringWidth (font, withSharp);
    EXPECT_FALSE (text::hasGlyphs (withSharp));

    // Without registration the font (which has no sharp sign) draws nothing
    // useful right of the C; afterwards the outline appears there.
    const auto cWidth = text::stringWidth (font, "C");
    const auto rightOfC = [&] (const juce::Image& image)
    {
        int n = 0;
        // The text starts at x = 10, so the count begins just past the C's advance and leaves out
        // the letter's own ink. Only pixels more than about half opaque count.
        for (int x = (int) std::ceil (10.0f + cWidth) + 1; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                n += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
        return n;
    };

    text::glyphPaths()[sharpSign] = sharpPath();
    ASSERT_TRUE (text::hasGlyphs (withSharp));
    const auto cap = text::capHeight (font);
    EXPECT_GT (cap, 10.0f);
    EXPECT_LT (cap, 20.0f);
    // The advance is the outline's width plus 0.08 cap heights on each side: 0.7 + 0.16 = 0.86. At
    // a cap height of 14 pixels that adds 12.04 to the C.
    EXPECT_NEAR (text::stringWidth (font, withSharp), cWidth + (0.7f + 0.16f) * cap, 0.01f);
    EXPECT_NE (text::stringWidth (font, withSharp), plainWidth);

    juce::Image image (juce::Image::ARGB, 80, 40, true);
    {
        // The inner block ends the graphics context before the pixels are read, so any drawing
        // still pending has reached the image.
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        text::drawLine (g, font, withSharp, 10.0f, 30.0f);
    }
    // The outline covers about 0.4 square cap heights, 0.26 for the uprights and 0.196 for the
    // bars less 0.056 where they cross. That is some 78 pixels at a cap height of 14, which leaves
    // room for thin edges that miss the alpha limit.
    EXPECT_GT (rightOfC (image), 40);
}

TEST_F (TextTest, SharpAndFlatAppearOnlyThroughTheRegistry)
{
    // The kit font has neither sign: without outlines the signs leave no
    // recognisable ink; with them each draws its own outline.
    juce::Path flat;
    flat.addRectangle (0.0f, -1.2f, 0.1f, 1.2f);
    flat.addEllipse (0.0f, -0.5f, 0.5f, 0.5f);

    for (const auto sign : { sharpSign, flatSign })
    {
        const auto s = juce::String::charToString (sign);
        // Each call paints into a fresh image, so the two counts are independent.
        const auto inkOf = [&]
        {
            juce::Image image (juce::Image::ARGB, 60, 40, true);
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            text::drawLine (g, font, s, 10.0f, 30.0f);
            int n = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 60; ++x)
                    n += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
            return n;
        };

        // Has to run before the sign is registered. The count need not be 0, which is why the
        // later check asks for a different number and not just a larger one.
        const auto before = inkOf();
        text::glyphPaths()[sign] = sign == sharpSign ? sharpPath() : flat;
        const auto after = inkOf();
        EXPECT_GT (after, 30) << (int) sign;
        EXPECT_NE (after, before) << (int) sign;
    }
}

TEST_F (TextTest, ForEachRunReportsRunsAndGlyphsInOrder)
{
    text::glyphPaths()[sharpSign] = sharpPath();
    const auto s = juce::String::charToString (sharpSign) + "ab" + juce::String::charToString (sharpSign)
                 + juce::String::charToString (sharpSign) + "c";
    juce::StringArray events;
    text::detail::forEachRun (
        s,
        [&] (const juce::String& run) { events.add (run); },
        [&] (const juce::Path&) { events.add ("#"); });
    // Neighbouring plain characters arrive as one run, while each registered sign is reported by
    // itself. The two signs in a row have no empty run between them.
    EXPECT_EQ (events.joinIntoString ("|"), "#|ab|#|#|c");
}

TEST_F (TextTest, RightJustifiedFittedTextWithAGlyphEndsAtTheRightEdge)
{
    text::glyphPaths()[sharpSign] = sharpPath();
    const auto s = juce::String ("F") + juce::String::charToString (sharpSign);

    juce::Image image (juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        text::drawFitted (g, font, s, { 20.0f, 0.0f, 150.0f, 40.0f }, juce::Justification::centredRight);
    }
    // paintedColumns overwrites this start value. Its column count is not needed here.
    int rightmost = 0;
    paintedColumns (image, rightmost);
    // The glyph's advance keeps 0.08 cap heights of space at each side.
    const auto expectedInk = 170.0f - 0.08f * text::capHeight (font);
    EXPECT_NEAR ((float) rightmost, expectedInk, 1.5f);
}

} // namespace
} // namespace norvek
