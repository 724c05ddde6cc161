/*
 * Composes still pictures of the finished face from already generated part files and writes them
 * as PNGs. For each of a few fixed states, compose() paints one full-size canvas from back to
 * front: background, note display, LED meter, in-tune arrow, cents readout, reference value, knob
 * and keys. Bitmaps come from load() and segment shapes from svgPath(), both read from the
 * resource directory, so the parts must exist there before writePreviews() is called.
 * writePreviews() then cuts details and scaled copies out of that same canvas, so each state is
 * rendered only once.
 */
#include "Preview.h"

#include "ArtTools.h"
#include "ArtGeometry.h"

#include <cmath>
#include <cstdio>

namespace vxart
{
namespace
{
// One tuner reading to be drawn. The note must be empty or start with a capital A to G, since that
// letter indexes a table; a second character lights the accidental sign, whose shape is chosen by
// flats and not by the text.
struct State
{
    juce::String name;
    juce::String note;      // "A", "C#", ...
    float cents;
    bool muteOn;
    bool flats;
};

// A file that cannot be read is reported on stderr and comes back as an invalid image, so the
// composition carries on and the return value of writePreviews() is not affected.
juce::Image load (const juce::File& dir, const juce::String& file)
{
    auto image = juce::ImageFileFormat::loadFrom (dir.getChildFile (file));
    if (! image.isValid())
        std::fprintf (stderr, "vx-artgen: cannot read %s\n", file.toRawUTF8());
    return image;
}

// Searches the whole element tree for a path with this id. The result is an empty path if the file
// does not parse or the id is absent, and the last match wins if an id occurs twice.
juce::Path svgPath (const juce::File& file, const juce::String& id)
{
    juce::Path result;
    if (auto xml = juce::parseXML (file))
    {
        // A std::function rather than auto, because the lambda has to call itself by name for
        // nested groups.
        std::function<void (const juce::XmlElement&)> walk = [&] (const juce::XmlElement& e)
        {
            if (e.hasTagName ("path") && e.getStringAttribute ("id") == id)
                result = juce::Drawable::parseSVGPath (e.getStringAttribute ("d"));
            for (auto* child : e.getChildIterator())
                walk (*child);
        };
        walk (*xml);
    }
    return result;
}

void drawFrame (juce::Graphics& g, const juce::Image& strip, int frame, juce::Rectangle<float> r, float opacity)
{
    // A strip holds four equal frames, so frame must stay within 0 to 3.
    const int fh = strip.getHeight() / 4;
    g.setOpacity (opacity);
    g.drawImage (strip.getClippedImage ({ 0, frame * fh, strip.getWidth(), fh }), r, juce::RectanglePlacement::stretchToFit);
    // Images are drawn with the context's current opacity, so it has to return to 1 or the next
    // image would come out faded.
    g.setOpacity (1.0f);
}

// Shows a fractional brightness by cross-fading neighbouring frames. A level of 1.75 draws frame 1
// opaque and then frame 2 over it at 0.75 opacity.
void drawLevel (juce::Graphics& g, const juce::Image& strip, float level, juce::Rectangle<float> r)
{
    if (level <= 0.0f)
    {
        drawFrame (g, strip, 0, r, 1.0f);
        return;
    }
    const float v = std::min (level, 3.0f);
    const int f = (int) std::floor (v);
    drawFrame (g, strip, f, r, 1.0f);
    // At the cap of 3 the frame index is 3 and there is no frame above it to blend in.
    if (f <= 2 && v - (float) f > 0.0f)
        drawFrame (g, strip, f + 1, r, v - (float) f);
}

juce::Image compose (const juce::File& dir, const State& s)
{
    juce::Image canvas (juce::Image::RGB, faceWidth + 100, faceHeight + 100, true, juce::SoftwareImageType());
    juce::Graphics g (canvas);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.fillAll (juce::Colours::black);
    // Leaves a 50 pixel black margin around the face. From here on, drawing uses face coordinates,
    // while the returned image still counts from the canvas corner.
    g.setOrigin (50, 50);
    g.drawImageAt (load (dir, "face_bg.png"), 0, 0);

    // Note display.
    const auto noteFrame = load (dir, "note_screen_frame.png");
    g.drawImage (noteFrame, noteFrameRect, juce::RectanglePlacement::stretchToFit);
    const juce::Colour red (0xffe11419);
    g.setColour (juce::Colour (0xff0e0606));
    g.fillRoundedRectangle (noteScreenRect, 11.865234f);
    // Lit segments for the notes A to G, in that order; each character names one of the segments a
    // to n.
    static const char* const letters[] = { "abcefgn", "abcdiln", "adef", "abcdil", "adefg", "aefg", "acdefn" };
    const juce::String lit = s.note.isEmpty() ? juce::String() : juce::String (letters[s.note[0] - 'A']);
    juce::Path litPath, unlitPath;
    const auto glyphT = juce::AffineTransform::scale (1.1865234f).translated (2342.1973f, 230.85547f);
    for (int i = 0; i < 14; ++i)
    {
        const auto letter = juce::String::charToString ((juce::juce_wchar) ('a' + i));
        // Each segment goes into either the lit or the unlit path, so the unlit ones can be
        // painted as a faint ghost of the whole display.
        auto p = svgPath (dir.getChildFile ("note_glyph.svg"), "seg " + letter);
        (lit.contains (letter) ? litPath : unlitPath).addPath (p, glyphT);
    }
    g.setColour (red.withAlpha (0.12f));
    g.fillPath (unlitPath);
    g.setColour (red);
    g.fillPath (litPath);
    // The sign is loaded even for a natural note, because its dark shape stays visible on the
    // face.
    auto sign = s.flats ? svgPath (dir.getChildFile ("note_flat.svg"), "flat") : svgPath (dir.getChildFile ("note_sharp.svg"), "sharp");
    sign.applyTransform (juce::AffineTransform::scale (1.1865234f).translated (2605.6055f, 208.31152f));
    if (s.note.length() >= 2)
    {
        // With no offset the red shadow spreads evenly and reads as a glow. It goes down before
        // the sign so that the fill stays crisp.
        juce::DropShadow (red.withAlpha (0.6f), 15, {}).drawForPath (g, sign);
        g.setColour (red);
        g.fillPath (sign);
    }
    else
    {
        // The light copy sits slightly lower and the dark one slightly higher; the black sign on
        // top leaves only thin edges of both, which makes it look engraved.
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        g.fillPath (sign, juce::AffineTransform::translation (0.0f, 1.7797852f));
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.fillPath (sign, juce::AffineTransform::translation (0.0f, -1.1865234f));
        g.setColour (juce::Colours::black);
        g.fillPath (sign);
    }

    // LED meter: the needle's two nearest LEDs.
    float levels[21] = {};
    {
        // One LED stands for 5 cents and index 10 is the centre. At 13 cents x is 2.6, so n is 3,
        // i is 13 and f is -0.4; LED 13 gets 0.6 and its neighbour 12 gets 0.4.
        const float x = s.cents / 5.0f;
        const int n = (int) std::round (x);
        // Readings beyond the scale stay on the end LED.
        const int i = n < -10 ? 0 : std::min (n, 10) + 10;
        const float f = x - (float) n;
        levels[i] = 1.0f - std::abs (f);
        // The sign of f tells on which side of the nearest LED the needle lies; at an end LED that
        // neighbour may not exist, hence the range check.
        const int j = f > 0.0f ? i + 1 : i - 1;
        if (j >= 0 && j <= 20)
            levels[j] = std::abs (f);
        // The nearest LED has at least 0.5 here, so the factor of 6 always takes it to the full 3.
        // The neighbour varies: 0.4 becomes 2.4.
        for (auto& l : levels)
            l = std::min (3.0f, 6.0f * l);
    }
    for (int i = 0; i < 21; ++i)
    {
        const auto& place = ledPlaces()[(size_t) i];
        auto strip = load (dir, ledFileName (place));
        // The centre LED keeps its strip as loaded; only the others are deepened.
        if (i != 10)
            strip = deepenedStrip (strip, 0.57f);
        drawLevel (g, strip, levels[i], ledRect (place));
    }
    g.drawImage (load (dir, "arrow_led_off.png"), inTuneArrowRect, juce::RectanglePlacement::stretchToFit);
    const float a = std::abs (s.cents);
    if (a <= 3.0f)
    {
        // Full strength up to 0.3 cents, then a linear fall to 0.15 at 3 cents; 1.65 cents gives
        // 0.575. Beyond 3 cents only the unlit arrow remains.
        g.setOpacity (a <= 0.3f ? 1.0f : 1.0f - 0.85f * (a - 0.3f) / (3.0f - 0.3f));
        g.drawImage (load (dir, "arrow_led_on.png"), inTuneArrowRect, juce::RectanglePlacement::stretchToFit);
        g.setOpacity (1.0f);
    }

    // Cents readout: side lines and window, then the digits.
    struct Line { juce::Colour c; float from, to; juce::Rectangle<float> r; };
    // Each side has a 3 pixel light line with a 1 pixel dark line directly beneath it. They start
    // beside the window and fade outwards, so from is the inner end on both sides.
    const Line lines[] = { { juce::Colours::black.withAlpha (0.4675f), 2230, 1692, { 1692, 961.5f, 538, 1 } },
                           { juce::Colour (0xffe6e6e6).withAlpha (0.55f), 2231, 1691, { 1691, 958.5f, 540, 3 } },
                           { juce::Colours::black.withAlpha (0.4675f), 2630, 3168, { 2630, 961.5f, 538, 1 } },
                           { juce::Colour (0xffe6e6e6).withAlpha (0.55f), 2629, 3169, { 2629, 958.5f, 540, 3 } } };
    for (const auto& l : lines)
    {
        g.setGradientFill (juce::ColourGradient (l.c, l.from, 0.0f, l.c.withAlpha (0.0f), l.to, 0.0f, false));
        g.fillRect (l.r);
    }
    const auto w = centsWindowRect;
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.7f), 0.0f, w.getY(), juce::Colours::white.withAlpha (0.32f), 0.0f, w.getBottom(), false));
    g.fillRoundedRectangle (w, 22.0f);
    // The 3 pixel inset leaves the gradient visible as a rim, and the radius shrinks by the same 3
    // to keep that rim even round the corners.
    const auto inner = w.reduced (3.0f);
    g.setColour (juce::Colour (0xff080404));
    g.fillRoundedRectangle (inner, 19.0f);
    {
        // The sign follows the rounded value, so 0.2 cents shows a plain 0.
        const int value = (int) std::round (s.cents);
        const juce::String digits (std::abs (value));
        const juce::String signText = value > 0 ? "+" : (value < 0 ? "-" : "");
        // Total width, needed to centre the text: 49 units per digit step, 48.62 for the last
        // digit and 42.2 for a sign, all at 0.92 scale. The steps of 45.08 and 38.824 below are
        // the same figures already scaled and must change with them.
        const float width = ((float) (digits.length() - 1) * 49.0f + 48.62f + (signText.isNotEmpty() ? 42.2f : 0.0f)) * 0.92f;
        const float start = inner.getCentreX() - width * 0.5f, top = inner.getCentreY() - 31.28f;
        // Bit k lights segment 'a' + k, indexed by digit. For 1 the mask 0x06 sets bits 1 and 2,
        // so b and c light up.
        static const int masks[] = { 0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f };
        juce::Path litSeg, unlitSeg;
        const auto digitFile = dir.getChildFile ("cents_digit.svg");
        auto addChar = [&] (int mask, float px, bool isSign)
        {
            const auto t = juce::AffineTransform::scale (0.92f).translated (px, top);
            // A sign uses only bit 6, the segment g shared with the digits, and bit 7, the extra
            // segment v. Plus is 0xc0 with both; minus is 0x40, which leaves v as a ghost.
            for (int k = isSign ? 6 : 0; k <= (isSign ? 7 : 6); ++k)
            {
                const auto id = "seg " + juce::String::charToString ((juce::juce_wchar) (k == 7 ? 'v' : 'a' + k));
                ((mask >> k) & 1 ? litSeg : unlitSeg).addPath (svgPath (digitFile, id), t);
            }
        };
        float x = start;
        if (signText.isNotEmpty())
        {
            addChar (signText == "+" ? 0xc0 : 0x40, x, true);
            x += 38.824f;
        }
        for (int i = 0; i < digits.length(); ++i)
            addChar (masks[digits[i] - '0'], x + 45.08f * (float) i, false);
        g.setColour (red.withAlpha (0.12f));
        g.fillPath (unlitSeg);
        g.setColour (red);
        g.fillPath (litSeg);
    }

    // Reference control: the value in the readout face, and its arrows.
    {
        const auto light = interFont ("Light", 10.0f).withPointHeight (73.5f);
        // The widest digit sets the cell for all of them, so the value keeps its width whichever
        // digits it shows.
        float cell = 0.0f;
        for (char c = '0'; c <= '9'; ++c)
        {
            juce::GlyphArrangement one;
            one.addLineOfText (light, juce::String::charToString (c), 0.0f, 0.0f);
            cell = std::max (cell, one.getBoundingBox (0, -1, true).getWidth());
        }
        juce::GlyphArrangement ga;
        float pen = 302.0f;
        for (auto c : juce::String ("440"))
        {
            juce::GlyphArrangement one;
            one.addLineOfText (light, juce::String::charToString (c), 0.0f, 0.0f);
            const float cw = one.getBoundingBox (0, -1, true).getWidth();
            // Centres the digit in its cell; the pen then advances by the cell and not by the
            // digit's own width.
            ga.addLineOfText (light, juce::String::charToString (c), pen + (cell - cw) * 0.5f, 1304.0f);
            pen += cell;
        }
        ga.addLineOfText (light, " Hz", pen, 1304.0f);
        juce::Path text;
        ga.createPath (text);
        juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 8, { 0, 4 }).drawForPath (g, text);
        g.setColour (juce::Colour (0xfffceecf));
        g.fillPath (text);
        // The arrow bounds are relative to the reference control, so they are moved to its place
        // on the face.
        g.drawImage (load (dir, "arrow_up.png"), upArrowBounds.translated (referenceRect.getX(), referenceRect.getY()), juce::RectanglePlacement::stretchToFit);
        g.drawImage (load (dir, "arrow_down.png"), downArrowBounds.translated (referenceRect.getX(), referenceRect.getY()), juce::RectanglePlacement::stretchToFit);
    }

    // Response knob at the middle of its travel.
    g.drawImageAt (load (dir, "slider_knob.png"), (int) (responseRect.getX() + knobTravelStart + 0.5f * knobTravel), (int) responseRect.getY());

    // Keys.
    auto key = [&] (const juce::String& base, juce::Rectangle<float> rect, juce::Rectangle<float> pressedBounds, bool down)
    {
        // The pressed picture has its own offset inside the key's rectangle, while the normal one
        // starts at the rectangle's corner.
        if (down)
            g.drawImageAt (load (dir, base + "_pressed.png"), (int) (rect.getX() + pressedBounds.getX()), (int) (rect.getY() + pressedBounds.getY()));
        else
            g.drawImageAt (load (dir, base + "_normal.png"), (int) rect.getX(), (int) rect.getY());
    };
    key ("strobe", strobeRect, oblongPressedBounds, false);
    key ("mute", muteRect, oblongPressedBounds, s.muteOn);
    key ("gear", cogRect, roundPressedBounds, false);
    key ("source", sourceRect, roundPressedBounds, false);
    {
        const auto font = interFont ("Light", 10.0f).withPointHeight (69.4f).withExtraKerningFactor (0.0432f);
        juce::GlyphArrangement ga;
        ga.addLineOfText (font, "INT", 0.0f, 125.30005f);
        juce::Path label;
        ga.createPath (label);
        const auto b = label.getBounds();
        // Centred horizontally on the outline's real bounds. Vertically only the key's top is
        // added, because the baseline was already set within the key.
        label.applyTransform (juce::AffineTransform::translation (sourceRect.getX() + sourceRect.getWidth() * 0.5f - b.getCentreX(), sourceRect.getY()));
        juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 3, { 0, 2 }).drawForPath (g, label);
        g.setColour (juce::Colour (0xfffceecf));
        g.fillPath (label);
    }
    return canvas;
}
} // namespace

