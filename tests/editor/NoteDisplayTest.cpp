/*
 * Checks how a note number becomes a name, lit letter segments, a spoken description and drawn
 * sharp and flat signs. setReading takes the number and its validity and fills in name, octave and
 * description, with the flats flag choosing the spelling. The shapes come from SVG text, which
 * forEachSvgPath walks and svgPath searches by id. registerTextGlyphs puts the two signs into a
 * registry that the text functions consult when they measure and draw, so it has to run before
 * either. That registry outlives a test, so the fixture for it empties it again.
 */
#include "Fonts.h"
#include "NoteDisplay.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace norvek::tuner
{
namespace
{

class NoteDisplayTest : public ::testing::Test
{
protected:
    // Keeps JUCE's message system running for as long as the fixture lives, which covers the
    // components, fonts and images made in the test body.
    juce::ScopedJuceInitialiser_GUI juce;
};

int segmentMask (const char* letters)
{
    // Bit 0 is segment a, bit 1 is b and so on: "adef" gives 1 + 8 + 16 + 32 = 57. Letters must be
    // lower case, as anything before 'a' would shift by a negative count.
    auto mask = 0;
    for (auto* s = letters; *s != 0; ++s)
        mask |= 1 << (*s - 'a');
    return mask;
}

TEST (NoteNames, SharpsAndFlatsByPitchClass)
{
    const char* const sharps[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const char* const flats[] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };

    for (int octave = 0; octave < 11; ++octave)
        for (int pc = 0; pc < 12; ++pc)
        {
            // The note numbers run from 0 to 131, a little past the MIDI top of 127, and the
            // octave must not change the name.
            EXPECT_EQ (noteName (octave * 12 + pc, false), sharps[pc]);
            EXPECT_EQ (noteName (octave * 12 + pc, true), flats[pc]);
        }

    // Below zero the pitch class still counts upward from C.
    EXPECT_EQ (noteName (-1, false), "B");
    // A plain remainder of -11 by 12 is -11 in C++, so it has to be brought up by 12 to reach
    // pitch class 1.
    EXPECT_EQ (noteName (-11, true), "Db");
}

TEST (NoteNames, ThePitchOfCSharp4IsNamedBothWays)
{
    // 277.18 Hz against A4 = 440 Hz.
    const auto note = (int) std::lround (69.0 + 12.0 * std::log2 (277.18 / 440.0));
    // The frequency ratio is 8 semitones below A4, and 69 - 8 = 61.
    EXPECT_EQ (note, 61);
    EXPECT_EQ (noteName (note, false), "C#");
    EXPECT_EQ (noteName (note, true), "Db");
}

TEST (NoteNames, LettersLightTheirSegments)
{
    // The letter alone decides the segments, so "C" and "C#" light the same ones. Lower case,
    // letters past G, a bare sign and an empty name light nothing.
    const std::pair<const char*, const char*> cases[] = { { "A", "abcefgn" }, { "Ab", "abcefgn" }, { "B", "abcdiln" },
                                                          { "C", "adef" },    { "C#", "adef" },    { "D", "abcdil" },
                                                          { "E", "adefg" },   { "F", "aefg" },     { "G", "acdefn" },
                                                          { "", "" },         { "H", "" },         { "a", "" },
                                                          { "#", "" } };

    for (const auto& [name, segments] : cases)
        EXPECT_EQ (NoteDisplay::litSegments (name), segmentMask (segments)) << "\"" << name << "\"";
}

TEST_F (NoteDisplayTest, DescribesTheNoteWithItsOctave)
{
    struct Case
    {
        int note;
        bool valid;
        const char* name;
        int octave;
        const char* description;
    };

    // The octave is the note divided by 12, less 1, so that 61 gives 5 - 1 = 4 and 11 gives -1.
    // -100 stands for no reading. A negative note marked valid still shows no name, although
    // noteName itself would return "B" for -1.
    const Case cases[] = {
        { 61, true, "C#", 4, "C# 4" },  { 21, true, "A", 0, "A 0" },      { 11, true, "B", -1, "B -1" },
        { 69, true, "A", 4, "A 4" },    { 0, true, "C", -1, "C -1" },     { 127, true, "G", 9, "G 9" },
        { 61, false, "", -100, "No note" }, { -1, true, "", -1, "No note" },
    };

    for (const auto& c : cases)
    {
        NoteDisplay display;
        display.setReading (c.note, c.valid);
        EXPECT_EQ (display.name, c.name) << c.note;
        EXPECT_EQ (display.octave, c.octave) << c.note;
        EXPECT_EQ (display.getDescription(), c.description) << c.note;
        EXPECT_EQ (display.note, c.note);
        EXPECT_EQ (display.valid, c.valid);
    }
}

TEST_F (NoteDisplayTest, StartsEmptyAndTakesNoClicks)
{
    NoteDisplay display;
    EXPECT_EQ (display.getTitle(), "Detected note");
    EXPECT_EQ (display.getDescription(), "No note");
    EXPECT_EQ (display.octave, -100);
    EXPECT_EQ (display.note, -1);

    // Both start as true, so the test fails if the call leaves them untouched.
    bool self = true, children = true;
    display.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

// How the editor switches naming while C# is shown.
TEST_F (NoteDisplayTest, RenamesWithFlatsWhenTheNameIsCleared)
{
    NoteDisplay display;
    display.setReading (61, true);
    ASSERT_EQ (display.name, "C#");

    display.flats = true;
    display.name = {};
    // The same reading is sent again from the stored fields, since name and description are filled
    // in by setReading.
    display.setReading (display.note, display.valid);
    EXPECT_EQ (display.name, "Db");
    EXPECT_EQ (display.getDescription(), "Db 4");
}

TEST_F (NoteDisplayTest, ArtPathsAreFoundByTheirIds)
{
    const auto& segments = NoteDisplay::segmentPaths();
    const juce::Rectangle<float> letterBox { 0.0f, 0.0f, 148.0f, 216.0f };
    // The index is the segment's letter counted from a, the same order as the bits of litSegments,
    // so a path in the wrong slot would light the wrong bar.
    for (size_t i = 0; i < segments.size(); ++i)
    {
        EXPECT_FALSE (segments[i].isEmpty()) << "segment " << (char) ('a' + i);
        EXPECT_TRUE (letterBox.contains (segments[i].getBounds())) << "segment " << (char) ('a' + i);
    }

    // Segment a is the top bar, d the bottom one.
    EXPECT_LT (segments[0].getBounds().getBottom(), 30.0f);
    EXPECT_GT (segments[3].getBounds().getY(), 180.0f);

    const juce::Rectangle<float> signBox { 0.0f, 0.0f, 66.0f, 62.0f };
    EXPECT_FALSE (NoteDisplay::sharpPath().isEmpty());
    EXPECT_FALSE (NoteDisplay::flatPath().isEmpty());
    EXPECT_TRUE (signBox.contains (NoteDisplay::sharpPath().getBounds()));
    EXPECT_TRUE (signBox.contains (NoteDisplay::flatPath().getBounds()));
}

TEST_F (NoteDisplayTest, SvgPathsComeInDocumentOrderParentsFirst)
{
    // Each path has its own width from 1 to 4, which tells the two with the same id apart. One
    // path is nested in another, a rect carries an id, and the last path has none.
    const char svg[] = R"(<svg><g id="outer"><path id="one" d="M0 0 L1 0 L1 1 Z">)"
                       R"(<path id="inner" d="M0 0 L2 0 L2 2 Z"/></path></g>)"
                       R"(<rect id="box"/><path id="one" d="M0 0 L3 0 L3 3 Z"/><path d="M0 0 L4 0 L4 4 Z"/></svg>)";
    // strlen leaves out the closing zero, which sizeof would count as part of the text.
    const auto size = (int) std::strlen (svg);

    std::vector<std::pair<juce::String, float>> seen;
    NoteDisplay::forEachSvgPath (svg, size, [&] (const juce::String& id, const juce::Path& path)
    {
        seen.emplace_back (id, path.getBounds().getWidth());
    });

    // A parent comes before its child and the child before the parent's next sibling. The rect is
    // skipped and a missing id arrives as an empty string.
    const std::vector<std::pair<juce::String, float>> expected { { "one", 1.0f }, { "inner", 2.0f },
                                                                 { "one", 3.0f }, { "", 4.0f } };
    EXPECT_EQ (seen, expected);

    // The last of duplicate ids wins; an unknown id gives an empty path.
    EXPECT_EQ (NoteDisplay::svgPath (svg, size, "one").getBounds().getWidth(), 3.0f);
    // The id exists but belongs to a rect, and only path elements are searched.
    EXPECT_TRUE (NoteDisplay::svgPath (svg, size, "box").isEmpty());
    EXPECT_TRUE (NoteDisplay::svgPath (svg, size, "missing").isEmpty());
}

TEST_F (NoteDisplayTest, TextThatIsNotXmlYieldsNothing)
{
    int calls = 0;
    auto count = [&] (const juce::String&, const juce::Path&) { ++calls; };

    // The path's own attributes are complete, but the tag never closes. The text is parsed as a
    // whole first, so no callback runs for the readable part.
    const char broken[] = "<svg><path id=\"a\" d=\"M0 0 L1 1\"";
    NoteDisplay::forEachSvgPath (broken, (int) std::strlen (broken), count);
    NoteDisplay::forEachSvgPath ("", 0, count);
    // The size claims 10 bytes, so the null pointer has to be caught on its own.
    NoteDisplay::forEachSvgPath (nullptr, 10, count);
    EXPECT_EQ (calls, 0);
    EXPECT_TRUE (NoteDisplay::svgPath (broken, (int) std::strlen (broken), "a").isEmpty());
}

class TextGlyphs : public NoteDisplayTest
{
protected:
    // This runs before the base class's members are destroyed, so the paths go while JUCE is still
    // up, and the next test starts with an empty registry.
    ~TextGlyphs() override { text::glyphPaths().clear(); }
};

TEST_F (TextGlyphs, SharpAndFlatStandOnTheBaseline)
{
    NoteDisplay::registerTextGlyphs();
    NoteDisplay::registerTextGlyphs(); // replaces, never adds

    auto& registry = text::glyphPaths();
    EXPECT_EQ (registry.size(), 2u);
    // The counts are asserted first because the index operator below would insert an empty path
    // for a missing sign.
    ASSERT_EQ (registry.count (0x266F), 1u);
    ASSERT_EQ (registry.count (0x266D), 1u);

    const auto sharp = registry[0x266F].getBounds();
    // y grows downward from the baseline at 0, so negative values are above it. The sharp dips
    // 0.09 below the line, while the flat rests on it.
    EXPECT_NEAR (sharp.getY(), -1.0f, 1.0e-4f);
    EXPECT_NEAR (sharp.getBottom(), 0.09f, 1.0e-4f);
    EXPECT_NEAR (sharp.getX(), 0.0f, 1.0e-4f);

    const auto flat = registry[0x266D].getBounds();
    EXPECT_NEAR (flat.getY(), -1.27f, 1.0e-4f);
    EXPECT_NEAR (flat.getBottom(), 0.0f, 1.0e-4f);
    EXPECT_NEAR (flat.getX(), 0.0f, 1.0e-4f);
}

TEST_F (TextGlyphs, KitTextDrawsTheSigns)
{
    const auto font = juce::Font (fonts::sans()).withHeight (40.0f);
    const auto sharpText = juce::String ("D") + juce::String::charToString (0x266F);
    const auto flatText = juce::String ("E") + juce::String::charToString (0x266D);

    // Measured before the signs are registered; after that the old width could no longer be had in
    // this test.
    const auto plainSharp = text::stringWidth (font, sharpText);
    NoteDisplay::registerTextGlyphs();
    EXPECT_GT (text::stringWidth (font, sharpText), plainSharp);

    // The image starts transparent and its pixels lie in ordinary memory, so what is read back
    // below is what was drawn.
    juce::Image image (juce::Image::ARGB, 200, 60, true, juce::SoftwareImageType());
    {
        // The inner block ends the drawing context before the pixels are read, so pending drawing
        // has reached the image.
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        text::drawLine (g, font, flatText, 0.0f, 45.0f);
    }

    // Ink right of the "E": the flat sign.
    const auto eWidth = text::stringWidth (font, "E");
    // Counting starts a pixel past the E's width, and half-transparent edge pixels are left out,
    // so a stray smoothed edge cannot pass for the sign.
    int ink = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = (int) eWidth + 1; x < image.getWidth(); ++x)
            ink += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    EXPECT_GT (ink, 40);
}

} // namespace
} // namespace norvek::tuner
