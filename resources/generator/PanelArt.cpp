/*
 * Paints the tuner's still face into one opaque RGB image, from the back forwards. The two metal
 * plates come first, then a pass over the raw pixels adds streaks and grain, and the cut-outs,
 * scale, lettering, screws and edge shading go on top, so they stay free of grain. The helpers
 * draw in full-size face coordinates on the Graphics they are given and restore any clip they set.
 * Sunken areas are built by recess, which in turn uses shadow; lettering is turned into outlines
 * and passed to engrave. The layout rectangles and the meter curve are shared with the code that
 * draws the movable parts, so the seats here line up with those images.
 */
#include "PanelArt.h"

#include "ArtTools.h"
#include "ArtGeometry.h"
#include "MeterCurve.h"
#include "VectorArt.h"

#include <cmath>
#include <vector>

namespace vxart
{
namespace
{
// Height of the seam between the plates. The plate gradients, the seam and the shade above it hang
// on this value, but the windows and captions below have fixed heights of their own and do not
// follow it.
constexpr float deckTop = 1122.0f;
const juce::Colour captionColour { 0xff9a978e };
const juce::Colour legendColour { 0xffc4c0b4 };

// A soft shadow of path drawn straight onto the face.
void shadow (juce::Graphics& g, const juce::Path& path, float radius, juce::Point<float> offset, float alpha)
{
    // The margin gives the blur room to fade out before the image ends, and the box moves with the
    // offset so that the room is equal on each side. A screw head from 52 to 104 with radius 5
    // grows by 14, to 38 to 118 across.
    const auto area = path.getBounds().expanded (radius * 2.0f + 4.0f).translated (offset.x, offset.y).getSmallestIntegerContainer();
    // The shadow image is only as large as the area, so a copy of the path is moved until the
    // area's corner is the origin; drawing at the area's position then puts it back.
    juce::Path local (path);
    local.applyTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()));
    g.drawImageAt (softPath (local, area.getWidth(), area.getHeight(), juce::Colours::black.withAlpha (alpha), radius, offset),
                   area.getX(), area.getY());
}

// A pocket cut into the panel: shaded inside along its top edge, catching
// light on its lower lip.
void recess (juce::Graphics& g, const juce::Path& pocket, juce::Colour floor, float depth)
{
    const auto b = pocket.getBounds();
    juce::Path lip (pocket);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f), 0.0f, b.getY(),
                                             juce::Colours::white.withAlpha (0.16f), 0.0f, b.getBottom(), false));
    // The stroke straddles the outline. The floor painted next hides its inner half, which leaves
    // a lip 2.5 pixels wide outside the pocket.
    g.strokePath (lip, juce::PathStrokeType (5.0f));
    g.setGradientFill (juce::ColourGradient (floor.darker (0.4f), 0.0f, b.getY(), floor, 0.0f, b.getBottom(), false));
    g.fillPath (pocket);
    g.saveState();
    g.reduceClipRegion (pocket);
    // A large rectangle with the pocket as a hole. Its shadow falls inwards over the pocket's
    // edges, and the clip keeps it off the panel around.
    juce::Path outside;
    outside.addRectangle (b.expanded (80.0f));
    outside.addPath (pocket);
    // Even-odd filling makes the pocket a hole whichever way the two outlines run.
    outside.setUsingNonZeroWinding (false);
    // Moving the shadow down by 0.6 of the depth darkens the top edge more than the bottom: a
    // depth of 10 gives a blur of 10 moved by 6.
    shadow (g, outside, depth, { 0.0f, depth * 0.6f }, 0.85f);
    g.restoreState();
}

void caption (juce::Graphics& g, const juce::String& text, float centreX, float baseline, float height, juce::Colour colour,
              const juce::String& weight = "SemiBold", float kerning = 0.16f)
{
    // The kerning factor is a share of the font height, so the usual 0.16 at height 34 widens each
    // gap by about 5.4 pixels.
    engrave (g, textPath (interFont (weight, height).withExtraKerningFactor (kerning), text, centreX, baseline), colour, 1.6f);
}

