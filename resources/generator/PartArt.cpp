/*
 * Renders the parts of the tuner that lie over the background as separate images: LED strips,
 * arrows, keys, slider knob and note window frame. The functions work from back to front, with
 * blurred glow or shadow first where there is one, then the body and then the highlights, and
 * return a new image without keeping state between calls. LED frames, step arrows and the knob are
 * drawn several times larger and averaged down, while the keys, the in-tune arrow and the note
 * frame are drawn at their final size. Both kinds of key share one cap routine, and their released
 * and pressed pictures differ in size and origin, so the geometry is shifted to match.
 */
#include "PartArt.h"

#include "ArtTools.h"
#include "ArtGeometry.h"
#include "MeterCurve.h"

#include <cmath>

namespace vxart
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// The lens: one size for every LED, the largest that fits every rectangle at
// its tilt with room left for the bezel and the glow.
juce::Point<float> lensSize()
{
    // Starts far above any real size, so the first LED already replaces it and the smallest limit
    // wins.
    float length = 1.0e6f;
    for (int i = 0; i < 21; ++i)
    {
        const auto& p = ledPlaces()[(size_t) i];
        // A lens needs the same room whichever way it leans, so the sign of the tilt is dropped.
        const float a = std::abs (meterAngle ((float) i)), c = std::cos (a), s = std::sin (a);
        constexpr float aspect = 0.40f;
        // A lens of length L tilted by a covers L(c + 0.4s) across and L(s + 0.4c) down, and each
        // may take 80 % of the rectangle. An untilted LED of 100 x 80 allows min(80, 160) = 80,
        // which gives a lens of 80 x 32.
        length = std::min ({ length, 0.80f * p.w / (c + aspect * s), 0.80f * p.h / (s + aspect * c) });
    }
    // The 0.40 here must equal the aspect used in the loop, or the fit no longer holds.
    return { length, length * 0.40f };
}

juce::Path roundedRect (juce::Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}
} // namespace

juce::Colour ledHue (int index, float saturation, float brightness)
{
    // The centre LED, at 0 cents on the scale, is the green one; the in-tune arrow asks for the
    // same index to match it.
    if (index == 10)
        return juce::Colour::fromHSV (0.355f, saturation, brightness, 1.0f);
    // Cyan next to the centre, deepening to blue at the ends.
    const float d = (float) std::abs (index - 10) / 10.0f;
    // Depends on the distance from the centre alone, so both sides match: LEDs 9 and 11 get a hue
    // of 0.551, LEDs 0 and 20 get 0.605.
    return juce::Colour::fromHSV (0.545f + 0.06f * d, saturation, brightness, 1.0f);
}

