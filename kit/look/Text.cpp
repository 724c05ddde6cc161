/*
 * Lays out single lines in which some characters come from registered outlines and the rest from
 * the font. detail::forEachRun splits a text into such pieces; stringWidth adds up their widths
 * and drawLine moves a pen by the same amounts, so measured and drawn positions agree. drawFitted
 * picks the plain JUCE route when no outline is involved. middleTrim shortens one line around its
 * middle, while wrapLines breaks a text into several and shortens the last.
 */
#include "Text.h"

#include <optional>

namespace norvek::text
{

std::map<juce::juce_wchar, juce::Path>& glyphPaths()
{
    // Built on first call, so entries can be added during static initialisation elsewhere without
    // depending on its order.
    static std::map<juce::juce_wchar, juce::Path> paths;
    return paths;
}

const juce::String& ellipsis()
{
    static const juce::String e = juce::String::charToString ((juce::juce_wchar) 0x2026);
    return e;
}

bool hasGlyphs (const juce::String& text)
{
    const auto& registry = glyphPaths();
    if (registry.empty())
        return false;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (registry.count (p.getAndAdvance()) != 0)
            return true;

    return false;
}

float capHeight (const juce::Font& font)
{
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText (font, "H", 0.0f, 0.0f);
    juce::Path outline;
    arrangement.createPath (outline);
    // y grows downwards and the baseline is at 0, so the top of the H is negative.
    return -outline.getBounds().getY();
}

juce::Rectangle<float> stringBounds (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText (font, text, 0.0f, 0.0f);
    return arrangement.getBoundingBox (0, -1, true);
}

namespace
{
float glyphAdvance (const juce::Path& path, float cap)
{
    // The outline's width plus a margin of 0.08 cap heights on each side: 0.5 wide at a cap height
    // of 10 advances by 6.6.
    return (path.getBounds().getWidth() + 0.16f) * cap;
}
} // namespace

float stringWidth (const juce::Font& font, const juce::String& text)
{
    if (! hasGlyphs (text))
        return stringBounds (font, text).getWidth();

    const auto cap = capHeight (font);
    float width = 0.0f;
    detail::forEachRun (
        text,
        [&] (const juce::String& run) { width += stringBounds (font, run).getWidth(); },
        [&] (const juce::Path& path) { width += glyphAdvance (path, cap); });
    return width;
}

void drawLine (juce::Graphics& g, const juce::Font& font, const juce::String& text, float x, float baseline)
{
    // Measured at the first outline only, so a text without any skips that layout.
    std::optional<float> cap;
    detail::forEachRun (
        text,
        [&] (const juce::String& run)
        {
            juce::GlyphArrangement arrangement;
            arrangement.addLineOfText (font, run, x, baseline);
            arrangement.draw (g);
            x += stringBounds (font, run).getWidth();
        },
        [&] (const juce::Path& path)
        {
            if (! cap)
                cap = capHeight (font);
            // The shift is in cap-height units and must come before the scaling. It puts the
            // outline's left edge 0.08 cap heights right of the pen, wherever the path itself
            // starts.
            const auto transform = juce::AffineTransform::translation (0.08f - path.getBounds().getX(), 0.0f)
                                       .scaled (*cap)
                                       .translated (x, baseline);
            g.fillPath (path, transform);
            x += glyphAdvance (path, *cap);
        });
}

void drawFitted (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                 juce::Rectangle<float> area, juce::Justification justification)
{
    if (! hasGlyphs (text))
    {
        g.setFont (font);
        g.drawText (text, area, justification, false);
        return;
    }

    // Nothing is shortened here: a text wider than the area runs past it, to the left when
    // right-justified and on both sides when centred.
    const auto w = stringWidth (font, text);
    auto x = area.getX();
    if (justification.testFlags (juce::Justification::right))
        x = area.getRight() - w;
    else if (justification.testFlags (juce::Justification::horizontallyCentred))
        x = area.getCentreX() - w / 2.0f;

    // Centres the font's full height and goes down by the ascent to the baseline: height 20,
    // ascent 15 and a centre at 30 give a top of 20 and a baseline of 35.
    const auto top = area.getCentreY() - font.getHeight() / 2.0f;
    drawLine (g, font, text, x, top + font.getAscent());
}

juce::String keepEnds (const juce::String& s, int n)
{
    // The front half gets the odd character: n = 5 on 0123456789 keeps 012 and 89. n must not
    // exceed the length, or the two parts would overlap.
    const auto h = (n + 1) / 2;
    const auto length = s.length();
    return s.substring (0, h).trimEnd() + ellipsis() + s.substring (length - (n - h)).trimStart();
}

juce::String middleTrim (const juce::String& s, const juce::Font& font, float maxWidth)
{
    const auto fits = [&] (const juce::String& t) { return stringBounds (font, t).getWidth() <= maxWidth; };

    if (fits (s))
        return s;

    // Longer cuts are wider, so bisect for the longest cut that fits: long
    // device names (hundreds of characters) would otherwise take a quadratic
    // number of glyph layouts.
    int lo = 0; // longest n known to fit (0: none yet)
    int hi = s.length(); // shortest n known not to fit (the whole text)
    juce::String best;
    // For 10 characters of which at most 6 can stay, n goes 5 (fits), 7 (too wide), 6 (fits), and
    // best holds the cut for 6.
    while (hi - lo > 1)
    {
        const auto n = lo + (hi - lo) / 2;
        auto candidate = keepEnds (s, n);
        if (fits (candidate))
        {
            lo = n;
            best = std::move (candidate);
        }
        else
        {
            hi = n;
        }
    }

    return lo > 0 ? best : ellipsis();
}

} // namespace norvek::text

namespace norvek::detail
{

juce::StringArray wrapLines (const juce::String& text, const juce::Font& font, float maxWidth, int maxLines)
{
    juce::StringArray words;
    words.addTokens (text, " \n", "");
    words.removeEmptyStrings();

    juce::StringArray lines;
    juce::String line;
    int next = 0;
    bool stopped = false;

    // next stays at the first word not yet placed, so the words left over can be picked up after
    // the loop.
    for (; next < words.size(); ++next)
    {
        const auto& word = words[next];
        if (line.isEmpty())
        {
            line = word;
            continue;
        }

        auto candidate = line + " " + word;
        if (text::stringWidth (font, candidate) <= maxWidth)
        {
            line = std::move (candidate);
            continue;
        }

        // The last permitted line is full, so the current word and those after it are left for the
        // shortening below.
        if (lines.size() >= maxLines - 1)
        {
            stopped = true;
            break;
        }

        lines.add (line);
        line = word;
    }

    if (line.isEmpty())
        return lines;

    if (! stopped && text::stringWidth (font, line) <= maxWidth)
    {
        lines.add (line);
        return lines;
    }

    // Joins the leftover words first, so the cut can fall inside a word and the line is used to
    // its full width. If the last line is merely too wide, next is already at the end and nothing
    // is added.
    for (; next < words.size(); ++next)
        line << " " << words[next];

    // Measured with the ellipsis attached. If no character fits, the line runs empty and the
    // ellipsis is added alone.
    while (line.isNotEmpty() && text::stringWidth (font, line.trimEnd() + text::ellipsis()) > maxWidth)
        line = line.dropLastCharacters (1);

    lines.add (line.trimEnd() + text::ellipsis());
    return lines;
}

} // namespace norvek::detail
