/*
 * Shows the detected note as a segmented letter with an accidental sign beside it, lit for an
 * accidental and engraved otherwise. setReading reduces each reading to a name and an octave and
 * requests a repaint only when one of them changes; paint then works from that stored name and the
 * flat or sharp naming. The shapes come from embedded SVG data, parsed on first use and kept in
 * function statics together with the blurred glows, so later paints reuse them. registerTextGlyphs
 * hands separate sign shapes to the text code.
 */
#include "NoteDisplay.h"

#include "FaceGeometry.h"
#include "Text.h"
#include "TunerArt.h"

#include <BinaryData.h>

namespace norvek::tuner
{

namespace
{
    // Design-pixel geometry of the note window and its sign.
    const juce::Rectangle<float> kFrameArea = face::kNoteFrame.as<juce::Rectangle<float>>();
    const juce::Rectangle<float> kScreenArea = face::kNoteScreen.as<juce::Rectangle<float>>();
    constexpr float kScreenCorner = 11.865234f;
    constexpr float kArtScale = 1.1865234f;
    const juce::Point<float> kLetterOrigin { 2342.1973f, 230.85547f };
    const juce::Point<float> kSignOrigin { 2605.6055f, 208.31152f };
    constexpr int kGlowRadius = 15;

    // The sign with its glow; also what the editor repaints on hover.
    const juce::Rectangle<int> kSignArea { 2590, 193, 109, 104 };

    // The lit sign's glow, blurred once per sign (the blur is the costly part
    // of a paint) and drawn like a drop shadow of the placed sign.
    struct Glow
    {
        juce::Image image;
        juce::Point<int> origin;
    };

    Glow makeGlow (const juce::Path& placedSign)
    {
        // The margin is one pixel more than the blur radius, so the glow fades out before the
        // image edge instead of being cut off.
        const auto area = placedSign.getBounds().getSmallestIntegerContainer().expanded (kGlowRadius + 1);
        Glow glow { juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType()),
                    area.getPosition() };
        juce::Graphics g (glow.image);
        // Shifts design coordinates so that the area's corner lands on pixel (0, 0); paint undoes
        // this by drawing the image at origin.
        g.setOrigin (-area.getPosition());
        juce::DropShadow (NoteDisplay::kRed.withAlpha (0.6f), kGlowRadius, {}).drawForPath (g, placedSign);
        return glow;
    }

    // The sign in design pixels, where the display draws it.
    juce::Path placedSign (bool flat)
    {
        // A copy, so the transform below leaves the cached path in its own units.
        auto sign = flat ? NoteDisplay::flatPath() : NoteDisplay::sharpPath();
        sign.applyTransform (juce::AffineTransform::scale (kArtScale).translated (kSignOrigin));
        return sign;
    }

    const Glow& glowFor (bool flat)
    {
        // Both glows are built on the first call, whichever sign is asked for, so switching the
        // naming later needs no new blur.
        static const auto sharpGlow = makeGlow (placedSign (false));
        static const auto flatGlow = makeGlow (placedSign (true));
        return flat ? flatGlow : sharpGlow;
    }

    // Visits the element and then its descendants in document order, so paths nested in groups are
    // found too. Only "id" and "d" are read; a transform attribute has no effect.
    void walk (const juce::XmlElement& element, const NoteDisplay::PathCallback& callback)
    {
        if (element.getTagName() == "path")
            callback (element.getStringAttribute ("id"),
                      juce::Drawable::parseSVGPath (element.getStringAttribute ("d")));

        for (auto* child : element.getChildIterator())
            walk (*child, callback);
    }
} // namespace

juce::String noteName (int note, bool flats)
{
    static const char* const sharpNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    static const char* const flatNames[] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };

    // The second modulo keeps negative notes in range: -1 gives 11, a B, where a plain % would
    // index before the array. Note 61 gives 1, C# or Db.
    const auto index = ((note % 12) + 12) % 12;
    return flats ? flatNames[index] : sharpNames[index];
}

