#pragma once

#include "ScaledSheet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace norvek::tuner
{

// The name of a MIDI note without its octave: "C", "C#" ... "B", or with
// flats "C", "Db" ... "B". The accidental is the ASCII "#" or "b". Any thread.
juce::String noteName (int note, bool flats);

// The detected note on the tuner face: a red 14-segment letter on a dark
// screen inside its frame, with a sharp or flat sign beside it that glows when
// the note has an accidental and is engraved otherwise. It covers the whole
// design canvas (4860 x 1498) and takes no clicks; the editor feeds it every
// display tick. Message thread only.
class NoteDisplay : public juce::Component
{
public:
    static inline const juce::Colour kRed { 0xffe11419 };         // lit segments and sign
    static inline const juce::Colour kScreenColour { 0xff0e0606 }; // the screen

    NoteDisplay();
    ~NoteDisplay() override;

    // Shows note (a MIDI note) when valid, else no note. Repaints only when
    // the name or the octave changes.
    void setReading (int note, bool valid);

    void paint (juce::Graphics& g) override;

    // Registers the sharp and flat signs in the kit's glyph registry (U+266F
    // and U+266D), in units of the font height with the baseline at 0;
    // repeated calls replace the entries.
    static void registerTextGlyphs();

    using PathCallback = std::function<void (const juce::String& id, const juce::Path& path)>;

    // Calls back with (id, path) for every "path" element of the SVG text, in
    // document order, an element before its children. Text that is not XML
    // calls nothing. Any thread.
    static void forEachSvgPath (const char* svg, int size, const PathCallback& callback);

    // The path of the (last) element with that id; empty when none. Any thread.
    static juce::Path svgPath (const char* svg, int size, const juce::String& id);

    // The letter's segments "seg a" ... "seg n", indexed 0..13, and the two
    // signs, in their art's units; parsed once per process.
    static const std::array<juce::Path, 14>& segmentPaths();
    static const juce::Path& sharpPath();
    static const juce::Path& flatPath();

    // The segments lit for a name: bit i is segment "a" + i; none unless
    // the name starts with "A" to "G". Any thread.
    static int litSegments (const juce::String& name);

    // The accessibility description: "No note" for an empty name, else the
    // name, a blank and the octave. Any thread.
    static juce::String describe (const juce::String& name, int octave);

    // The area the display draws into, in its own (design) pixels: the
    // screen's frame and the sign with its glow.
    static juce::Rectangle<int> paintedArea();

    // What is shown; the editor clears name and sets flats and
    // accidentalHover directly (then calls setReading or repaints).
    juce::String name;        // without octave; empty when no note
    int octave = -100;        // -100 when no note
    int note = -1;            // the MIDI note last given
    bool valid = false;       // whether the last reading was valid
    bool flats = false;       // name notes with flats instead of sharps
    bool accidentalHover = false; // the accidental button is hovered

private:
    ScaledSheet frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteDisplay)
};

} // namespace norvek::tuner
