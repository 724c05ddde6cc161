/*
 * Turns a deviation into whole cents and draws it as seven-segment digits in a bevelled window
 * with a fading line on either side. setReading reduces each tick to a presence flag and a number,
 * and repaints when that pair changes. paint draws the lines and then the window, which takes its
 * characters from textFor, their bit masks from segmentsFor and the shapes from segmentPaths.
 */
#include "CentsReadout.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace norvek::tuner
{

namespace
{
    // One digit's art is 48.62 x 68 units, drawn at 0.92; digits sit 49 units
    // apart, the sign takes 42.2.
    constexpr float kScale = 0.92f;
    constexpr float kDigitWidth = 48.62f;
    constexpr float kDigitPitch = 49.0f;
    constexpr float kSignWidth = 42.2f;
    // Half the drawn height of a digit: 68 x 0.92 / 2. It has to follow any change of kScale.
    constexpr float kHalfGlyphHeight = 31.28f;

    struct Line
    {
        juce::Colour colour;
        // The colour is full at fromX and gone at toX. The left pair fades leftwards, so its fromX
        // is the larger of the two.
        float fromX, toX;
        juce::Rectangle<float> area;
    };

    // Each line is strongest next to the window and fades away from it.
    const std::array<Line, 4>& sideLines()
    {
        static const auto shadow = juce::Colours::black.withAlpha (0.4675f);
        static const auto light = CentsReadout::kLineColour.withAlpha (0.55f);
        static const std::array<Line, 4> lines { {
            { shadow, 2230.0f, 1692.0f, { 1692.0f, 961.5f, 538.0f, 1.0f } },
            { light, 2231.0f, 1691.0f, { 1691.0f, 958.5f, 540.0f, 3.0f } },
            { shadow, 2630.0f, 3168.0f, { 2630.0f, 961.5f, 538.0f, 1.0f } },
            { light, 2629.0f, 3169.0f, { 2629.0f, 958.5f, 540.0f, 3.0f } },
        } };
        return lines;
    }

    // "translate(x y)" or "translate(x, y)" inside a transform attribute.
    std::optional<juce::Point<float>> translation (const juce::String& transform)
    {
        const auto start = transform.indexOf ("translate(");
        if (start < 0)
            return std::nullopt;

        // Skips the ten characters of "translate(". Unless exactly two numbers follow, nothing is
        // returned and segmentPaths leaves the path unshifted.
        const auto inside = transform.substring (start + 10);
        const auto end = inside.indexOfChar (')');
        if (end < 0)
            return std::nullopt;

        juce::StringArray numbers;
        numbers.addTokens (inside.substring (0, end), " ,", {});
        numbers.removeEmptyStrings();
        if (numbers.size() != 2)
            return std::nullopt;

        return juce::Point<float> { numbers[0].getFloatValue(), numbers[1].getFloatValue() };
    }
} // namespace

CentsReadout::CentsReadout()
{
    setInterceptsMouseClicks (false, false);
    setTitle ("Cents");
}

CentsReadout::~CentsReadout() = default;

void CentsReadout::setReading (float cents, bool newValid)
{
    // A deviation that is not finite keeps the number shown.
    const auto n = ! newValid ? 0 : (std::isfinite (cents) ? shownValue (cents) : value);
    // Whole numbers are compared, so a move from 4.6 to 5.4 shows 5 both times and costs no
    // repaint. The flag is compared too, because value is 0 both for a true zero and for no
    // reading.
    if (newValid == valid && n == value)
        return;

    valid = newValid;
    value = n;
    setDescription (describe (valid, value));
    repaint (windowArea());
}

void CentsReadout::paint (juce::Graphics& g)
{
    paintLines (g);
    paintWindow (g, kWindow);
}

void CentsReadout::paintLines (juce::Graphics& g) const
{
    for (const auto& line : sideLines())
    {
        g.setGradientFill (juce::ColourGradient::horizontal (line.colour, line.fromX, line.colour.withAlpha (0.0f), line.toX));
        g.fillRect (line.area);
    }
}

void CentsReadout::paintWindow (juce::Graphics& g, juce::Rectangle<float> window) const
{
    // Bezel: dark at the top, catching light at the bottom.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.7f), window.getY(),
                                                       juce::Colours::white.withAlpha (0.32f), window.getBottom()));
    g.fillRoundedRectangle (window, 22.0f);

    // The glass covers all but a 3 pixel rim of the bezel. Its corner radius is smaller by the
    // same 3, which keeps the rim even around the corners.
    const juce::Rectangle<float> glass { window.getX() + 3.0f, window.getY() + 3.0f,
                                         std::max (window.getWidth() - 6.0f, 0.0f),
                                         std::max (window.getHeight() - 6.0f, 0.0f) };
    g.setColour (juce::Colour (0xff080404));
    g.fillRoundedRectangle (glass, 19.0f);

    {
        // The shadow at the top is a plain rectangle, so it is clipped to the glass or its corners
        // would spill onto the bezel. The saved state drops that clip again before the digits are
        // drawn.
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path clip;
        clip.addRoundedRectangle (glass, 19.0f);
        g.reduceClipRegion (clip);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black, glass.getY(),
                                                           juce::Colours::transparentBlack, glass.getY() + 16.0f));
        g.fillRect (glass.withHeight (16.0f));
    }

    const auto text = textFor (valid, value);
    const auto hasSign = text.sign.isNotEmpty();
    // The last digit counts with its full width and the earlier ones with the pitch. For -12 this
    // is (49 + 48.62 + 42.2) x 0.92, about 128.6. Without a reading the blank sign still counts,
    // so the width is the same.
    const auto width = ((float) (text.digits.length() - 1) * kDigitPitch + kDigitWidth + (hasSign ? kSignWidth : 0.0f)) * kScale;
    const auto start = glass.getCentreX() - width * 0.5f;
    const auto top = glass.getCentreY() - kHalfGlyphHeight;

    const auto& segments = segmentPaths();
    juce::Path lit, unlit;

    auto addCharacter = [&] (juce::juce_wchar c, float x, int first, int last)
    {
        const auto transform = juce::AffineTransform::scale (kScale).translated (x, top);
        const auto mask = valid ? segmentsFor (c) : 0;

        // Bit i decides which path segment i joins: '5' is 0x6d, so a, c, d, f and g are lit while
        // b and e go to the unlit path.
        for (int i = first; i <= last; ++i)
            (((mask >> i) & 1) != 0 ? lit : unlit).addPath (segments[(size_t) i], transform);
    };

    auto digitsStart = start;
    if (hasSign)
    {
        // A sign uses only the middle bar and the plus sign's extra bar. A minus lights the first
        // and leaves the second unlit.
        addCharacter (text.sign[0], start, 6, 7);
        // 38.824 is kSignWidth x kScale, and the step of 45.08 below is kDigitPitch x kScale. Both
        // must change along with those constants, or the digits will no longer fit the centred
        // width.
        digitsStart = start + 38.824f;
    }

    // Without a reading the middle bars stay out: two empty digit outlines.
    for (int i = 0; i < text.digits.length(); ++i)
        addCharacter (text.digits[i], digitsStart + 45.08f * (float) i, 0, valid ? 6 : 5);

    if (! valid || dimUnlit)
    {
        g.setColour (kWindowRed.withAlpha (0.12f));
        g.fillPath (unlit);
    }

    g.setColour (kWindowRed);
    g.fillPath (lit);
}

