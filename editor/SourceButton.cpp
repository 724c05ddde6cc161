/*
 * Paints a round button from one image at rest and another while held, with a short text label on
 * top. The label's outline and its blurred glow or shadow are made on demand, one pair for each
 * mix of source and held state, and kept until the button's size changes. A paint therefore
 * normally just picks a pair and draws the blur, then the outline over it.
 */
#include "SourceButton.h"

#include "TunerArt.h"

#include <BinaryData.h>

#include <algorithm>

namespace norvek::tuner
{

namespace detail
{

juce::Path labelPath (const juce::String& text, float pointHeight, float kerningFactor,
                      juce::Rectangle<float> bounds, float baseline)
{
    const auto font = art::readoutFont().withPointHeight (pointHeight).withExtraKerningFactor (kerningFactor);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, baseline);

    juce::Path path;
    glyphs.createPath (path);
    // Centres the drawn outline, not the text's advance width, so side bearings and trailing
    // kerning don't push it off centre. An outline from x 0 to 120 in bounds centred on 100 moves
    // right by 40.
    path.applyTransform (juce::AffineTransform::translation (bounds.getCentreX() - path.getBounds().getCentreX(), 0.0f));
    return path;
}

} // namespace detail

namespace
{
// The glow (EXT: two wide red halos and a tight bright rim) or the drop
// shadow (INT) of a label, over the button's area in design pixels.
juce::Image labelShadow (const juce::Path& label, bool isExternal, juce::Rectangle<int> bounds)
{
    // At least one pixel each way keeps the image valid for a button without a size. It starts out
    // fully transparent, so only the blur ends up in it.
    juce::Image image (juce::Image::ARGB, std::max (bounds.getWidth(), 1), std::max (bounds.getHeight(), 1), true);
    juce::Graphics g (image);

    if (isExternal)
    {
        // Drawn from widest to tightest, so the bright rim lands on top of the halos.
        const juce::Colour glow (0xbac42424);
        juce::DropShadow (glow, 32, {}).drawForPath (g, label);
        juce::DropShadow (glow, 14, {}).drawForPath (g, label);
        juce::DropShadow (juce::Colour (0x8cff8c87), 4, {}).drawForPath (g, label);
    }
    else
    {
        juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 3, { 0, 2 }).drawForPath (g, label);
    }

    return image;
}
} // namespace

SourceButton::SourceButton()
    : norvek::Button ("Source"),
      normal (art::cached ("srcN", BinaryData::source_normal_png, BinaryData::source_normal_pngSize), 1),
      pressed (art::cached ("srcP", BinaryData::source_pressed_png, BinaryData::source_pressed_pngSize), 1)
{
    setTitle ("Source");
}

void SourceButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (down)
    {
        pressed.draw (g, *this, 0, { 10.0f, 8.0f, 191.0f, 190.0f }, 1.0f, 0.0f);
    }
    else
    {
        normal.draw (g, *this, 0, getLocalBounds().toFloat(), 1.0f, 0.0f);

        if (highlighted)
        {
            g.setColour (juce::Colours::white.withAlpha (0.04f));
            g.fillEllipse (14.0f, 12.0f, 183.0f, 182.0f);
        }
    }

    const auto isExternal = external == 1;
    auto& drawn = label (isExternal, down);

    drawn.shadow.draw (g, *this, 0, getLocalBounds().toFloat(), 1.0f, 0.0f);
    g.setColour (juce::Colour (isExternal ? 0xffff706e : 0xfffceecf));
    g.fillPath (drawn.path);
}

SourceButton::Label& SourceButton::label (bool isExternal, bool down)
{
    auto& made = labels[(isExternal ? 2 : 0) + (down ? 1 : 0)];
    const auto bounds = getLocalBounds();

    // A new entry has an empty madeFor, which equals the bounds of a button without a size. The
    // second test keeps that unmade entry from being returned as ready.
    if (made.madeFor == bounds && ! bounds.isEmpty())
        return made;

    // The label sits one design pixel lower while the button is held.
    const auto baseline = down ? 126.30005f : 125.30005f;
    made.path = detail::labelPath (isExternal ? "EXT" : "INT", 69.4f, 0.0432f, bounds.toFloat(), baseline);
    made.shadow = ScaledSheet (labelShadow (made.path, isExternal, bounds), 1);
    made.madeFor = bounds;
    return made;
}

} // namespace norvek::tuner
