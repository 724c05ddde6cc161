#include "LogoArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vxart
{
namespace
{
using Point = juce::Point<double>;
using Points = std::vector<Point>;

// The document's view box; the letters fill it from side to side.
constexpr double boxWidth = 1912.1067, boxHeight = 359.78668;
constexpr double capHeight = 300.0;
constexpr double top = (boxHeight - capHeight) * 0.5, bottom = top + capHeight;
constexpr double stem = 56.0;      // upright strokes
constexpr double bar = 52.0;       // horizontal strokes
constexpr double diagonal = 58.0;  // slanted strokes, measured across
constexpr double curve = 62.0;     // round strokes, a little heavier so they look even
constexpr double overshoot = 4.0;  // round shapes reach a little past the flat ones

juce::String number (double v)
{
    auto s = juce::String (v, 2);
    while (s.containsChar ('.') && (s.endsWithChar ('0') || s.endsWithChar ('.')))
        s = s.dropLastCharacters (1);
    return s == "-0" ? juce::String ("0") : s;
}

juce::String xy (Point p) { return number (p.x) + " " + number (p.y); }

// Every outline winds clockwise on screen, so overlapping pieces of a letter
// fill as one under the nonzero rule; holes wind the other way.
juce::String polygon (Points points)
{
    double area = 0.0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0.0)
        std::reverse (points.begin(), points.end());

    juce::String d;
    for (size_t i = 0; i < points.size(); ++i)
        d << (i == 0 ? "M" : "L") << xy (points[i]) << " ";
    return d << "Z";
}

juce::String rect (double x, double y, double w, double h)
{
    return polygon ({ { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h } });
}

// A circle of four quarter arcs; clockwise for a shape, anticlockwise for a hole.
juce::String circle (Point c, double r, bool clockwise)
{
    const std::array<Point, 4> cw { Point { c.x, c.y - r }, Point { c.x + r, c.y }, Point { c.x, c.y + r }, Point { c.x - r, c.y } };
    const std::array<Point, 4> ccw { Point { c.x, c.y + r }, Point { c.x + r, c.y }, Point { c.x, c.y - r }, Point { c.x - r, c.y } };
    const auto& order = clockwise ? cw : ccw;
    const juce::String arc = "A" + number (r) + " " + number (r) + " 0 0 " + (clockwise ? "1 " : "0 ");
    juce::String d = "M" + xy ({ c.x - r, c.y }) + " ";
    for (const auto& p : order)
        d << arc << xy (p) << " ";
    return d << "Z";
}

// Where the line through p with direction u meets the horizontal line y
// (horizontal cut) or the vertical line x = value.
Point meet (Point p, Point u, bool horizontalCut, double value)
{
    if (horizontalCut)
        return { p.x + u.x * (value - p.y) / u.y, value };
    return { value, p.y + u.y * (value - p.x) / u.x };
}

// A straight stroke of the given width across its direction, along the
// centre line from a to b, each end cut square to an axis through its point.
juce::String slanted (Point a, Point b, double width, bool horizontalCutA, bool horizontalCutB)
{
    const auto u = b - a;
    const double length = std::hypot (u.x, u.y);
    const Point n { -u.y / length * width * 0.5, u.x / length * width * 0.5 };
    auto cutValue = [] (Point p, bool horizontal) { return horizontal ? p.y : p.x; };
    return polygon ({ meet (a + n, u, horizontalCutA, cutValue (a, horizontalCutA)),
                      meet (b + n, u, horizontalCutB, cutValue (b, horizontalCutB)),
                      meet (b - n, u, horizontalCutB, cutValue (b, horizontalCutB)),
                      meet (a - n, u, horizontalCutA, cutValue (a, horizontalCutA)) });
}

// The horizontal width of a stroke of the given width whose centre line
// rises by dy over dx.
double acrossHorizontally (double dx, double dy, double width)
{
    return width * std::hypot (dx, dy) / std::abs (dy);
}

juce::String letterN (double x, double w)
{
    // The diagonal meets the stems' outer corners, as in engraved capitals.
    double d = diagonal;
    for (int i = 0; i < 4; ++i)
        d = acrossHorizontally (w - d, capHeight, diagonal);
    return rect (x, top, stem, capHeight) + " " + rect (x + w - stem, top, stem, capHeight) + " "
         + slanted ({ x + d * 0.5, top }, { x + w - d * 0.5, bottom }, diagonal, true, true);
}

// A knob seen from the front: the ring with its pointer at twelve o'clock.
juce::String letterO (double x, double w)
{
    const Point c { x + w * 0.5, (top + bottom) * 0.5 };
    const double r = w * 0.5, inner = r - curve;
    const double pointerWidth = 26.0, pointerEnd = c.y - r + curve + 50.0;
    return circle (c, r, true) + " " + circle (c, inner, false) + " "
         + rect (c.x - pointerWidth * 0.5, c.y - r + curve * 0.5, pointerWidth, pointerEnd - (c.y - r + curve * 0.5)) + " "
         + circle ({ c.x, pointerEnd }, pointerWidth * 0.5, true);
}

juce::String letterR (double x, double w)
{
    const double right = x + w - 10.0;                 // the bowl stops short of the leg's foot
    const double bowlBottom = top + capHeight * 0.56;
    const double r = (bowlBottom - top) * 0.5;
    const double innerR = r - bar;
    const double arcX = right - r;

    juce::String bowl = "M" + xy ({ x, top }) + " L" + xy ({ arcX, top })
                      + " A" + number (r) + " " + number (r) + " 0 0 1 " + xy ({ right, top + r })
                      + " A" + number (r) + " " + number (r) + " 0 0 1 " + xy ({ arcX, bowlBottom })
                      + " L" + xy ({ x, bowlBottom }) + " Z";
    // The counter: straight along the bars, then round, wound the other way.
    const double innerRight = right - curve;
    const double innerArcX = innerRight - innerR;
    juce::String counter = "M" + xy ({ x + stem, top + bar }) + " L" + xy ({ x + stem, bowlBottom - bar })
                         + " L" + xy ({ innerArcX, bowlBottom - bar })
                         + " A" + number (innerR) + " " + number (innerR) + " 0 0 0 " + xy ({ innerRight, top + r })
                         + " A" + number (innerR) + " " + number (innerR) + " 0 0 0 " + xy ({ innerArcX, top + bar })
                         + " Z";

    const Point legTop { x + w * 0.46, bowlBottom - bar * 0.5 };
    double d = diagonal;
    for (int i = 0; i < 4; ++i)
        d = acrossHorizontally (x + w - d * 0.5 - legTop.x, bottom - legTop.y, diagonal);
    return rect (x, top, stem, capHeight) + " " + bowl + " " + counter + " "
         + slanted (legTop, { x + w - d * 0.5, bottom }, diagonal, true, true);
}

juce::String letterV (double x, double w)
{
    const double centre = x + w * 0.5;
    double d = diagonal;
    for (int i = 0; i < 4; ++i)
        d = acrossHorizontally (centre - (x + d * 0.5), capHeight, diagonal);
    return slanted ({ x + d * 0.5, top }, { centre, bottom }, diagonal, true, true) + " "
         + slanted ({ x + w - d * 0.5, top }, { centre, bottom }, diagonal, true, true);
}

juce::String letterE (double x, double w)
{
    const double middle = (top + bottom) * 0.5;
    return rect (x, top, stem, capHeight) + " " + rect (x, top, w, bar) + " "
         + rect (x, middle - bar * 0.5, w - 16.0, bar) + " " + rect (x, bottom - bar, w, bar);
}

juce::String letterK (double x, double w)
{
    // The arm leaves the stem a little below the middle and reaches the top
    // right corner; the leg grows out of the arm and lands at the bottom right.
    const Point armStart { x + stem * 0.5, top + capHeight * 0.62 };
    double d = diagonal;
    for (int i = 0; i < 4; ++i)
        d = acrossHorizontally (x + w - d * 0.5 - armStart.x, armStart.y - top, diagonal);
    const Point armEnd { x + w - d * 0.5, top };

    const Point legStart = armStart + (armEnd - armStart) * 0.40;
    double e = diagonal;
    for (int i = 0; i < 4; ++i)
        e = acrossHorizontally (x + w - e * 0.5 - legStart.x, bottom - legStart.y, diagonal);

    return rect (x, top, stem, capHeight) + " " + slanted (armStart, armEnd, diagonal, false, true) + " "
         + slanted (legStart, { x + w - e * 0.5, bottom }, diagonal, true, true);
}
} // namespace

juce::String makerLogoSvg()
{
    using Letter = juce::String (*) (double, double);
    struct Glyph
    {
        Letter draw;
        double width;
        double gapAfter; // optical correction of the even spacing
    };
    const double round = capHeight + 2.0 * overshoot;
    const std::array<Glyph, 6> glyphs { {
        { letterN, 256.0, -10.0 },
        { letterO, round, -10.0 },
        { letterR, 246.0, -24.0 },
        { letterV, 292.0, -8.0 },
        { letterE, 206.0, 0.0 },
        { letterK, 252.0, 0.0 },
    } };

    double used = 0.0;
    for (const auto& g : glyphs)
        used += g.width + g.gapAfter;
    const double gap = (boxWidth - used) / (double) (glyphs.size() - 1);

    juce::String s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1912.1067\" height=\"359.78668\""
                     " viewBox=\"0 0 1912.1067 359.78668\">\n"
                     "  <title>Norvek</title>\n";
    double x = 0.0;
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        const auto& g = glyphs[i];
        s << "  <path fill=\"#040606\" d=\"" << g.draw (x, g.width) << "\"/>\n";
        x += g.width + g.gapAfter + gap;
    }
    return s << "</svg>\n";
}
} // namespace vxart