NoteDisplay::NoteDisplay()
    : frame (art::cached ("noteFrame", BinaryData::note_screen_frame_png, BinaryData::note_screen_frame_pngSize), 1)
{
    setInterceptsMouseClicks (false, false);
    setTitle ("Detected note");
    setDescription ("No note");
}

NoteDisplay::~NoteDisplay() = default;

void NoteDisplay::setReading (int newNote, bool newValid)
{
    // Stored before the early return below, so these hold the latest reading even when nothing
    // visible changes.
    note = newNote;
    valid = newValid;

    juce::String newName;
    // Stands for no reading; it lies far below the octaves of MIDI notes, which start at -1.
    auto newOctave = -100;

    if (newValid)
    {
        if (newNote >= 0)
            newName = noteName (newNote, flats);

        // Middle C, note 60, gives octave 4, and 59 gives 3.
        newOctave = newNote / 12 - 1;
    }

    // The display tick calls this many times a second, so an unchanged note must not cost a
    // repaint. Going from 57 to 69 keeps the name A but still passes, because the description
    // includes the octave.
    if (newName == name && newOctave == octave)
        return;

    name = newName;
    octave = newOctave;
    setDescription (describe (name, octave));
    repaint (paintedArea());
}

void NoteDisplay::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // Stretched into its rectangle, resampled once per device size.
    frame.draw (g, *this, 0, kFrameArea, 1.0f, 0.0f);

    g.setColour (kScreenColour);
    g.fillRoundedRectangle (kScreenArea, kScreenCorner);

    // The letter: every segment present, the unlit ones faint.
    const auto letterTransform = juce::AffineTransform::scale (kArtScale).translated (kLetterOrigin);
    // Bit i of the mask stands for segment i, the same order as segmentPaths.
    const auto lit = litSegments (name);
    const auto& segments = segmentPaths();
    juce::Path litPath, unlitPath;

    for (int i = 0; i < (int) segments.size(); ++i)
        (((lit >> i) & 1) != 0 ? litPath : unlitPath).addPath (segments[(size_t) i], letterTransform);

    g.setColour (kRed.withAlpha (0.12f));
    g.fillPath (unlitPath);
    g.setColour (kRed);
    g.fillPath (litPath);

    // Follows the naming even when no accidental sounds, so the engraved sign shows whether flats
    // or sharps are in use.
    const auto sign = placedSign (flats);

    // A two-character name such as "C#" or "Eb" carries an accidental. The glow goes down first so
    // the sign stays crisp on top, and the return skips the engraving and the hover tint.
    if (name.length() >= 2)
    {
        const auto& glow = glowFor (flats);
        g.drawImageAt (glow.image, glow.origin.x, glow.origin.y);
        g.setColour (kRed);
        g.fillPath (sign);
        return;
    }

    // Engraved: a light lower lip, a dark upper edge, the dark cut.
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.fillPath (sign, juce::AffineTransform::translation (0.0f, 1.7797852f));
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.fillPath (sign, juce::AffineTransform::translation (0.0f, -1.1865234f));
    // Must come last of the three: it covers both shifted copies except for a thin light rim below
    // and a dark one above.
    g.setColour (juce::Colours::black);
    g.fillPath (sign);

    if (accidentalHover)
    {
        g.setColour (kRed.withAlpha (0.35f));
        g.fillPath (sign);
    }
}