juce::Image ledStrip (int index)
{
    // The index must be from 0 to 20, since it is used here without a check. The result holds four
    // frames from top to bottom, from unlit to full brightness.
    const auto& place = ledPlaces()[(size_t) index];
    const float angle = meterAngle ((float) index);
    const auto lens = lensSize();
    constexpr float ss = 3.0f;   // drawn at three times the design size, then averaged down
    // Rounded up, so that the enlarged frame is never smaller than the LED's rectangle.
    const int w = (int) std::ceil (place.w * ss), h = (int) std::ceil (place.h * ss);
    // The lens is drawn flat around the origin in design units; this tilts it, enlarges it and
    // then moves it to the middle of the frame. The order matters, as moving first would swing it
    // off centre.
    const auto toFrame = juce::AffineTransform::rotation (angle).scaled (ss).translated ((float) w * 0.5f, (float) h * 0.5f);

    const auto lensRect = juce::Rectangle<float> (lens.x, lens.y).withCentre ({});
    const auto lensPath = roundedRect (lensRect, lens.y * 0.30f);
    // The corner radius grows by the same 7 as the rectangle, which keeps the bezel equally wide
    // round the corners.
    const auto bezelPath = roundedRect (lensRect.expanded (7.0f), lens.y * 0.30f + 7.0f);

    juce::Image strip (juce::Image::ARGB, place.frameWidth, place.frameHeight * 4, true, juce::SoftwareImageType());

    for (int level = 0; level < 4; ++level)
    {
        // A fresh transparent frame for each level, so that no glow carries over from the one
        // before.
        juce::Image frame (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics g (frame);

            // Light spilling out round the bezel.
            if (level > 0)
            {
                // The glow grows with the level: a third at level 1, two thirds at level 2, full
                // at level 3.
                const float k = (float) level / 3.0f;
                juce::Path outer (lensPath);
                // softPath works in frame pixels, so it is given a path that is already tilted and
                // enlarged.
                outer.applyTransform (toFrame);
                // A wide halo first, then a tighter and paler one over it, so the light falls off
                // quickly near the lens and slowly further out.
                g.drawImageAt (softPath (outer, w, h, ledHue (index, 0.9f, 1.0f).withAlpha (0.95f * k), 10.0f * ss), 0, 0);
                g.drawImageAt (softPath (outer, w, h, ledHue (index, 0.7f, 1.0f).withAlpha (0.8f * k), 4.0f * ss), 0, 0);
            }

            // Set only after the halos are drawn, which are already in frame pixels and would
            // otherwise be tilted and enlarged twice. From here on, coordinates are those of the
            // flat lens.
            g.addTransform (toFrame);

            // Bezel: a dark ring, lit along its lower edge, shaded along its top.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050506), 0.0f, -lens.y * 0.5f - 7.0f,
                                                     juce::Colour (0xff2c2e33), 0.0f, lens.y * 0.5f + 7.0f, false));
            g.fillPath (bezelPath);
            if (level > 0)
            {
                // The bezel catches the light of its own lens.
                g.setColour (ledHue (index, 0.8f, 1.0f).withAlpha (0.22f * (float) level / 3.0f));
                g.fillPath (bezelPath);
            }
            g.setColour (juce::Colours::black.withAlpha (0.85f));
            // A dark gap 2.5 units wide between bezel and lens; the lens painted next covers its
            // middle.
            g.fillPath (roundedRect (lensRect.expanded (2.5f), lens.y * 0.30f + 2.5f));

            // Lens body.
            if (level == 0)
            {
                // Unlit, the lens is lighter towards the bottom, like a dark plastic block lit
                // from above.
                juce::ColourGradient body (ledHue (index, 0.55f, 0.20f), 0.0f, lens.y * 0.35f,
                                           ledHue (index, 0.6f, 0.06f), 0.0f, -lens.y * 0.5f, false);
                g.setGradientFill (body);
                g.fillPath (lensPath);
            }
            else
            {
                // Steps 1 and 2 stay saturated; only the full step gets a hot
                // core, so that it is always the brightest of the four.
                const float v = level == 1 ? 0.42f : (level == 2 ? 0.78f : 1.0f);
                const float coreSat = level == 3 ? 0.28f : 0.9f;
                // Dark rim, bright middle: after the meter compresses the
                // brightest tones the lens still reads as rounded.
                // The centre LED is never compressed, so it keeps a brighter rim.
                const float rim = index == 10 ? 0.62f : 0.42f;
                juce::ColourGradient body (ledHue (index, coreSat, v), 0.0f, 0.0f,
                                           ledHue (index, 1.0f, v * rim), lens.x * 0.5f, 0.0f, true);
                body.addColour (0.35, ledHue (index, (coreSat + 1.0f) * 0.5f, v * 0.97f));
                body.addColour (0.75, ledHue (index, 1.0f, v * (rim + 0.22f)));
                // Squeezes the round gradient into an ellipse. For a lens of 80 x 32 it reaches 40
                // across but 25.6 down, so the top and bottom edges, 16 from the middle, stop at
                // about 0.63 of the ramp and stay brighter than the two ends.
                g.setFillType (juce::FillType (body).transformed (juce::AffineTransform::scale (1.0f, 1.6f * lens.y / lens.x)));
                g.fillPath (lensPath);
            }

            // Prism lines across the lens, as moulded into the plastic.
            {
                g.saveState();
                // Keeps the prism lines and the inner shadow, both drawn as plain rectangles,
                // inside the rounded lens.
                g.reduceClipRegion (lensPath);
                g.setColour (juce::Colours::black.withAlpha (level == 0 ? 0.22f : 0.06f));
                // One line every 7 units: a lens 80 long gets eleven, from -36 to 34.
                for (float x = lensRect.getX() + 4.0f; x < lensRect.getRight(); x += 7.0f)
                    g.fillRect (juce::Rectangle<float> (x, lensRect.getY(), 1.4f, lensRect.getHeight()));
                // Inner shadow under the bezel's top edge.
                g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (level == 0 ? 0.55f : 0.30f), 0.0f, lensRect.getY(),
                                                         juce::Colours::transparentBlack, 0.0f, lensRect.getY() + lens.y * 0.35f, false));
                g.fillRect (lensRect);
                g.restoreState();
            }

            // Glass: a soft reflection over the upper half.
            {
                juce::Path shine;
                // Inset from the lens, so that a rim of its own colour stays visible round the
                // reflection.
                const auto r = lensRect.reduced (lens.y * 0.16f, lens.y * 0.10f);
                shine.addRoundedRectangle (r.withHeight (r.getHeight() * 0.42f), lens.y * 0.16f);
                g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (level == 0 ? 0.16f : 0.20f), 0.0f, r.getY(),
                                                         juce::Colours::white.withAlpha (0.0f), 0.0f, r.getY() + r.getHeight() * 0.42f, false));
                g.fillPath (shine);
            }
        }
        // The halo may still have some strength at the frame's border, so a margin of 5 design
        // units, given in enlarged pixels, is faded to avoid a hard cut.
        fadeEdges (frame, 5.0f * ss, 5.0f * ss);
        const auto small = areaResample (frame, place.frameWidth, place.frameHeight);
        juce::Graphics sg (strip);
        // Frames are stacked downwards: with a frame height of 50, level 2 starts at 100. Whatever
        // shows the strip has to pick the level by this offset.
        sg.drawImageAt (small, 0, level * place.frameHeight);
    }
    return strip;
}

