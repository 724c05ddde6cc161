// The embedded resources against the table the product is built on: names
// and their order, pixel sizes, LED frames, transparency, the SVG elements the
// drawing code looks up, the strings table and the palette. Sizes always come
// from the generated size symbols.

#include <BinaryData.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
struct Resource
{
    const char* name;        // resource name (BinaryData symbol)
    const char* data;
    int size;
    const char* file;        // original file name
    int width, height;       // pixel size for PNGs, 0 otherwise
};

// One symbol yields three fields: #sym spells the name and ##Size pastes the size symbol, so
// arrow_up_png gives "arrow_up_png", BinaryData::arrow_up_png and BinaryData::arrow_up_pngSize. A
// resource that is dropped or renamed stops the build here rather than failing a test.
#define VX_RES(sym, file, w, h) Resource { #sym, BinaryData::sym, BinaryData::sym##Size, file, w, h }

// In list order.
const std::array<Resource, 44>& table()
{
    // Row order counts, because the first test compares by index. Pixel sizes are those of the
    // decoded image and can differ from the numbers in a file name: Led_n10_100x77px.png is
    // expected at 100 by 300, four frames of 75 rows. The height of an LED strip is for all four
    // frames together. A new resource needs a row here, the array size in both places, and the 44
    // in the first test.
    static const std::array<Resource, 44> resources { {
        VX_RES (arrow_down_png, "arrow_down.png", 50, 37),
        VX_RES (arrow_led_off_png, "arrow_led_off.png", 424, 448),
        VX_RES (arrow_led_on_png, "arrow_led_on.png", 424, 448),
        VX_RES (arrow_up_png, "arrow_up.png", 50, 37),
        VX_RES (cents_digit_svg, "cents_digit.svg", 0, 0),
        VX_RES (face_bg_png, "face_bg.png", 4860, 1498),
        VX_RES (Inter_Light_ttf, "Inter_Light.ttf", 0, 0),
        VX_RES (gear_normal_png, "gear_normal.png", 211, 206),
        VX_RES (gear_pressed_png, "gear_pressed.png", 191, 190),
        VX_RES (Led_0_104x56px_png, "Led_0_104x56px.png", 104, 224),
        VX_RES (Led_10_100x77px_png, "Led_10_100x77px.png", 99, 308),
        VX_RES (Led_1_105x58px_png, "Led_1_105x58px.png", 105, 232),
        VX_RES (Led_2_104x59px_png, "Led_2_104x59px.png", 104, 236),
        VX_RES (Led_3_105x61px_png, "Led_3_105x61px.png", 105, 244),
        VX_RES (Led_4_105x63px_png, "Led_4_105x63px.png", 105, 252),
        VX_RES (Led_5_108x65px_png, "Led_5_108x65px.png", 108, 260),
        VX_RES (Led_6_108x66px_png, "Led_6_108x66px.png", 108, 264),
        VX_RES (Led_7_105x68px_png, "Led_7_105x68px.png", 105, 272),
        VX_RES (Led_8_109x71px_png, "Led_8_109x71px.png", 109, 284),
        VX_RES (Led_9_109x72px_png, "Led_9_109x72px.png", 109, 288),
        VX_RES (Led_n10_100x77px_png, "Led_n10_100x77px.png", 100, 300),
        VX_RES (Led_n1_105x58px_png, "Led_n1_105x58px.png", 105, 232),
        VX_RES (Led_n2_105x59px_png, "Led_n2_105x59px.png", 105, 236),
        VX_RES (Led_n3_104x61px_png, "Led_n3_104x61px.png", 104, 244),
        VX_RES (Led_n4_108x63px_png, "Led_n4_108x63px.png", 108, 252),
        VX_RES (Led_n5_108x65px_png, "Led_n5_108x65px.png", 108, 260),
        VX_RES (Led_n6_108x66px_png, "Led_n6_108x66px.png", 108, 264),
        VX_RES (Led_n7_110x68px_png, "Led_n7_110x68px.png", 110, 272),
        VX_RES (Led_n8_110x71px_png, "Led_n8_110x71px.png", 110, 284),
        VX_RES (Led_n9_107x72px_png, "Led_n9_107x72px.png", 107, 288),
        VX_RES (mute_normal_png, "mute_normal.png", 488, 178),
        VX_RES (mute_pressed_png, "mute_pressed.png", 441, 151),
        VX_RES (note_accidentals_text_svg, "note_accidentals_text.svg", 0, 0),
        VX_RES (note_flat_svg, "note_flat.svg", 0, 0),
        VX_RES (note_glyph_svg, "note_glyph.svg", 0, 0),
        VX_RES (note_screen_frame_png, "note_screen_frame.png", 480, 580),
        VX_RES (note_sharp_svg, "note_sharp.svg", 0, 0),
        VX_RES (slider_knob_png, "slider_knob.png", 142, 142),
        VX_RES (source_normal_png, "source_normal.png", 211, 206),
        VX_RES (source_pressed_png, "source_pressed.png", 191, 190),
        VX_RES (strobe_normal_png, "strobe_normal.png", 488, 178),
        VX_RES (strobe_pressed_png, "strobe_pressed.png", 441, 151),
        VX_RES (strings_csv, "strings.csv", 0, 0),
        VX_RES (palette_json, "palette.json", 0, 0),
    } };
    return resources;
}