const std::array<juce::Path, 8>& CentsReadout::segmentPaths()
{
    static const auto paths = []
    {
        std::array<juce::Path, 8> result;
        const auto xml = juce::parseXML (juce::String::createStringFromData (BinaryData::cents_digit_svg,
                                                                              BinaryData::cents_digit_svgSize));
        // If the art cannot be parsed, all eight paths stay empty for the life of the process, and
        // the window is drawn without segments.
        if (xml == nullptr)
            return result;

        for (auto* element : xml->getChildWithTagNameIterator ("path"))
        {
            const auto id = element->getStringAttribute ("id");
            if (id.length() != 5 || ! id.startsWith ("seg ") || id[4] < 'a')
                continue;

            // Letters count from 'a', so "seg c" goes to index 2. The 'v' would come out as 21 and
            // be dropped by the check below, so it is placed at 7 by hand.
            const auto index = id[4] == 'v' ? 7 : (int) (id[4] - 'a');
            if (index > 7)
                continue;

            auto path = juce::Drawable::parseSVGPath (element->getStringAttribute ("d"));
            if (const auto offset = translation (element->getStringAttribute ("transform")))
                path.applyTransform (juce::AffineTransform::translation (*offset));

            result[(size_t) index] = path;
        }
        return result;
    }();
    return paths;
}

int CentsReadout::segmentsFor (juce::juce_wchar c) noexcept
{
    static constexpr int digits[] = { 0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f };

    if (c >= '0' && c <= '9')
        return digits[c - '0'];
    if (c == '+')
        return 0xc0;
    if (c == '-')
        return 0x40;
    return 0;
}

int CentsReadout::shownValue (float cents) noexcept
{
    // A NaN has no whole number (its conversion would be undefined).
    if (std::isnan (cents))
        return 0;

    // Clamping before the conversion turns an infinity into 50 or -50, so the cast stays in range.
    return (int) std::round (std::clamp (cents, -50.0f, 50.0f));
}

CentsReadout::Text CentsReadout::textFor (bool isValid, int shown)
{
    if (! isValid)
        return { " ", "  " };

    // The sign is kept apart from the digits, so -7 becomes "-" and "7". Zero has no sign and its
    // digit is centred alone.
    return { shown > 0 ? "+" : (shown < 0 ? "-" : ""), juce::String (std::abs (shown)) };
}

juce::String CentsReadout::describe (bool isValid, int shown)
{
    if (! isValid)
        return "No reading";

    // Only the plus is added by hand, as the number's own text already carries a minus.
    return (shown > 0 ? "+" : "") + juce::String (shown) + " cents";
}

juce::Rectangle<int> CentsReadout::windowArea()
{
    // Rounds outward before adding a pixel on each side, so a window at fractional coordinates is
    // still fully covered.
    return kWindow.getSmallestIntegerContainer().expanded (1);
}

} // namespace norvek::tuner