juce::Image inTuneArrow (bool lit)
{
    // Lit and unlit arrows have the same size and outline, so one can replace the other without a
    // jump.
    constexpr int w = 424, h = 448;
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());

    // An upward triangle pointing at the centre LED, with rounded corners.
    juce::Path tri;
    tri.addTriangle (212.0f, 92.0f, 352.0f, 338.0f, 72.0f, 338.0f);
    tri = tri.createPathWithRoundedCorners (26.0f);
    juce::Path bezel;
    // A larger triangle round the first, with wider corners to match, which shows as a frame once
    // the arrow is painted over it.
    bezel.addTriangle (212.0f, 58.0f, 384.0f, 358.0f, 40.0f, 358.0f);
    bezel = bezel.createPathWithRoundedCorners (40.0f);

    juce::Graphics g (image);
    if (lit)
    {
        // Drawn before the bezel, which hides the middle of the glow and leaves a halo outside.
        // The blur is wide first and then tight, as for the LEDs.
        g.drawImageAt (softPath (tri, w, h, ledHue (10, 0.9f, 1.0f).withAlpha (0.65f), 46.0f), 0, 0);
        g.drawImageAt (softPath (tri, w, h, ledHue (10, 0.7f, 1.0f).withAlpha (0.8f), 16.0f), 0, 0);
    }
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050506), 0.0f, 58.0f, juce::Colour (0xff2e3035), 0.0f, 358.0f, false));
    g.fillPath (bezel);
    juce::Path edge (tri);
    g.setColour (juce::Colours::black);
    // The stroke is centred on the arrow's edge and its inner half is painted over later, leaving
    // a black gap of 7 pixels.
    g.strokePath (edge, juce::PathStrokeType (14.0f, juce::PathStrokeType::curved));

    if (lit)
    {
        // Centred low in the triangle with a radius of 170. Before rounding, the tip is 158 away
        // and the lower corners about 165, so the three corners darken nearly alike.
        juce::ColourGradient body (ledHue (10, 0.25f, 1.0f), 212.0f, 250.0f, ledHue (10, 1.0f, 0.75f), 212.0f, 80.0f, true);
        body.addColour (0.5, ledHue (10, 0.7f, 0.98f));
        g.setGradientFill (body);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (ledHue (10, 0.5f, 0.17f), 212.0f, 320.0f, ledHue (10, 0.6f, 0.05f), 212.0f, 100.0f, false));
    }
    g.fillPath (tri);

    g.saveState();
    g.reduceClipRegion (tri);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (lit ? 0.32f : 0.14f), 0.0f, 120.0f,
                                             juce::Colours::white.withAlpha (0.0f), 0.0f, 240.0f, false));
    // Ends at 240, where the gradient has reached zero, so the sheen has no lower edge.
    g.fillRect (0, 0, w, 240);
    g.restoreState();
    // Fades the outer 24 pixels, so that the wide glow does not end in a straight line at the
    // image's border.
    fadeEdges (image, 24.0f, 24.0f);
    return image;
}