void panel (juce::Graphics& g)
{
    // The fixed 2430 and 749 below are half of the 4860 x 1498 face, so a change of face size has
    // to be made there as well.
    const auto all = juce::Rectangle<float> (0.0f, 0.0f, (float) faceWidth, (float) faceHeight);
    // Upper section: the display side, lit from above.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff303236), 0.0f, 0.0f, juce::Colour (0xff1f2023), 0.0f, deckTop, false));
    g.fillRect (all.withBottom (deckTop));
    // A broad pool of light from the upper middle.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.055f), 2430.0f, -300.0f,
                                             juce::Colours::white.withAlpha (0.0f), 2430.0f, 1300.0f, true));
    // The light has not quite faded at the seam, 1422 of its 1600 pixels from the centre. The
    // rectangle cuts it off there, which helps the deck read as a separate plate.
    g.fillRect (all.withBottom (deckTop));

    // Lower section: the control deck, a separate plate a shade darker.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff27292d), 0.0f, deckTop, juce::Colour (0xff18191b), 0.0f, (float) faceHeight, false));
    g.fillRect (all.withTop (deckTop));
    // The seam between the plates.
    g.setColour (juce::Colour (0xff070708));
    // The dark line covers 1119 to 1123 and the highlight starts right under it, so the upper
    // plate seems to overhang the deck.
    g.fillRect (all.withTop (deckTop - 3.0f).withHeight (4.0f));
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillRect (all.withTop (deckTop + 1.0f).withHeight (2.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.35f), 0.0f, deckTop - 3.0f,
                                             juce::Colours::transparentBlack, 0.0f, deckTop - 40.0f, false));
    // 37 high rather than 40, so that the shade ends where the dark seam line begins.
    g.fillRect (all.withTop (deckTop - 40.0f).withHeight (37.0f));

    // Vignette towards the ends of the panel.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.0f), 2430.0f, 749.0f,
                                             juce::Colours::black.withAlpha (0.32f), -200.0f, 749.0f, true));
    // The radius of 2630 reaches past the corners, which lie about 2543 from the centre, so the
    // shade is still growing there, at an alpha of about 0.31.
    g.fillRect (all);
}

// Brushed metal: slow streaks along each row and a fine grain that also
// breaks up the banding of the dark gradients.
void brush (juce::Image& image)
{
    Noise noise (4860);
    const int w = image.getWidth(), h = image.getHeight();
    std::vector<float> rowStreak ((size_t) h);
    float s = 0.0f;
    for (auto& v : rowStreak)
    {
        // Each row keeps 0.6 of the one before, so neighbouring rows resemble each other and the
        // streaks look drawn rather than random.
        s = s * 0.6f + noise.next() * 0.4f;
        v = s;
    }
    // Writes straight to the pixels, so no Graphics should be open on the image meanwhile;
    // faceBackground closes its first one before calling this.
    const juce::Image::BitmapData bd (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < h; ++y)
    {
        // The row's own streak value shifts its wave, so the bright stretches of adjoining rows do
        // not line up into vertical bars.
        const float phase = rowStreak[(size_t) y] * 40.0f;
        for (int x = 0; x < w; ++x)
        {
            // One wave is about 2990 pixels long, roughly one and a half across the face.
            const float streak = rowStreak[(size_t) y] * 1.6f + 0.6f * std::sin ((float) x * 0.0021f + phase);
            const float grain = noise.next() * 0.9f;
            // With noise between -1 and 1 the parts add up to at most 1.6 + 0.6 + 0.9 = 3.1, so a
            // pixel moves by three levels at the most.
            const int delta = juce::roundToInt (streak + grain);
            if (delta == 0)
                continue;
            auto* p = bd.getPixelPointer (x, y);
            // The same step on the three colour bytes of an RGB pixel keeps the metal neutral. The
            // limit stops a dark value from wrapping: 1 with a step of -3 becomes 0, not 254.
            for (int c = 0; c < 3; ++c)
                p[c] = (juce::uint8) juce::jlimit (0, 255, (int) p[c] + delta);
        }
    }
}

