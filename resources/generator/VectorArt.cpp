/*
 * Builds the SVG text for the note letter, the readout digit and the sharp and flat signs from
 * coordinates worked out in code. The segment functions turn an index into path data through bar()
 * or polygon(), number() formats the coordinates, and svgHeader() and pathElement() wrap the
 * result into a document. They share constants but no changing state, so the order of calls does
 * not matter. The flat sign is written out by hand because its curves do not fit polygon(), which
 * draws straight edges.
 */
#include "VectorArt.h"

#include <vector>

namespace vxart
{
namespace
{
using Points = std::vector<juce::Point<float>>;

juce::String number (float v)
{
    auto s = juce::String (v, 2);
    // The test for a point protects whole numbers: once 100.00 has shrunk to 100, its zeros must
    // stay.
    while (s.containsChar ('.') && (s.endsWithChar ('0') || s.endsWithChar ('.')))
        s = s.dropLastCharacters (1);
    // A tiny negative such as -0.001 rounds to -0.00 and shrinks to -0, which is written as a
    // plain 0.
    return s == "-0" ? juce::String ("0") : s;
}

juce::String polygon (const Points& points)
{
    juce::String d;
    for (size_t i = 0; i < points.size(); ++i)
        d << (i == 0 ? "M" : "L") << number (points[i].x) << " " << number (points[i].y) << " ";
    return d << "Z";
}

// A segment between two points with pointed (hexagonal) ends.
juce::String bar (juce::Point<float> a, juce::Point<float> b, float thickness)
{
    // The distance is the divisor, so a and b must not be the same point.
    const auto dir = (b - a) / a.getDistanceFrom (b);
    const juce::Point<float> n { -dir.y, dir.x };
    const float h = thickness * 0.5f;
    // The shoulders sit h along and h to the side of each end, which gives 45 degree points. A bar
    // from (0, 0) to (20, 0) with thickness 4 has shoulders at x 2 and 18, y 2 and -2. A bar
    // shorter than its thickness would have its shoulders cross.
    return polygon ({ a, a + dir * h + n * h, b - dir * h + n * h, b, b - dir * h - n * h, a + dir * h - n * h });
}

// Letter box and stroke of the 14-segment glyph. The letter leans a little,
// as display glyphs do.
constexpr float gx0 = 10.0f, gx1 = 138.0f, gy0 = 8.0f, gy1 = 208.0f, gt = 19.0f, gap = 3.0f;
constexpr float lean = 0.06f;

// Shifts x in proportion to the height above the middle, y 108, which stays put: the top at y 8
// moves 6 units right and the bottom at y 208 moves 6 left. The 108 is the mean of gy0 and gy1 and
// has to follow them.
juce::Point<float> leaned (float x, float y) { return { x + (108.0f - y) * lean, y }; }

juce::String glyphSegment (int index)
{
    // Centre lines are inset by half the stroke so that the strokes stay inside the box before
    // leaning: left 19.5, right 128.5, top 17.5, bottom 198.5, with the middle at (74, 108).
    const float ym = (gy0 + gy1) * 0.5f, xm = (gx0 + gx1) * 0.5f, h = gt * 0.5f;
    const float left = gx0 + h, right = gx1 - h, top = gy0 + h, bottom = gy1 - h;
    // Leans the end points before the bar is built, so an upright keeps its full thickness across
    // its tilted axis.
    auto seg = [] (float x0, float y0, float x1, float y1, float t) { return bar (leaned (x0, y0), leaned (x1, y1), t); };

    // The diagonals fill the four inner quadrants, corner to corner.
    auto diagonal = [&] (bool upper, bool leftSide)
    {
        // The inner quadrant is what remains beside the strokes and the gap; for the upper left
        // one, x runs from 32 to 64.35 and y from 30 to 95.5.
        const float xa = leftSide ? left + h + gap : xm + h * 0.7f + gap;
        const float xb = leftSide ? xm - h * 0.7f - gap : right - h - gap;
        const float ya = upper ? top + h + gap : ym + h + gap;
        const float yb = upper ? ym - h - gap : bottom - h - gap;
        const float dw = gt * 0.78f, dh = gt * 0.9f;
        const bool falling = upper == leftSide;   // from the outer corner to the centre
        Points p;
        if (falling)
            p = { { xa, ya }, { xa + dw, ya }, { xb, yb - dh }, { xb, yb }, { xb - dw, yb }, { xa, ya + dh } };
        else
            p = { { xb - dw, ya }, { xb, ya }, { xb, ya + dh }, { xa + dw, yb }, { xa, yb }, { xa, yb - dh } };
        // Here the finished corners are leaned, which slants the cut ends along with the
        // neighbouring uprights.
        for (auto& q : p)
            q = leaned (q.x, q.y);
        return polygon (p);
    };

    switch (index)
    {
        case 0: return seg (left + gap, top, right - gap, top, gt);                  // a: top
        case 1: return seg (right, top + gap, right, ym - gap, gt);                  // b: upper right
        case 2: return seg (right, ym + gap, right, bottom - gap, gt);               // c: lower right
        case 3: return seg (left + gap, bottom, right - gap, bottom, gt);            // d: bottom
        case 4: return seg (left, ym + gap, left, bottom - gap, gt);                 // e: lower left
        case 5: return seg (left, top + gap, left, ym - gap, gt);                    // f: upper left
        case 6: return seg (left + gap, ym, xm - gap, ym, gt);                       // g: middle left
        case 7: return diagonal (true, true);                                        // h: upper left diagonal
        case 8: return seg (xm, top + h + gap, xm, ym - h - gap, gt * 0.9f);         // i: upper centre
        case 9: return diagonal (true, false);                                       // j: upper right diagonal
        case 10: return diagonal (false, true);                                      // k: lower left diagonal
        case 11: return seg (xm, ym + h + gap, xm, bottom - h - gap, gt * 0.9f);     // l: lower centre
        case 12: return diagonal (false, false);                                     // m: lower right diagonal
        case 13: return seg (xm + gap, ym, right - gap, ym, gt);                     // n: middle right
        default: return {};
    }
}

// The readout digit: 48.62 x 68 units.
juce::String digitSegment (int index)
{
    constexpr float t = 7.6f, gp = 1.2f;
    const float h = t * 0.5f;
    // The same inset as in the letter, without a lean: left 6.8, right 41.82, top 5.8, bottom
    // 62.2. xm is half of the 48.62 width, so the plus bar stays centred.
    const float left = 3.0f + h, right = 45.62f - h, top = 2.0f + h, bottom = 66.0f - h, ym = 34.0f, xm = 24.31f;
    switch (index)
    {
        case 0: return bar ({ left + gp, top }, { right - gp, top }, t);
        case 1: return bar ({ right, top + gp }, { right, ym - gp }, t);
        case 2: return bar ({ right, ym + gp }, { right, bottom - gp }, t);
        case 3: return bar ({ left + gp, bottom }, { right - gp, bottom }, t);
        case 4: return bar ({ left, ym + gp }, { left, bottom - gp }, t);
        case 5: return bar ({ left, top + gp }, { left, ym - gp }, t);
        case 6: return bar ({ left + gp, ym }, { right - gp, ym }, t);
        case 7: return bar ({ xm, ym - 20.0f }, { xm, ym + 20.0f }, t);   // crosses "g" to make the plus
        default: return {};
    }
}

// The size arrives as text and is used for both the size and the viewBox, so one path unit equals
// one unit of the declared size.
juce::String svgHeader (const juce::String& width, const juce::String& height)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height
           + "\" viewBox=\"0 0 " + width + " " + height + "\">\n";
}

juce::String pathElement (const juce::String& id, const juce::String& fill, const juce::String& d, const juce::String& indent)
{
    return indent + "<path id=\"" + id + "\" fill=\"" + fill + "\" d=\"" + d + "\"/>\n";
}
} // namespace