juce::Image stepArrow (bool up)
{
    constexpr int ss = 4, w = 50, h = 37;
    juce::Image big (juce::Image::ARGB, w * ss, h * ss, true, juce::SoftwareImageType());
    {
        juce::Graphics g (big);
        // Lets the shapes below be given in final pixels although the image is four times as
        // large.
        g.addTransform (juce::AffineTransform::scale ((float) ss));
        juce::Path tri;
        // Small enough that the two arrows, whose images overlap, stay apart.
        if (up)
            tri.addTriangle (25.0f, 7.0f, 38.0f, 24.0f, 12.0f, 24.0f);
        else
            tri.addTriangle (12.0f, 13.0f, 38.0f, 13.0f, 25.0f, 30.0f);
        // Both triangles are 26 wide and 17 high, but the one pointing down sits 6 lower in its
        // image.
        tri = tri.createPathWithRoundedCorners (2.5f);
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillPath (tri, juce::AffineTransform::translation (0.0f, 1.6f));
        // One gradient from 7 to 30 spans both positions, so the upper arrow takes its lighter
        // part and the lower one its darker part.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffceecf), 0.0f, 7.0f, juce::Colour (0xffb9b09a), 0.0f, 30.0f, false));
        g.fillPath (tri);
    }
    return areaResample (big, w, h);
}

namespace
{
void keyLabel (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, float alpha)
{
    // oblongKey measures the label with these same settings to place it, so the two fonts must
    // stay equal.
    const auto font = interFont ("SemiBold", 50.0f).withExtraKerningFactor (0.14f);
    // The 15 added to the centre turns it into a baseline, so that the capitals sit about the
    // middle.
    const auto path = textPath (font, text, centre.x, centre.y + 15.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f * alpha));
    // The dark copy is moved up and the light copy down, and the letters painted last leave a
    // sliver of each: the print looks sunk into the cap.
    g.fillPath (path, juce::AffineTransform::translation (0.0f, -1.5f));
    g.setColour (juce::Colours::white.withAlpha (0.10f * alpha));
    g.fillPath (path, juce::AffineTransform::translation (0.0f, 1.5f));
    g.setColour (juce::Colour (0xffdedbcf).withAlpha (alpha));
    g.fillPath (path);
}

void lamp (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour, bool lit, int imageW, int imageH)
{
    juce::Path p;
    // A corner radius of half the height gives the lamp fully round ends.
    p.addRoundedRectangle (r, r.getHeight() * 0.5f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.fillRoundedRectangle (r.expanded (3.0f), r.getHeight() * 0.5f + 3.0f);
    if (lit)
    {
        // The glow image is as large as the whole key image and drawn at its corner, which is why
        // the size is passed in and the rectangle must be in image coordinates.
        g.drawImageAt (softPath (p, imageW, imageH, colour.withAlpha (0.9f), 14.0f), 0, 0);
        // Nearly white in the middle and pure colour at the ends, as if a bulb sat behind it.
        g.setGradientFill (juce::ColourGradient (colour.interpolatedWith (juce::Colours::white, 0.55f), r.getCentreX(), r.getCentreY(),
                                                 colour, r.getRight(), r.getCentreY(), true));
    }
    else
    {
        // Unlit, the same colour is kept at 28 % brightness below and 10 % above, so the lamp's
        // colour can still be made out.
        g.setGradientFill (juce::ColourGradient (colour.withMultipliedBrightness (0.28f), 0.0f, r.getBottom(),
                                                 colour.withMultipliedBrightness (0.10f), 0.0f, r.getY(), false));
    }
    g.fillPath (p);
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.45f : 0.18f));
    g.fillRoundedRectangle (r.reduced (r.getHeight() * 0.2f, r.getHeight() * 0.18f).withHeight (r.getHeight() * 0.28f), r.getHeight() * 0.14f);
}