void meterBandArt (juce::Graphics& g)
{
    // The band runs 0.62 of an LED step past the first and last LED and reaches 72 pixels to
    // either side of the centre line.
    constexpr float t0 = -0.62f, t1 = 20.62f, half = 72.0f;
    const auto band = meterBand (t0, t1, half, half);
    // Slightly longer and 7 pixels wider on each side than the band. It is filled first, so that
    // the band leaves a rim of it showing.
    const auto lipPath = meterBand (t0 - 0.03f, t1 + 0.03f, half + 7.0f, half + 7.0f);

    // Lip: the chamfer round the cut, light on the lower edge.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0b0b0c), 0.0f, 600.0f, juce::Colour (0xff3f4247), 0.0f, 1000.0f, false));
    g.fillPath (lipPath);
    // Floor of the band: near black, faintly lighter towards its middle.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0c0d0f), 0.0f, 600.0f, juce::Colour (0xff141518), 0.0f, 990.0f, false));
    g.fillPath (band);
    g.saveState();
    g.reduceClipRegion (band);
    // The same inward shadow as in recess, cast by everything outside the band.
    juce::Path outside;
    outside.addRectangle (band.getBounds().expanded (120.0f));
    outside.addPath (band);
    outside.setUsingNonZeroWinding (false);
    shadow (g, outside, 22.0f, { 0.0f, 14.0f }, 0.95f);
    g.restoreState();

    // Scale above the band: a tick per LED, a legend every 10 cents.
    const auto legendFont = interFont ("Medium", 50.0f).withExtraKerningFactor (0.02f);
    for (int i = 0; i <= 20; ++i)
    {
        const float t = (float) i;
        const auto n = meterNormal (t);
        const bool major = i % 2 == 0;
        // 86 pixels out from the centre line, which is 7 beyond the lip's outer edge at 79.
        const auto base = meterPoint (t) + n * (half + 14.0f);
        juce::Path tick;
        tick.startNewSubPath (base);
        tick.lineTo (base + n * (major ? 22.0f : 12.0f));
        // A bare line encloses no area, so it is turned into the outline of its stroke before it
        // is engraved.
        juce::Path stroke;
        juce::PathStrokeType (major ? 4.0f : 3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded).createStrokedPath (stroke, tick);
        engrave (g, stroke, legendColour.withAlpha (i == 10 ? 1.0f : 0.8f), 1.2f);

        if (major)
        {
            // Five cents per LED: i = 0 gives -50, i = 10 gives 0 and i = 20 gives +50.
            const int cents = (i - 10) * 5;
            // The sign is added by hand, a true minus sign instead of a hyphen, so the digits come
            // from the absolute value.
            const juce::String text = cents == 0 ? juce::String ("0")
                                                 : (cents < 0 ? juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) : juce::String ("+")) + juce::String (std::abs (cents));
            // Laid out around the origin first, so that the rotation tilts the number in place;
            // moving it before turning it would swing it away from its tick.
            auto path = textPath (legendFont, text, 0.0f, 18.0f);
            const auto at = meterPoint (t) + n * (half + 60.0f);
            path.applyTransform (juce::AffineTransform::rotation (meterAngle (t)).translated (at));
            engrave (g, path, legendColour, 1.4f);
        }
    }

    // Flat and sharp signs past the ends of the scale.
    auto sign = [&] (const juce::String& data, float t)
    {
        auto path = juce::Drawable::parseSVGPath (data);
        // Brings the point (33, 31) of the drawing to the origin, so that scaling and turning
        // leave it fixed, and then sets it 112 pixels above the centre line.
        path.applyTransform (juce::AffineTransform::translation (-33.0f, -31.0f).scaled (0.95f)
                                 .rotated (meterAngle (t)).translated (meterPoint (t) + meterNormal (t) * (half + 40.0f)));
        engrave (g, path, legendColour, 1.4f);
    };
    // Both positions lie beyond the LEDs; the curve is continued there by mirroring the LED
    // centres about the end ones.
    sign (flatPathData(), -1.05f);
    sign (sharpPathData(), 21.05f);
}