#undef VX_RES

bool isPng (const Resource& r) { return juce::String (r.file).endsWith (".png"); }
// The match is case-sensitive and at the start of the name, so arrow_led_on.png is not taken for a
// strip.
bool isLed (const Resource& r) { return juce::String (r.file).startsWith ("Led_"); }

juce::Image decode (const Resource& r) { return juce::ImageFileFormat::loadFrom (r.data, (size_t) r.size); }

// The length is passed explicitly, so reading stops at the end of the resource without leaning on
// a terminating zero.
juce::String text (const char* data, int size) { return juce::String::fromUTF8 (data, size); }

// Mean of alpha-weighted luminance over one frame of a strip.
double frameLight (const juce::Image& strip, int frame)
{
    // Frames are stacked top to bottom. A strip 224 high has frames of 56 rows, and frame 2 covers
    // rows 112 to 167. The division drops a remainder, so the height must be a multiple of four.
    const int fh = strip.getHeight() / 4;
    double sum = 0.0;
    for (int y = frame * fh; y < (frame + 1) * fh; ++y)
        for (int x = 0; x < strip.getWidth(); ++x)
        {
            const auto c = strip.getPixelAt (x, y);
            sum += c.getFloatAlpha() * c.getPerceivedBrightness();
        }
    // Clear pixels add nothing to the sum but stay in the divisor, so the result runs from 0 to 1
    // and strips of different sizes compare on one scale: a frame with a quarter of its pixels
    // opaque white and the rest clear gives 0.25.
    return sum / (double) (strip.getWidth() * fh);
}
} // namespace

TEST (Resources, NamesFilesAndOrderFollowTheTable)
{
    ASSERT_EQ (BinaryData::namedResourceListSize, 44);
    for (int i = 0; i < 44; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_STREQ (BinaryData::namedResourceList[i], table()[(size_t) i].name);
        EXPECT_STREQ (BinaryData::originalFilenames[i], table()[(size_t) i].file);
    }
}