// The face of a key: a slightly domed plastic cap lit from above.
void keyCap (juce::Graphics& g, const juce::Path& face, juce::Rectangle<float> r, bool pressed)
{
    // A held key is darker overall, as it sits lower and catches less light.
    const auto top = pressed ? juce::Colour (0xff3a3d43) : juce::Colour (0xff4b4f56);
    const auto bottom = pressed ? juce::Colour (0xff26282c) : juce::Colour (0xff2f3236);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false));
    g.fillPath (face);

    g.saveState();
    // The sheen and specks are laid over the bounding rectangle, so the clip is what fits them to
    // a round or rounded cap.
    g.reduceClipRegion (face);
    // A broad soft sheen across the upper part.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (pressed ? 0.04f : 0.09f), r.getCentreX(), r.getY() + r.getHeight() * 0.15f,
                                             juce::Colours::white.withAlpha (0.0f), r.getCentreX(), r.getY() + r.getHeight() * 0.85f, true));
    g.fillRect (r);
    // Fine texture so that the cap reads as matte plastic.
    Noise noise (pressed ? 71 : 17);
    // One speck for every 20 square pixels: a face of 400 x 130 gets 2600.
    for (int i = 0; i < (int) (r.getWidth() * r.getHeight() * 0.05f); ++i)
    {
        // Noise from -1 to 1 is mapped to 0 to 1 and then spread over the width. Each speck draws
        // three values in turn, for x, y and shade.
        const float x = r.getX() + (noise.next() * 0.5f + 0.5f) * r.getWidth();
        const float y = r.getY() + (noise.next() * 0.5f + 0.5f) * r.getHeight();
        g.setColour ((noise.next() > 0.0f ? juce::Colours::white : juce::Colours::black).withAlpha (0.035f));
        g.fillRect (x, y, 1.0f, 1.0f);
    }
    if (pressed)
    {
        // Held down: the rim of the recess shades the top of the cap.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), 0.0f, r.getY(),
                                                 juce::Colours::transparentBlack, 0.0f, r.getY() + 26.0f, false));
        g.fillRect (r);
    }
    g.restoreState();

    // Bevel: a light rim along the top, a dark one along the bottom.
    g.saveState();
    // Clipping to the face hides the outer half of the stroke, so the bevel is half as wide as the
    // stroke: 2.25 pixels when released, 1.5 when held.
    g.reduceClipRegion (face);
    juce::Path rim (face);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (pressed ? 0.10f : 0.30f), 0.0f, r.getY(),
                                             juce::Colours::black.withAlpha (0.5f), 0.0f, r.getBottom(), false));
    g.strokePath (rim, juce::PathStrokeType (pressed ? 3.0f : 4.5f));
    g.restoreState();
}
} // namespace