void noteWindowSeat (juce::Graphics& g)
{
    juce::Path frame;
    frame.addRoundedRectangle (noteFrameRect, 22.0f);
    // Drawn before the seat, whose opaque floor then covers the middle, so only the spill outside
    // the seat remains visible.
    shadow (g, frame, 26.0f, { 0.0f, 18.0f }, 0.9f);
    juce::Path seat;
    seat.addRoundedRectangle (noteFrameRect.expanded (9.0f), 29.0f);
    recess (g, seat, juce::Colour (0xff0d0e10), 8.0f);
}

void referenceWindow (juce::Graphics& g)
{
    const auto r = juce::Rectangle<float> (272.0f, 1207.0f, 364.0f, 140.0f);
    juce::Path window;
    window.addRoundedRectangle (r, 26.0f);
    recess (g, window, juce::Colour (0xff0b0b0c), 12.0f);
    // Glass: a faint sheen over its upper half.
    g.saveState();
    // Without the clip the square corners of the sheen would show outside the window's rounded
    // ones.
    g.reduceClipRegion (window);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.05f), 0.0f, r.getY(),
                                             juce::Colours::white.withAlpha (0.0f), 0.0f, r.getCentreY(), false));
    g.fillRect (r.withHeight (r.getHeight() * 0.5f));
    g.restoreState();
    caption (g, "REFERENCE", r.getCentreX(), 1432.0f, 34.0f, captionColour);
}

void keySeats (juce::Graphics& g)
{
    for (auto rect : { muteRect, strobeRect })
    {
        juce::Path pocket;
        // 14 pixels in from the left and 460 wide, which centres the pocket on the 488 wide image
        // of a released key. These keys carry their label on the cap and get no caption here.
        pocket.addRoundedRectangle (juce::Rectangle<float> (14.0f, 0.0f, 460.0f, 170.0f).translated (rect.getX(), rect.getY()), oblongCorner + 10.0f);
        recess (g, pocket, juce::Colour (0xff0c0d0f), 10.0f);
    }
    for (auto rect : { cogRect, sourceRect })
    {
        juce::Path pocket;
        // roundCentre is measured within the key's own image, hence the added position. The pocket
        // sits 2.5 lower than the face, leaving a gap of 7.5 above it and 12.5 below.
        const auto centre = rect.getPosition() + roundCentre + juce::Point<float> (0.0f, 2.5f);
        pocket.addEllipse (juce::Rectangle<float> (roundFaceDiameter + 20.0f, roundFaceDiameter + 20.0f).withCentre (centre));
        recess (g, pocket, juce::Colour (0xff0c0d0f), 10.0f);
    }
    caption (g, "SOURCE", sourceRect.getCentreX(), 1432.0f, 34.0f, captionColour);
    caption (g, "SETTINGS", cogRect.getCentreX(), 1432.0f, 34.0f, captionColour);
}