bool writePreviews (const juce::File& resourceDir, const juce::File& outDir)
{
    outDir.createDirectory();
    // The three cases cover a centred needle with a natural note, a positive reading with a sharp
    // and mute pressed, and a negative reading with a flat.
    const State states[] = { { "in-tune", "A", 0.2f, false, false }, { "sharp", "C#", 13.0f, true, false }, { "flat", "Eb", -31.0f, false, true } };
    bool ok = true;
    for (const auto& s : states)
    {
        const auto full = compose (resourceDir, s);
        // The write stands before ok so that short-circuiting cannot skip it: after one failure
        // the remaining files are still written, and the result stays false.
        ok = writePng (full, outDir.getChildFile ("face-" + s.name + "-full.png")) && ok;
        // Design-pixel details of the busiest areas, for a close look.
        const std::pair<const char*, juce::Rectangle<int>> details[] = { { "centre", { 2000, 150, 1300, 1000 } },
                                                                          { "left", { 50, 600, 1500, 900 } },
                                                                          { "right", { 3400, 1100, 1510, 450 } },
                                                                          { "leds", { 2250, 600, 1000, 450 } },
                                                                          { "bandend", { 330, 820, 420, 260 } },
                                                                          { "response", { 1650, 1150, 1600, 350 } } };
        // The rectangles are in canvas pixels and so include the margin: face point (0, 0) lies at
        // (50, 50).
        for (const auto& d : details)
            ok = writePng (full.getClippedImage (d.second), outDir.getChildFile ("face-" + s.name + "-" + d.first + ".png")) && ok;
        // Both sizes are resampled from the full canvas, not one from the other, and the width
        // goes into the file name, as in face-sharp-1215.png.
        for (auto size : { std::pair<int, int> { 1215, 392 }, std::pair<int, int> { 2430, 783 } })
        {
            const auto file = outDir.getChildFile ("face-" + s.name + "-" + juce::String (size.first) + ".png");
            ok = writePng (areaResample (full, size.first, size.second), file) && ok;
            std::printf ("%s\n", file.getFullPathName().toRawUTF8());
        }
    }
    return ok;
}
} // namespace vxart