juce::Image oblongKey (const juce::String& label, juce::Colour lampColour, bool pressed)
{
    // The pressed picture is smaller because it covers only the pressed bounds, so whoever shows
    // it must place it at that rectangle's corner and not at the button's.
    const int w = pressed ? 441 : 488, h = pressed ? 151 : 178;
    // Key geometry in the button's own coordinates; the pressed image starts
    // at the pressed bounds' corner.
    const auto origin = pressed ? oblongPressedBounds.getPosition() : juce::Point<float> {};
    // Moves the face from button to image coordinates: with pressed bounds starting at (20, 20), a
    // face at x = 34 lands at 14. A released key starts at zero and does not move.
    auto face = oblongFace.translated (-origin.x, -origin.y);
    if (pressed)
        face = face.translated (0.0f, oblongTravel);
    juce::Path facePath;
    facePath.addRoundedRectangle (face, oblongCorner);

    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    // Shadow and side wall: a raised key stands on its wall; a held one sits
    // nearly flush in its recess.
    if (pressed)
    {
        g.drawImageAt (softPath (facePath, w, h, juce::Colours::black.withAlpha (0.7f), 3.0f, { 0.0f, 1.0f }), 0, 0);
    }
    else
    {
        // A raised key throws a wider shadow, further down, than a held one.
        g.drawImageAt (softPath (facePath, w, h, juce::Colours::black.withAlpha (0.8f), 9.0f, { 0.0f, 12.0f }), 0, 0);
        juce::Path wall;
        // The wall is the face's outline lowered by the key's travel. The cap covers the rest, so
        // just a strip along the bottom shows, and a held key's cap comes down to this very place.
        wall.addRoundedRectangle (face.translated (0.0f, oblongTravel), oblongCorner);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d1f22), 0.0f, face.getBottom() - 10.0f,
                                                 juce::Colour (0xff0c0d0e), 0.0f, face.getBottom() + oblongTravel, false));
        g.fillPath (wall);
    }

    keyCap (g, facePath, face, pressed);

    // The label with its lamp to the left.
    const auto font = interFont ("SemiBold", 50.0f).withExtraKerningFactor (0.14f);
    juce::GlyphArrangement ga;
    ga.addLineOfText (font, label, 0.0f, 0.0f);
    // Measured so that lamp, gap and label can be centred as one group. With text 200 wide the
    // total is 260: the lamp starts 130 left of the centre and the text is centred 30 to its
    // right.
    const float textWidth = ga.getBoundingBox (0, -1, true).getWidth();
    const float lampW = 34.0f, spacing = 26.0f;
    const float total = lampW + spacing + textWidth;
    const float startX = face.getCentreX() - total * 0.5f;
    const float cy = face.getCentreY();
    // The lamp is lit in the pressed picture and dark in the released one, so a single picture
    // shows both states of the key.
    lamp (g, { startX, cy - 7.0f, lampW, 14.0f }, lampColour, pressed, w, h);
    keyLabel (g, label, { startX + lampW + spacing + textWidth * 0.5f, cy + 2.0f }, pressed ? 0.82f : 0.95f);
    return image;
}

juce::Image roundKey (RoundKey kind, bool pressed)
{
    const int w = pressed ? 191 : 211, h = pressed ? 190 : 206;
    const auto origin = pressed ? roundPressedBounds.getPosition() : juce::Point<float> {};
    auto centre = roundCentre - origin;
    // The face is built round this centre, so moving it carries the cap, its shadow and the symbol
    // down together.
    if (pressed)
        centre.y += roundTravel;
    const auto face = juce::Rectangle<float> (roundFaceDiameter, roundFaceDiameter).withCentre (centre);
    juce::Path facePath;
    facePath.addEllipse (face);

    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    if (pressed)
    {
        g.drawImageAt (softPath (facePath, w, h, juce::Colours::black.withAlpha (0.7f), 3.0f, { 0.0f, 1.0f }), 0, 0);
    }
    else
    {
        g.drawImageAt (softPath (facePath, w, h, juce::Colours::black.withAlpha (0.8f), 8.0f, { 0.0f, 10.0f }), 0, 0);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d1f22), 0.0f, face.getBottom() - 10.0f,
                                                 juce::Colour (0xff0c0d0e), 0.0f, face.getBottom() + roundTravel + 3.0f, false));
        // Lowered by 3 more than the travel, so the visible wall is slightly deeper than the
        // distance the cap moves.
        g.fillEllipse (face.translated (0.0f, roundTravel + 3.0f));
    }
    keyCap (g, facePath, face, pressed);

    if (kind == RoundKey::gear)
    {
        // An eight-toothed wheel with a bore.
        juce::Path gear;
        const int teeth = 8;
        const float outer = 41.0f, root = 31.0f;
        for (int i = 0; i < teeth * 4; ++i)
        {
            // Sine for x and minus cosine for y start the angle at the top and run clockwise. The
            // half step turns the wheel by about 5.6 degrees.
            const float a = 2.0f * pi * ((float) i + 0.5f) / (float) (teeth * 4);
            // Four points to a tooth, 11.25 degrees apart: two on the outer circle, two on the
            // root. The first tooth spans about 5.6 to 16.9 degrees and the next begins at 50.6.
            const float r = (i % 4 == 0 || i % 4 == 1) ? outer : root;
            const juce::Point<float> p = centre + juce::Point<float> { std::sin (a), -std::cos (a) } * r;
            if (i == 0)
                gear.startNewSubPath (p);
            else
                gear.lineTo (p);
        }
        gear.closeSubPath();
        // Rounds the teeth before the bore is added, so the bore stays an exact circle.
        gear = gear.createPathWithRoundedCorners (3.0f);
        gear.addEllipse (juce::Rectangle<float> (30.0f, 30.0f).withCentre (centre));
        // Even-odd filling turns the bore into a hole through which the cap shows.
        gear.setUsingNonZeroWinding (false);
        const float alpha = pressed ? 0.78f : 0.92f;
        g.setColour (juce::Colours::black.withAlpha (0.6f * alpha));
        // The same sunken look as the key labels: dark above, light below, symbol on top.
        g.fillPath (gear, juce::AffineTransform::translation (0.0f, -1.5f));
        g.setColour (juce::Colours::white.withAlpha (0.10f * alpha));
        g.fillPath (gear, juce::AffineTransform::translation (0.0f, 1.5f));
        g.setColour (juce::Colour (0xffdedbcf).withAlpha (alpha));
        g.fillPath (gear);
    }
    else
    {
        // The source label is drawn over this cap: a shallow dish keeps it calm.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.16f), centre.x, centre.y - 50.0f,
                                                 juce::Colours::white.withAlpha (0.05f), centre.x, centre.y + 55.0f, false));
        // Darker above and lighter below, the reverse of the cap's own shading, which makes the
        // area look hollow.
        g.fillEllipse (face.reduced (22.0f));
    }
    return image;
}