void responseGroove (juce::Graphics& g)
{
    // 67 is where sliderKnob puts the centre in its image, not half the image's size, so the two
    // must be changed together.
    const float cy = responseRect.getY() + 67.0f;   // the knob's centre line
    const float x0 = responseRect.getX() + knobTravelStart + knobSize * 0.5f;
    const float x1 = x0 + knobTravel;
    juce::Path groove;
    // Runs 34 pixels past the knob's centre at either end of its travel.
    groove.addRoundedRectangle (juce::Rectangle<float> (x0 - 34.0f, cy - 13.0f, x1 - x0 + 68.0f, 26.0f), 13.0f);
    recess (g, groove, juce::Colour (0xff050506), 7.0f);

    // Eleven ticks along the travel, above and below the groove.
    for (int k = 0; k <= 10; ++k)
    {
        const float x = x0 + knobTravel * (float) k / 10.0f;
        const float len = (k == 0 || k == 5 || k == 10) ? 22.0f : 12.0f;
        for (float dir : { -1.0f, 1.0f })
        {
            const float y = cy + dir * 74.0f;
            juce::Path tick;
            // The upper ticks grow upwards and the lower ones downwards, so long and short ticks
            // start at the same distance of 74 from the centre line.
            tick.addRoundedRectangle (juce::Rectangle<float> (x - 1.75f, dir < 0 ? y - len : y, 3.5f, len), 1.5f);
            engrave (g, tick, legendColour.withAlpha (0.7f), 1.0f);
        }
    }

    const auto font = interFont ("SemiBold", 44.0f).withExtraKerningFactor (0.16f);
    auto word = [&] (const juce::String& text, float edgeX, bool rightAligned)
    {
        juce::GlyphArrangement ga;
        ga.addLineOfText (font, text, 0.0f, 0.0f);
        // textPath wants a centre, so the word is measured first: a right-aligned word 200 wide
        // ending at 1000 gets its centre at 900.
        const float width = ga.getBoundingBox (0, -1, true).getWidth();
        const float centre = rightAligned ? edgeX - width * 0.5f : edgeX + width * 0.5f;
        engrave (g, textPath (font, text, centre, cy + 16.0f), legendColour, 1.6f);
    };
    word ("RELAXED", x0 - 110.0f, true);
    word ("FAST", x1 + 110.0f, false);
    caption (g, "RESPONSE", (x0 + x1) * 0.5f, 1432.0f, 34.0f, captionColour);
}

void nameplate (juce::Graphics& g)
{
    const auto bold = interFont ("SemiBold", 112.0f).withExtraKerningFactor (0.02f);
    const auto light = interFont ("Light", 112.0f).withExtraKerningFactor (0.10f);
    juce::GlyphArrangement a, b;
    a.addLineOfText (bold, "VX-750", 0.0f, 0.0f);
    b.addLineOfText (light, "TUNER", 0.0f, 0.0f);
    // Both words are measured so that they can be set as one name: with a first word 400 wide, the
    // second starts at 330 + 400 + 36 = 766.
    const float wa = a.getBoundingBox (0, -1, true).getWidth();
    const float wb = b.getBoundingBox (0, -1, true).getWidth();
    const float x = 330.0f, baseline = 330.0f, gap = 36.0f;
    engrave (g, textPath (bold, "VX-750", x + wa * 0.5f, baseline), juce::Colour (0xffdedbcf), 2.0f);
    engrave (g, textPath (light, "TUNER", x + wa + gap + wb * 0.5f, baseline), juce::Colour (0xffa7a49b), 2.0f);
    // A fine rule under the name, fading out towards the middle, and its
    // mirror on the right under the subtitle.
    const float rule = 1500.0f, right = (float) faceWidth - x;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffdedbcf).withAlpha (0.5f), x, 0.0f,
                                             juce::Colour (0xffdedbcf).withAlpha (0.0f), x + rule, 0.0f, false));
    g.fillRect (juce::Rectangle<float> (x, baseline + 42.0f, rule, 3.0f));
    // The mirrored rule is solid at 4530, as far from the right edge as the name is from the left,
    // and fades out at 3030.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffdedbcf).withAlpha (0.5f), right, 0.0f,
                                             juce::Colour (0xffdedbcf).withAlpha (0.0f), right - rule, 0.0f, false));
    g.fillRect (juce::Rectangle<float> (right - rule, baseline + 42.0f, rule, 3.0f));

    const juce::String subtitle (juce::CharPointer_UTF8 ("CHROMATIC  \xc2\xb7  NEEDLE AND STROBE"));
    // Must match the weight, height and kerning given to caption below, or the measured width is
    // wrong and the right edge shifts.
    const auto small = interFont ("Medium", 40.0f).withExtraKerningFactor (0.30f);
    juce::GlyphArrangement c;
    c.addLineOfText (small, subtitle, 0.0f, 0.0f);
    const float width = c.getBoundingBox (0, -1, true).getWidth();
    caption (g, subtitle, right - 4.0f - width * 0.5f, baseline, 40.0f, captionColour, "Medium", 0.30f);
}

