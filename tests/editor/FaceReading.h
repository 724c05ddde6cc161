#pragma once

// Reads a picture of the tuner face as a person would: which of the note's
// segments and which of the readout's segments glow red, whether the sign is
// lit, how bright an LED is. A picture is read through the transform from
// design pixels (the 4860 x 1498 canvas) to its own pixels. The expected
// segments are written out here, not taken from the widgets.

#include "CentsReadout.h"
#include "FaceGeometry.h"
#include "NoteDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace norvek::tuner::testing
{

// How strongly a pixel is red rather than any other colour (0 to 255).
inline int redness (juce::Colour c)
{
    return std::max (0, (int) c.getRed() - std::max ((int) c.getGreen(), (int) c.getBlue()));
}

// Mean redness of the picture's pixels whose centres lie inside the design
// path and not within a pixel of `away` (a lit part crossing it); -1 when no
// pixel centre is left.
inline float meanRedness (const juce::Image& image, const juce::Path& designPath,
                          const juce::AffineTransform& designToImage, const juce::Path& away = {})
{
    const auto pixel = 1.0f / std::sqrt (std::abs (designToImage.getDeterminant()));
    juce::Path nearAway;
    juce::PathStrokeType (2.0f * pixel).createStrokedPath (nearAway, away);

    const auto toDesign = designToImage.inverted();
    const auto box = designPath.getBoundsTransformed (designToImage).getSmallestIntegerContainer().getIntersection (
        image.getBounds());
    long sum = 0;
    int inside = 0;

    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            auto p = juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).transformedBy (toDesign);
            if (! designPath.contains (p) || away.contains (p) || nearAway.contains (p))
                continue;
            ++inside;
            sum += redness (image.getPixelAt (x, y));
        }

    return inside > 0 ? (float) sum / (float) inside : -1.0f;
}

// Lit red reads well above this; the faint unlit segments (red at 0.12 on
// the dark screen) and unlit engraving well below.
constexpr float kLitRedness = 90.0f;
constexpr float kUnlitRedness = 50.0f;

inline void expectLit (float redness, bool lit, const juce::String& what)
{
    ASSERT_GE (redness, 0.0f) << what << " covers no pixel";
    if (lit)
        EXPECT_GT (redness, kLitRedness) << what << " should be lit";
    else
        EXPECT_LT (redness, kUnlitRedness) << what << " should be dark";
}

enum class Sign
{
    dark,   // engraved, unlit
    tinted, // engraved, tinted red under the mouse
    lit
};

// The note's letter: segments a to n lit exactly as named in `segments`
// ("" for no note), and the sign (flat or sharp) as given.
inline void expectNote (const juce::Image& image, const juce::AffineTransform& designToImage,
                        const juce::String& segments, bool flats, Sign sign)
{
    const auto letter = juce::AffineTransform::scale (1.1865234f).translated (2342.1973f, 230.85547f);
    for (int i = 0; i < 14; ++i)
    {
        auto path = NoteDisplay::segmentPaths()[(size_t) i];
        path.applyTransform (letter);
        const auto name = juce::String::charToString ((juce::juce_wchar) ('a' + i));
        expectLit (meanRedness (image, path, designToImage), segments.contains (name), "note segment " + name);
    }

    auto signPath = flats ? NoteDisplay::flatPath() : NoteDisplay::sharpPath();
    signPath.applyTransform (juce::AffineTransform::scale (1.1865234f).translated (2605.6055f, 208.31152f));
    const auto red = meanRedness (image, signPath, designToImage);
    const juce::String what = flats ? "flat sign" : "sharp sign";

    if (sign == Sign::tinted)
    {
        // Red at 0.35 over the engraving.
        EXPECT_GT (red, 40.0f) << what << " should be tinted";
        EXPECT_LT (red, 120.0f) << what << " should be tinted, not lit";
    }
    else
    {
        expectLit (red, sign == Sign::lit, what);
    }
}

// The segments of the note letters.
inline juce::String letterSegments (juce::juce_wchar letter)
{
    switch (letter)
    {
        case 'A': return "abcefgn";
        case 'B': return "abcdiln";
        case 'C': return "adef";
        case 'D': return "abcdil";
        case 'E': return "adefg";
        case 'F': return "aefg";
        case 'G': return "acdefn";
        default: return {};
    }
}

// Seven-segment masks (bit i = segment a + i, bit 7 the plus sign's upright).
inline int readoutMask (juce::juce_wchar c)
{
    switch (c)
    {
        case '0': return 0x3f;
        case '1': return 0x06;
        case '2': return 0x5b;
        case '3': return 0x4f;
        case '4': return 0x66;
        case '5': return 0x6d;
        case '6': return 0x7d;
        case '7': return 0x07;
        case '8': return 0x7f;
        case '9': return 0x6f;
        case '+': return 0xc0;
        case '-': return 0x40;
        default: return 0;
    }
}