TEST (Resources, NameLookupFindsEachResourceByItsOwnSymbolAndSize)
{
    for (const auto& r : table())
    {
        SCOPED_TRACE (r.name);
        int size = -1;
        // Compares addresses, not contents: the lookup must hand back the embedded array itself.
        EXPECT_EQ (BinaryData::getNamedResource (r.name, size), r.data);
        EXPECT_EQ (size, r.size);
        EXPECT_GT (r.size, 0);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (r.name), r.file);
    }

    // File names, empty, missing and wrongly cased names find nothing.
    for (const char* name : { "face_bg.png", "", "FACE_BG_PNG", "inter_light_ttf" })
    {
        SCOPED_TRACE (name);
        int size = -1;
        // A failed lookup must also overwrite the size with zero, so that a caller can't pair a
        // null pointer with a stale length.
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }
    int size = -1;
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (Resources, EveryImageHasItsPixelSizeAndOnlyTheFaceIsOpaque)
{
    for (const auto& r : table())
    {
        if (! isPng (r))
            continue;
        SCOPED_TRACE (r.file);
        const auto image = decode (r);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), r.width);
        EXPECT_EQ (image.getHeight(), r.height);

        const bool face = juce::String (r.file) == "face_bg.png";
        EXPECT_EQ (image.hasAlphaChannel(), ! face);
        if (face)
            continue;

        // Art that sits on the face lets it show through round its shape.
        const int w = image.getWidth(), h = image.getHeight();
        // Clear means an alpha of exactly 0 and solid means 201 or more; soft edges in between
        // count towards neither.
        int clear = 0, solid = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto a = image.getPixelAt (x, y).getAlpha();
                clear += a == 0 ? 1 : 0;
                solid += a > 200 ? 1 : 0;
            }
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (w - 1, h - 1).getAlpha(), 0);
        EXPECT_GT (clear, 0);
        // More than a twentieth of the pixels must be solid. For the 142 by 142 slider knob the
        // limit is 20164 / 20 = 1008, so 1009 solid pixels are the least that pass.
        EXPECT_GT (solid, w * h / 20) << "hardly anything drawn";
    }
}

TEST (Resources, LedStripsHoldFourEqualFramesGettingBrighter)
{
    // Counted so that a change to the file names can't empty the loop and let the test pass with
    // nothing checked.
    int strips = 0;
    for (const auto& r : table())
    {
        if (! isLed (r))
            continue;
        SCOPED_TRACE (r.file);
        ++strips;
        const auto image = decode (r);
        ASSERT_EQ (image.getHeight() % 4, 0);

        // Below any possible light, so that the first frame passes even when it is fully dark.
        double previous = -1.0;
        for (int frame = 0; frame < 4; ++frame)
        {
            const double light = frameLight (image, frame);
            // The margin of 0.005 demands a real step, not rounding noise: after a frame at 0.020
            // the next must exceed 0.025.
            EXPECT_GT (light, previous + 0.005) << "frame " << frame;
            previous = light;
        }
        // Frame edges stay clear, so neighbouring frames never bleed into
        // each other when the meter scales one of them.
        const int fh = image.getHeight() / 4;
        for (int frame = 0; frame < 4; ++frame)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                EXPECT_EQ (image.getPixelAt (x, frame * fh).getAlpha(), 0);
                EXPECT_EQ (image.getPixelAt (x, frame * fh + fh - 1).getAlpha(), 0);
            }
    }
    EXPECT_EQ (strips, 21);
}

namespace
{
// Every path element with its id, the id of its parent and its fill.
struct SvgPath
{
    juce::String id, parent, fill;
    juce::Path path;
};

// Walks the tree depth first and adds a path before going into its children, so the result is in
// document order, which the tests index by. The root itself is not examined, only what lies under
// it. Only the "d" data gives the shape: a transform on a path or group is not applied, and the
// coordinates stay as written.
std::vector<SvgPath> svgPaths (const juce::XmlElement& root)
{
    std::vector<SvgPath> result;
    std::function<void (const juce::XmlElement&)> walk = [&] (const juce::XmlElement& e)
    {
        for (auto* child : e.getChildIterator())
        {
            if (child->hasTagName ("path"))
                result.push_back ({ child->getStringAttribute ("id"), e.getStringAttribute ("id"),
                                    child->getStringAttribute ("fill"),
                                    juce::Drawable::parseSVGPath (child->getStringAttribute ("d")) });
            walk (*child);
        }
    };
    walk (root);
    return result;
}

// What one SVG must hold. Width and height stay text because they are compared with the attributes
// as written, so "66" and "66.0" would differ.
struct SvgCase
{
    const char* data;
    int size;
    const char* width;
    const char* height;
    std::vector<juce::String> ids;   // in document order
    const char* parent;              // group id, or "" for paths directly in the root
    const char* fill;
};
} // namespace

