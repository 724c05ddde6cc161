#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

// Measuring, drawing, shortening and wrapping single-line texts. Code points
// registered in glyphPaths() are drawn from their outlines rather than from
// the font (this JUCE has no font fallback, so a font without the musical
// sharp and flat signs would show nothing). Message thread only: the registry
// is a plain process-wide map.
namespace norvek::text
{

// Code point to outline, in units of the font's cap height: baseline y = 0,
// top of a capital y = -1. Products insert entries; nothing removes them.
std::map<juce::juce_wchar, juce::Path>& glyphPaths();

// The single character U+2026.
const juce::String& ellipsis();

// True when some code point of the text is registered.
bool hasGlyphs (const juce::String& text);

// Height of a capital "H" above the baseline.
float capHeight (const juce::Font& font);

// The bounds of one line of text laid out at (0, 0), white space included:
// what every kit measurement uses (this JUCE has no static
// GlyphArrangement::getStringBounds).
juce::Rectangle<float> stringBounds (const juce::Font& font, const juce::String& text);

namespace detail
{
// Calls onRun for each maximal run of unregistered characters and onGlyph for
// each registered code point, in text order; empty runs are not reported.
template <typename OnRun, typename OnGlyph>
void forEachRun (const juce::String& text, OnRun&& onRun, OnGlyph&& onGlyph)
{
    const auto& registry = glyphPaths();
    if (registry.empty())
    {
        if (text.isNotEmpty())
            onRun (text);
        return;
    }

    auto runStart = text.getCharPointer();
    auto p = runStart;
    while (! p.isEmpty())
    {
        const auto here = p;
        const auto c = p.getAndAdvance();
        const auto found = registry.find (c);
        if (found == registry.end())
            continue;

        if (here != runStart)
            onRun (juce::String (runStart, here));
        onGlyph (found->second);
        runStart = p;
    }

    if (! runStart.isEmpty())
        onRun (juce::String (runStart));
}
} // namespace detail

// Width of the text, registered glyphs included.
float stringWidth (const juce::Font& font, const juce::String& text);

// Draws one line from x on the baseline in the current colour.
void drawLine (juce::Graphics& g, const juce::Font& font, const juce::String& text, float x, float baseline);

// Draws one line into the area: plain texts through Graphics::drawText; texts
// with registered glyphs placed by the horizontal justification and centred
// vertically.
void drawFitted (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                 juce::Rectangle<float> area, juce::Justification justification);

// The first (n + 1) / 2 and the last n - (n + 1) / 2 characters around U+2026,
// white space next to the cut removed.
juce::String keepEnds (const juce::String& s, int n);

// The text itself when it fits maxWidth, else the longest keepEnds cut that
// fits, else U+2026 alone. Registered glyphs are not considered.
juce::String middleTrim (const juce::String& s, const juce::Font& font, float maxWidth);

} // namespace norvek::text

namespace norvek::detail
{

// Word wrap at spaces and line feeds into at most maxLines (>= 1) lines; the
// last line carries what is left, shortened to end in U+2026 when it does not
// fit. A single word too wide for an earlier line overflows whole.
juce::StringArray wrapLines (const juce::String& text, const juce::Font& font, float maxWidth, int maxLines);

} // namespace norvek::detail