// The cents readout showing `shown` (e.g. "+23", "-4", "0"), or nothing
// when it is empty: the sign and the digits centred in the glass, each
// segment lit as its character needs.
inline void expectReadout (const juce::Image& image, const juce::AffineTransform& designToImage,
                           const juce::String& shown)
{
    const bool valid = shown.isNotEmpty();
    const auto sign = valid ? shown.retainCharacters ("+-") : juce::String (" ");
    const auto digits = valid ? shown.removeCharacters ("+-") : juce::String ("  ");

    const auto glass = CentsReadout::kWindow.reduced (3.0f);
    const auto width = ((float) (digits.length() - 1) * 49.0f + 48.62f + (sign.isEmpty() ? 0.0f : 42.2f)) * 0.92f;
    const auto start = glass.getCentreX() - width * 0.5f;
    const auto top = glass.getCentreY() - 31.28f;

    auto check = [&] (juce::juce_wchar c, float x, std::initializer_list<int> drawn, const juce::String& what)
    {
        const auto mask = valid ? readoutMask (c) : 0;
        const auto place = juce::AffineTransform::scale (0.92f).translated (x, top);

        // The plus sign's upright crosses its bar: a dark one is read beside
        // a lit bar.
        juce::Path lit;
        for (const auto i : drawn)
            if (((mask >> i) & 1) != 0)
                lit.addPath (CentsReadout::segmentPaths()[(size_t) i], place);

        for (const auto i : drawn)
        {
            auto path = CentsReadout::segmentPaths()[(size_t) i];
            path.applyTransform (place);
            const auto on = ((mask >> i) & 1) != 0;
            expectLit (meanRedness (image, path, designToImage, on ? juce::Path() : lit), on,
                       "readout " + what + " segment " + juce::String (i) + " of '" + shown + "'");
        }
    };

    if (sign.isNotEmpty())
        check (sign[0], start, { 6, 7 }, "sign");

    const auto begin = start + (sign.isEmpty() ? 0.0f : 38.824f);
    for (int i = 0; i < digits.length(); ++i)
    {
        if (valid)
            check (digits[i], begin + 45.08f * (float) i, { 0, 1, 2, 3, 4, 5, 6 }, "digit " + juce::String (i));
        else
            check (' ', begin + 45.08f * (float) i, { 0, 1, 2, 3, 4, 5 }, "digit " + juce::String (i));
    }
}

// Mean brightness of the picture over a design rectangle.
inline float meanBrightness (const juce::Image& image, juce::Rectangle<float> design,
                             const juce::AffineTransform& designToImage)
{
    const auto box = design.transformedBy (designToImage).getSmallestIntegerContainer().getIntersection (
        image.getBounds());
    double sum = 0.0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            sum += (double) image.getPixelAt (x, y).getBrightness();
    return (float) (sum / std::max (1, box.getWidth() * box.getHeight()));
}

// Pixels that differ by more than `tolerance` in any channel over a design
// rectangle of two pictures of the same size.
inline int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<float> design,
                            const juce::AffineTransform& designToImage, int tolerance = 2)
{
    const auto box = design.transformedBy (designToImage).getSmallestIntegerContainer().getIntersection (
        a.getBounds());
    int n = 0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (std::abs (p.getRed() - q.getRed()) > tolerance || std::abs (p.getGreen() - q.getGreen()) > tolerance
                || std::abs (p.getBlue() - q.getBlue()) > tolerance)
                ++n;
        }
    return n;
}

inline juce::Rectangle<float> ledArea (int position)
{
    const auto& e = face::kLeds[(size_t) position];
    return { e.x, e.y, e.w, e.h };
}

inline juce::Rectangle<float> arrowArea() { return { face::kArrow.x, face::kArrow.y, face::kArrow.w, face::kArrow.h }; }

// Compares a picture's LEDs and arrow with a picture of the same face without
// a reading: the LEDs in `lit` and, when `arrowLit`, the arrow are clearly
// brighter; every other LED but those in `skip` and the arrow otherwise look
// exactly the same.
inline void expectLeds (const juce::Image& image, const juce::Image& unlit, const juce::AffineTransform& designToImage,
                        std::initializer_list<int> lit, bool arrowLit, std::initializer_list<int> skip = {})
{
    for (int p = 0; p < 21; ++p)
    {
        const auto area = ledArea (p);
        if (std::find (skip.begin(), skip.end(), p) != skip.end())
            continue;
        if (std::find (lit.begin(), lit.end(), p) != lit.end())
            EXPECT_GT (meanBrightness (image, area, designToImage), meanBrightness (unlit, area, designToImage) * 1.3f)
                << "LED " << p << " should be lit";
        else
            EXPECT_EQ (differingPixels (image, unlit, area, designToImage), 0) << "LED " << p << " should be dark";
    }

    if (arrowLit)
        EXPECT_GT (meanBrightness (image, arrowArea(), designToImage),
                   meanBrightness (unlit, arrowArea(), designToImage) * 1.3f)
            << "the arrow should be lit";
    else
        EXPECT_EQ (differingPixels (image, unlit, arrowArea(), designToImage), 0) << "the arrow should be dark";
}

} // namespace norvek::tuner::testing