TEST (Resources, SvgArtHasTheElementsTheDrawingCodeReads)
{
    // Builds the ids from "seg a" up to the last letter, then adds extra unless it is an empty
    // string. letters ('n', "") gives 14 ids and letters ('g', "seg v") gives 8, the last being
    // "seg v". extra must not be null, as its first character is read.
    auto letters = [] (char last, const char* extra)
    {
        std::vector<juce::String> ids;
        for (char c = 'a'; c <= last; ++c)
            ids.push_back ("seg " + juce::String::charToString (c));
        if (*extra != 0)
            ids.push_back (extra);
        return ids;
    };

    const std::vector<SvgCase> cases {
        { BinaryData::note_glyph_svg, BinaryData::note_glyph_svgSize, "148", "216", letters ('n', ""), "Glyph", "#E11419" },
        { BinaryData::cents_digit_svg, BinaryData::cents_digit_svgSize, "48.62", "68", letters ('g', "seg v"), "", "#B8161B" },
        { BinaryData::note_sharp_svg, BinaryData::note_sharp_svgSize, "66", "62", { "sharp" }, "#", "#E11419" },
        { BinaryData::note_flat_svg, BinaryData::note_flat_svgSize, "66", "62", { "flat" }, "b", "#E11419" },
        { BinaryData::note_accidentals_text_svg, BinaryData::note_accidentals_text_svgSize, "66", "62", { "sharp", "flat" }, "", "#DEDBCF" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ids.front());
        auto xml = juce::parseXML (text (c.data, c.size));
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("svg"));
        EXPECT_EQ (xml->getStringAttribute ("width"), c.width);
        EXPECT_EQ (xml->getStringAttribute ("height"), c.height);

        const auto paths = svgPaths (*xml);
        ASSERT_EQ (paths.size(), c.ids.size());
        // The box starts at 0, 0 and takes its size from the same text, "48.62" becoming 48.62.
        // Paths are measured by their bounds; touching an edge still counts as inside.
        const juce::Rectangle<float> box (0.0f, 0.0f, (float) juce::String (c.width).getDoubleValue(),
                                          (float) juce::String (c.height).getDoubleValue());
        for (size_t i = 0; i < paths.size(); ++i)
        {
            SCOPED_TRACE (paths[i].id);
            EXPECT_EQ (paths[i].id, c.ids[i]);
            EXPECT_EQ (paths[i].parent, c.parent);
            EXPECT_EQ (paths[i].fill, c.fill);
            EXPECT_FALSE (paths[i].path.isEmpty());
            EXPECT_TRUE (box.contains (paths[i].path.getBounds())) << "outside the art box";
        }
    }
}

TEST (Resources, GlyphSegmentsAreDistinctShapes)
{
    // Segments that coincide would light the wrong shape for some letter.
    auto xml = juce::parseXML (text (BinaryData::note_glyph_svg, BinaryData::note_glyph_svgSize));
    ASSERT_NE (xml, nullptr);
    const auto paths = svgPaths (*xml);
    for (size_t i = 0; i < paths.size(); ++i)
        for (size_t j = i + 1; j < paths.size(); ++j)
        {
            const auto overlap = paths[i].path.getBounds().getIntersection (paths[j].path.getBounds());
            // One shape may cover the centre of the other's bounds; only when both do so are they
            // taken as coinciding.
            EXPECT_FALSE (paths[i].path.contains (paths[j].path.getBounds().getCentre())
                          && paths[j].path.contains (paths[i].path.getBounds().getCentre()))
                << paths[i].id << " / " << paths[j].id;
            // The limit is half the area of the first shape's bounds, so a shape with bounds of 20
            // by 10 must share less than 100 with each later one.
            EXPECT_LT (overlap.getWidth() * overlap.getHeight(),
                       0.5f * paths[i].path.getBounds().getWidth() * paths[i].path.getBounds().getHeight())
                << paths[i].id << " / " << paths[j].id;
        }
}