juce::Image sliderKnob()
{
    constexpr int ss = 3, size = 142;
    const int w = size * ss;
    juce::Image big (juce::Image::ARGB, w, w, true, juce::SoftwareImageType());
    {
        juce::Graphics g (big);
        // The centre is 4 pixels above the middle: with a radius of 57 the body leaves 10 free
        // above and 18 below for the shadow. The groove on the panel is drawn to this centre, so
        // keep the two in step.
        const juce::Point<float> c { 71.0f * ss, 67.0f * ss };
        const float body = 57.0f * ss, cap = 45.0f * ss;
        juce::Path bodyPath;
        bodyPath.addEllipse (juce::Rectangle<float> (body * 2, body * 2).withCentre (c));
        g.drawImageAt (softPath (bodyPath, w, w, juce::Colours::black.withAlpha (0.85f), 7.0f * ss, { 0.0f, 5.0f * ss }), 0, 0);

        // Knurled rim.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3c3f44), 0.0f, c.y - body, juce::Colour (0xff121315), 0.0f, c.y + body, false));
        g.fillPath (bodyPath);
        g.saveState();
        // Trims the knurl lines to the round edge, as their flat ends would otherwise poke out.
        g.reduceClipRegion (bodyPath);
        for (int i = 0; i < 90; ++i)
        {
            // Ninety lines, 4 degrees apart, from just outside the cap to the rim.
            const float a = 2.0f * pi * (float) i / 90.0f;
            const juce::Point<float> dir { std::cos (a), std::sin (a) };
            juce::Path line;
            line.startNewSubPath (c + dir * (cap + 2.0f * ss));
            line.lineTo (c + dir * body);
            // 1 at the top, where the sine is -1, and 0 at the bottom, so the line's alpha runs
            // from 0.17 down to 0.05.
            const float light = 0.5f + 0.5f * -std::sin (a);
            g.setColour (juce::Colours::white.withAlpha (0.05f + 0.12f * light));
            g.strokePath (line, juce::PathStrokeType (1.1f * ss));
        }
        g.restoreState();

        // Spun metal cap: bands of light by angle, fine rings by radius.
        const auto capRect = juce::Rectangle<float> (cap * 2, cap * 2).withCentre (c);
        juce::Path capPath;
        capPath.addEllipse (capRect);
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        // A dark ring 2 pixels wide that sets the cap off from the knurling; the cap itself hides
        // the rest.
        g.fillEllipse (capRect.expanded (2.0f * ss));
        const int wedges = 360;
        for (int i = 0; i < wedges; ++i)
        {
            const float a0 = 2.0f * pi * (float) i / (float) wedges, a1 = 2.0f * pi * (float) (i + 1) / (float) wedges;
            // The first cosine gives two bright bands opposite each other, and the second adds a
            // weaker ripple. The sum stays between 0.15 and 0.85, so the grey lies between about
            // 0.47 and 0.68.
            const float light = 0.5f + 0.25f * std::cos (2.0f * (a0 - 0.5f)) + 0.2f * std::cos (4.0f * a0 + 1.0f) * 0.5f;
            juce::Path wedge;
            // Each wedge overlaps the next a little, or smoothed edges would leave hairlines
            // between them.
            wedge.addPieSegment (capRect, a0, a1 + 0.01f, 0.0f);
            g.setColour (juce::Colour::greyLevel (0.42f + 0.30f * light));
            g.fillPath (wedge);
        }
        g.saveState();
        g.reduceClipRegion (capPath);
        // Radii here are in enlarged pixels: a step of 2.2 is about 0.7 of a final pixel, so
        // averaging blends the rings into a fine sheen.
        for (float r = 3.0f; r < cap; r += 2.2f)
        {
            // Rounding makes the light rings irregular: radii 3 and 11.8 are light, while 5.2, 7.4
            // and 9.6 are dark.
            g.setColour ((juce::roundToInt (r) % 3 == 0 ? juce::Colours::white : juce::Colours::black).withAlpha (0.05f));
            g.drawEllipse (juce::Rectangle<float> (r * 2, r * 2).withCentre (c), 1.0f);
        }
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.18f), c.x, c.y - cap,
                                                 juce::Colours::black.withAlpha (0.28f), c.x, c.y + cap, false));
        g.fillRect (capRect);
        g.restoreState();
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.drawEllipse (capRect.reduced (0.5f * ss), 1.0f * ss);

        // Index line.
        juce::Path mark;
        // Runs from 5 to 35 pixels below the cap's top edge, ending 10 short of the centre.
        mark.addRoundedRectangle (juce::Rectangle<float> (4.5f * ss, 30.0f * ss).withCentre ({ c.x, c.y - cap + 20.0f * ss }), 2.0f * ss);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillPath (mark, juce::AffineTransform::translation (0.0f, 1.0f * ss));
        g.setColour (juce::Colour (0xfffceecf));
        g.fillPath (mark);
    }
    return areaResample (big, size, size);
}