void NoteDisplay::registerTextGlyphs()
{
    // Scaled to stand on the baseline: the sharp from the cap line to just
    // below the baseline, the flat a little taller, like a lower-case b.
    auto glyph = [] (const char* id, float height, float top)
    {
        auto path = svgPath (BinaryData::note_accidentals_text_svg, BinaryData::note_accidentals_text_svgSize, id);
        const auto b = path.getBounds();
        // An id that was not found yields an empty path, whose zero height would divide by zero
        // here. Otherwise the path moves to the origin, scales evenly to the height and shifts to
        // top; y grows downward from the baseline, so the sharp spans -1.0 to 0.09.
        if (b.getHeight() > 0.0f)
            path.applyTransform (juce::AffineTransform::translation (-b.getX(), -b.getY())
                                     .scaled (height / b.getHeight())
                                     .translated (0.0f, top));
        return path;
    };

    auto& registry = text::glyphPaths();
    registry[0x266F] = glyph ("sharp", 1.09f, -1.0f);
    registry[0x266D] = glyph ("flat", 1.27f, -1.27f);
}

void NoteDisplay::forEachSvgPath (const char* svg, int size, const PathCallback& callback)
{
    if (svg == nullptr || size <= 0 || callback == nullptr)
        return;

    // Data that does not parse gives a null pointer and no callbacks, so callers end up with empty
    // paths.
    if (auto xml = juce::parseXML (juce::String::createStringFromData (svg, size)))
        walk (*xml, callback);
}

juce::Path NoteDisplay::svgPath (const char* svg, int size, const juce::String& id)
{
    juce::Path found;
    forEachSvgPath (svg, size, [&] (const juce::String& elementId, const juce::Path& path)
    {
        // The search does not stop at a match, so with duplicate ids the last one wins; with none
        // the result is empty.
        if (elementId == id)
            found = path;
    });
    return found;
}

const std::array<juce::Path, 14>& NoteDisplay::segmentPaths()
{
    static const auto paths = []
    {
        std::array<juce::Path, 14> result;
        forEachSvgPath (BinaryData::note_glyph_svg, BinaryData::note_glyph_svgSize,
                        [&] (const juce::String& id, const juce::Path& path)
        {
            if (id.length() != 5 || ! id.startsWith ("seg "))
                return;

            // "seg a" maps to 0 and "seg n" to 13. Other letters are dropped by the range check,
            // and a segment missing from the artwork stays an empty path.
            const auto index = (int) id[4] - 'a';
            if (index >= 0 && index < (int) result.size())
                result[(size_t) index] = path;
        });
        return result;
    }();
    return paths;
}

const juce::Path& NoteDisplay::sharpPath()
{
    static const auto path = svgPath (BinaryData::note_sharp_svg, BinaryData::note_sharp_svgSize, "sharp");
    return path;
}

const juce::Path& NoteDisplay::flatPath()
{
    static const auto path = svgPath (BinaryData::note_flat_svg, BinaryData::note_flat_svgSize, "flat");
    return path;
}

int NoteDisplay::litSegments (const juce::String& name)
{
    static const char* const letters[] = { "abcefgn", "abcdiln", "adef", "abcdil", "adefg", "aefg", "acdefn" };

    // Also guards the table index below. With 0 the whole letter is drawn faint, which is how an
    // empty name looks.
    if (name.isEmpty() || name[0] < 'A' || name[0] > 'G')
        return 0;

    auto mask = 0;
    // Only the first character counts, so C and C# light the same segments: "adef" sets bits 0, 3,
    // 4 and 5, a mask of 57.
    for (auto* s = letters[name[0] - 'A']; *s != 0; ++s)
        mask |= 1 << (*s - 'a');

    return mask;
}

juce::String NoteDisplay::describe (const juce::String& name, int octave)
{
    // Also covers a valid reading with a negative note, which has an octave but no name.
    if (name.isEmpty())
        return "No note";

    return name + " " + juce::String (octave);
}

juce::Rectangle<int> NoteDisplay::paintedArea()
{
    // The union takes in the sign's glow wherever it reaches past the frame. Both the container
    // and the extra pixel round outward, so soft edges are repainted too.
    return kFrameArea.getSmallestIntegerContainer().getUnion (kSignArea).expanded (1);
}

} // namespace norvek::tuner