TEST (Resources, StringsTableHasItsThirteenRowsInOrder)
{
    const auto csv = text (BinaryData::strings_csv, BinaryData::strings_csvSize);
    EXPECT_TRUE (csv.endsWith ("\n"));
    EXPECT_FALSE (csv.containsChar ('\r'));
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (BinaryData::strings_csv, BinaryData::strings_csvSize));

    // Without trimEnd the closing newline could add an empty line to the count.
    auto lines = juce::StringArray::fromLines (csv.trimEnd());
    ASSERT_EQ (lines.size(), 14);
    EXPECT_EQ (lines[0], "id,tooltip,accessibility,note");

    const char* ids[] = { "reference", "response", "mute", "strobe", "cog", "settings.rememberSettings", "settings.blink",
                          "settings.noteDisplay", "settings.muteOnOpen", "settings.windowSize", "settings.makeDefault",
                          "settings.resetDefaults", "settings.audio" };
    for (int i = 0; i < 13; ++i)
    {
        const auto& line = lines[i + 1];
        SCOPED_TRACE (line);
        EXPECT_TRUE (line.startsWith (juce::String (ids[i]) + ","));
        // Tooltip, then empty accessibility and note columns; a tooltip
        // with a comma is quoted.
        EXPECT_TRUE (line.endsWith (",,"));
        // Cuts the id and its comma off the front and the two closing commas off the end:
        // "mute,Silence the output,," would leave "Silence the output". The ids hold no comma, so
        // the first one marks the end of the id.
        const auto tooltip = line.fromFirstOccurrenceOf (",", false, false).dropLastCharacters (2);
        EXPECT_FALSE (tooltip.isEmpty());
        if (tooltip.containsChar (','))
            EXPECT_TRUE (tooltip.startsWithChar ('"') && tooltip.endsWithChar ('"'));
        else
            EXPECT_FALSE (tooltip.containsChar ('"'));
    }
    EXPECT_TRUE (csv.contains (juce::CharPointer_UTF8 ("(D\xe2\x99\xaf) or flats (E\xe2\x99\xad)")));
}

TEST (Resources, PaletteHoldsTheSixProductColoursOnOneLine)
{
    const auto json = text (BinaryData::palette_json, BinaryData::palette_jsonSize);
    EXPECT_TRUE (json.endsWith ("\n"));
    EXPECT_EQ (json.indexOfChar ('\n'), json.length() - 1);

    const auto parsed = juce::JSON::parse (json);
    auto* object = parsed.getDynamicObject();
    // Null when the text fails to parse or its top level is not an object.
    ASSERT_NE (object, nullptr);
    const auto& props = object->getProperties();
    const std::pair<const char*, const char*> expected[] = { { "menu", "#1f2124" }, { "text", "#dedbcf" }, { "border", "#3c4046" },
                                                             { "accent", "#dde1e6" }, { "hover", "#35373b" }, { "link", "#5ea8ee" } };
    ASSERT_EQ (props.size(), 6);
    // Properties keep the order in which they were read, so this checks order too. Values compare
    // as text: "#1F2124" would not match "#1f2124".
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (props.getName (i).toString(), expected[i].first);
        EXPECT_EQ (props.getValueAt (i).toString(), expected[i].second);
    }
}

TEST (Resources, ReadoutTypefaceIsInterLight)
{
    ASSERT_GT (BinaryData::Inter_Light_ttfSize, 4);
    // OpenType with CFF outlines ("OTTO") or TrueType outlines (0x00010000).
    const auto* magic = reinterpret_cast<const unsigned char*> (BinaryData::Inter_Light_ttf);
    EXPECT_TRUE (std::memcmp (magic, "OTTO", 4) == 0 || (magic[0] == 0 && magic[1] == 1 && magic[2] == 0 && magic[3] == 0));

    // Loads the font from memory, so the test does not need Inter to be installed on the machine.
    auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::Inter_Light_ttf, (size_t) BinaryData::Inter_Light_ttfSize);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Inter");
    EXPECT_EQ (typeface->getStyle(), "Light");
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font (typeface).withHeight (40.0f), "440 Hz", 0.0f, 40.0f);
    juce::Path digit;
    // The path collects the outlines of the whole line, so it shows that the font yields shapes,
    // not that each character has a glyph of its own.
    glyphs.createPath (digit);
    EXPECT_FALSE (digit.isEmpty());
}