juce::Image noteScreenFrame()
{
    // The layers below are inset by 0, 4, 13 and 28 pixels, each painted over the last, so they
    // show as rings 4, 9 and 15 wide round a window of 424 x 524.
    constexpr int w = 480, h = 580;
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    const auto outer = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h);

    // Outer bezel: dark anodised metal, lit from above.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4d53), 0.0f, 0.0f, juce::Colour (0xff16171a), 0.0f, (float) h, false));
    g.fillRoundedRectangle (outer, 36.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2e32), 0.0f, 0.0f, juce::Colour (0xff1b1c1f), 0.0f, (float) h, false));
    // A darker plate laid over the lighter one, which leaves a bright edge 4 pixels wide.
    g.fillRoundedRectangle (outer.reduced (4.0f), 33.0f);

    // Chamfer stepping down into the window: dark at the top, catching light
    // at the bottom.
    const auto chamfer = outer.reduced (13.0f);
    // Shaded the other way round from the bezel, which makes this ring slope inwards instead of
    // standing out.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff08090a), 0.0f, chamfer.getY(), juce::Colour (0xff3d4046), 0.0f, chamfer.getBottom(), false));
    g.fillRoundedRectangle (chamfer, 26.0f);

    // The screen itself, under glass.
    const auto window = outer.reduced (28.0f);
    g.setColour (juce::Colour (0xff0e0606));
    g.fillRoundedRectangle (window, 20.0f);
    g.saveState();
    juce::Path windowPath;
    windowPath.addRoundedRectangle (window, 20.0f);
    // Confines the shade, drawn as a plain rectangle, to the window's rounded corners.
    g.reduceClipRegion (windowPath);
    // The shade of the bezel on the glass, gone 40 pixels below the window's top.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.9f), 0.0f, window.getY(),
                                             juce::Colours::transparentBlack, 0.0f, window.getY() + 40.0f, false));
    g.fillRect (window);
    g.restoreState();

    g.setColour (juce::Colours::white.withAlpha (0.22f));
    // Inset by 1.5 so that the 2 pixel line lies wholly inside the image and is not cut at its
    // border.
    g.drawRoundedRectangle (outer.reduced (1.5f), 35.0f, 2.0f);
    return image;
}
} // namespace vxart