void screw (juce::Graphics& g, juce::Point<float> c)
{
    const float r = 26.0f;
    juce::Path head;
    head.addEllipse (juce::Rectangle<float> (2 * r, 2 * r).withCentre (c));
    shadow (g, head, 5.0f, { 0.0f, 4.0f }, 0.8f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a6d73), c.x - r * 0.5f, c.y - r, juce::Colour (0xff222327), c.x + r * 0.4f, c.y + r, false));
    g.fillPath (head);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.drawEllipse (juce::Rectangle<float> (2 * r - 2, 2 * r - 2).withCentre (c), 1.5f);
    juce::Path hex;
    for (int i = 0; i < 6; ++i)
    {
        // Corners 60 degrees apart, with the whole socket turned by 0.35 radians, about 20
        // degrees, so that it does not sit square to the panel.
        const float a = juce::MathConstants<float>::pi / 3.0f * (float) i + 0.35f;
        const juce::Point<float> p = c + juce::Point<float> { std::cos (a), std::sin (a) } * 11.0f;
        if (i == 0)
            hex.startNewSubPath (p);
        else
            hex.lineTo (p);
    }
    hex.closeSubPath();
    g.setColour (juce::Colour (0xff0a0a0b));
    g.fillPath (hex);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    // The faint outline is moved down, so the socket's lower lip seems to catch the light.
    g.strokePath (hex, juce::PathStrokeType (1.5f), juce::AffineTransform::translation (0.0f, 1.5f));
}

void edges (juce::Graphics& g)
{
    // The panel's rounded outer edge: a highlight along the top, shade below.
    const float w = (float) faceWidth, h = (float) faceHeight;
    // Each of the four strips fades to nothing on its inner side, so no line shows where it stops;
    // they overlap in the corners.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.16f), 0.0f, 0.0f, juce::Colours::white.withAlpha (0.0f), 0.0f, 14.0f, false));
    g.fillRect (0.0f, 0.0f, w, 14.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.0f), 0.0f, h - 18.0f, juce::Colours::black.withAlpha (0.6f), 0.0f, h, false));
    g.fillRect (0.0f, h - 18.0f, w, 18.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.06f), 0.0f, 0.0f, juce::Colours::white.withAlpha (0.0f), 12.0f, 0.0f, false));
    g.fillRect (0.0f, 0.0f, 12.0f, h);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.0f), w - 14.0f, 0.0f, juce::Colours::black.withAlpha (0.45f), w, 0.0f, false));
    g.fillRect (w - 14.0f, 0.0f, 14.0f, h);
}
} // namespace

juce::Image faceBackground()
{
    // A software image keeps its pixels in plain memory, where brush can reach them.
    juce::Image image (juce::Image::RGB, faceWidth, faceHeight, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        panel (g);
    }
    // Runs between the two drawing scopes: the first context is gone before the pixels are
    // changed, and what is drawn afterwards is not streaked.
    brush (image);
    {
        juce::Graphics g (image);
        meterBandArt (g);
        noteWindowSeat (g);
        referenceWindow (g);
        keySeats (g);
        responseGroove (g);
        nameplate (g);
        for (auto c : { juce::Point<float> (78.0f, 78.0f), juce::Point<float> (4782.0f, 78.0f),
                        juce::Point<float> (78.0f, 1420.0f), juce::Point<float> (4782.0f, 1420.0f) })
            screw (g, c);
        // Last, so that the edge light and shade lie over everything else.
        edges (g);
    }
    return image;
}
} // namespace vxart