juce::String sharpPathData()
{
    // Two upright stems and two rising cross bars, one outline each; the
    // pieces wind the same way, so they fill as one sign.
    juce::String d;
    auto stem = [] (float x, float yTop, float yBottom)
    {
        return polygon ({ { x, yTop }, { x + 6.0f, yTop - 1.5f }, { x + 6.0f, yBottom - 1.5f }, { x, yBottom } });
    };
    auto crossBar = [] (float y)
    {
        return polygon ({ { 11.0f, y + 5.0f }, { 55.0f, y - 6.0f }, { 55.0f, y + 4.5f }, { 11.0f, y + 15.5f } });
    };
    return stem (21.0f, 4.0f, 60.0f) + " " + stem (39.0f, 2.0f, 58.0f) + " " + crossBar (16.0f) + " " + crossBar (36.0f);
}

// With the default non-zero fill rule the two windings cancel inside the bowl, which leaves it
// open. Reversing either outline would fill it.
juce::String flatPathData()
{
    // Stem and bowl as one outline, the bowl's opening winding the other way.
    return juce::String ("M18.5 0.5 L26 0.5 L26 31.5 C31.5 26.5 39.5 24.5 44.5 27 C50 30 49.5 38.5 43.5 44.5 C38 50 31.5 54.5 26 61.5 L18.5 61.5 Z ")
         + "M26 40 L26 53 C31 48.5 35.5 44.5 37.6 41 C39.4 38 38.2 35 35 35 C32 35 28.5 37 26 40 Z";
}

juce::String glyphSegmentData (int index) { return glyphSegment (index); }
juce::String digitSegmentData (int index) { return digitSegment (index); }

juce::String noteGlyphSvg()
{
    juce::String s = svgHeader ("148", "216");
    s << "  <g id=\"Glyph\">\n";
    for (int i = 0; i < 14; ++i)
        s << pathElement ("seg " + juce::String::charToString ((juce::juce_wchar) ('a' + i)), "#E11419", glyphSegment (i), "    ");
    s << "  </g>\n</svg>\n";
    return s;
}

juce::String centsDigitSvg()
{
    juce::String s = svgHeader ("48.62", "68");
    for (int i = 0; i < 7; ++i)
        s << pathElement ("seg " + juce::String::charToString ((juce::juce_wchar) ('a' + i)), "#B8161B", digitSegment (i), "  ");
    // Added outside the loop because index 7 would otherwise be named "seg h".
    s << pathElement ("seg v", "#B8161B", digitSegment (7), "  ");
    s << "</svg>\n";
    return s;
}

juce::String noteSharpSvg()
{
    return svgHeader ("66", "62") + "  <g id=\"#\">\n" + pathElement ("sharp", "#E11419", sharpPathData(), "    ") + "  </g>\n</svg>\n";
}

juce::String noteFlatSvg()
{
    return svgHeader ("66", "62") + "  <g id=\"b\">\n" + pathElement ("flat", "#E11419", flatPathData(), "    ") + "  </g>\n</svg>\n";
}

juce::String accidentalsTextSvg()
{
    // Both signs lie in the same box and overlap, so a reader has to pick one by its id.
    return svgHeader ("66", "62") + pathElement ("sharp", "#DEDBCF", sharpPathData(), "  ")
         + pathElement ("flat", "#DEDBCF", flatPathData(), "  ") + "</svg>\n";
}
} // namespace vxart
