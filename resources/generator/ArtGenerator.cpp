// vx-artgen: draws the tuner's art from code and writes it into a folder.
//
//   vx-artgen OUT_DIR                    every PNG and SVG of the face, and
//                                        the maker's logo for the About panel
//   vx-artgen --preview OUT_DIR [ART]    the whole face composed from the art
//                                        in ART (default: the source tree's
//                                        resources/), at the default and the
//                                        largest window size
//
// The same program on the same system writes the same bytes every time.

#include "ArtTools.h"
#include "ArtGeometry.h"
#include "LogoArt.h"
#include "PanelArt.h"
#include "PartArt.h"
#include "Preview.h"
#include "VectorArt.h"

#include <cstdio>

namespace
{
bool writeText (const juce::File& file, const juce::String& text)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool writeArt (const juce::File& dir)
{
    using namespace vxart;
    bool ok = dir.createDirectory().wasOk();
    auto png = [&] (const juce::String& name, const juce::Image& image)
    {
        const bool written = writePng (image, dir.getChildFile (name));
        std::printf ("%s %s %dx%d\n", written ? "wrote" : "FAILED", name.toRawUTF8(), image.getWidth(), image.getHeight());
        ok = ok && written;
    };
    auto svg = [&] (const juce::String& name, const juce::String& text)
    {
        const bool written = writeText (dir.getChildFile (name), text);
        std::printf ("%s %s\n", written ? "wrote" : "FAILED", name.toRawUTF8());
        ok = ok && written;
    };

    svg ("note_glyph.svg", noteGlyphSvg());
    svg ("cents_digit.svg", centsDigitSvg());
    svg ("note_sharp.svg", noteSharpSvg());
    svg ("note_flat.svg", noteFlatSvg());
    svg ("note_accidentals_text.svg", accidentalsTextSvg());
    svg ("norvek_logo.svg", makerLogoSvg());

    png ("arrow_up.png", stepArrow (true));
    png ("arrow_down.png", stepArrow (false));
    png ("arrow_led_off.png", inTuneArrow (false));
    png ("arrow_led_on.png", inTuneArrow (true));
    png ("slider_knob.png", sliderKnob());
    png ("note_screen_frame.png", noteScreenFrame());
    png ("mute_normal.png", oblongKey ("MUTE", juce::Colour (0xffff3a2e), false));
    png ("mute_pressed.png", oblongKey ("MUTE", juce::Colour (0xffff3a2e), true));
    png ("strobe_normal.png", oblongKey ("STROBE", juce::Colour (0xffffa726), false));
    png ("strobe_pressed.png", oblongKey ("STROBE", juce::Colour (0xffffa726), true));
    png ("gear_normal.png", roundKey (RoundKey::gear, false));
    png ("gear_pressed.png", roundKey (RoundKey::gear, true));
    png ("source_normal.png", roundKey (RoundKey::source, false));
    png ("source_pressed.png", roundKey (RoundKey::source, true));
    for (int i = 0; i < 21; ++i)
        png (ledFileName (ledPlaces()[(size_t) i]), ledStrip (i));
    png ("face_bg.png", faceBackground());
    return ok;
}
} // namespace

int main (int argc, char* argv[])
{
    if (! vxart::interAvailable())
    {
        std::fprintf (stderr, "vx-artgen: the Inter fonts are missing; install the Debian package fonts-inter\n");
        return 1;
    }

    if (argc >= 3 && juce::String (argv[1]) == "--preview")
    {
        const juce::File art (argc >= 4 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[3])
                                        : juce::File (VX_RESOURCES_DIR));
        return vxart::writePreviews (art, juce::File::getCurrentWorkingDirectory().getChildFile (argv[2])) ? 0 : 1;
    }

    if (argc != 2 || juce::String (argv[1]).startsWith ("-"))
    {
        std::fprintf (stderr, "usage: vx-artgen OUT_DIR | vx-artgen --preview OUT_DIR [ART_DIR]\n");
        return 2;
    }
    return writeArt (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])) ? 0 : 1;
}
