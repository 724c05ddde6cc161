// The kit look's drawing of JUCE's standard controls, tooltips, meters and
// scope. Outlines are in the component's own pixels; fonts and tooltip
// geometry follow the look's scale.

#include "LookAndFeel.h"
#include "Slider.h"

#include <cmath>

namespace norvek
{

namespace
{
// The kit slider's drawing options: it may run the other way and fill a
// rotary arc from an origin. JUCE's own sliders do neither.
struct SliderLook
{
    bool reversed = false;
    // A negative value means no origin, and 0 is a real origin at the start of the range. The
    // rotary drawing reads this; the linear one ignores it.
    float fillOrigin = -1.0f;
};

// The options are found by a run-time type check, so a plain JUCE slider falls through to the
// defaults: not reversed, no origin.
SliderLook sliderLook (const juce::Slider& slider)
{
    if (auto* kit = dynamic_cast<const norvek::Slider*> (&slider))
        return { kit->reversed, kit->fillOrigin };
    return {};
}
} // namespace

//==============================================================================
juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    // Neither the button nor its height is consulted, so tall and short buttons share one text
    // size, for example 19.5 at scale 1.5.
    return theme.font (13.0f * scale);
}

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                        bool highlighted, bool down)
{
    // The dim must be a named local: its layer closes in the destructor, so everything painted
    // until the method returns is faded as one piece.
    const ScopedDisabledDim dim (g, button);

    auto fill = backgroundColour;
    // Down wins over highlighted, since a pressed button is normally hovered as well; the two
    // shifts do not add up.
    if (down)
        fill = shiftedForState (fill, 0.28f);
    else if (highlighted)
        fill = shiftedForState (fill, 0.12f);

    // The half-pixel inset centres the 1 px outline on pixel centres, so it stays sharp and inside
    // the component. A 100 px wide button gets an outline from 0.5 to 99.5. The clamp keeps a
    // zero-sized button from yielding a negative size.
    const auto bounds = juce::Rectangle<float> (0.5f, 0.5f, (float) juce::jmax (button.getWidth() - 1, 0),
                                                (float) juce::jmax (button.getHeight() - 1, 0));
    g.setColour (fill);
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (button.findColour (juce::ComboBox::outlineColourId).withMultipliedAlpha (0.4f));
    g.drawRoundedRectangle (bounds, 4.0f, 1.0f);
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const ScopedDisabledDim dim (g, button);

    const auto base = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                  : juce::TextButton::textColourOffId);
    // Contrast is judged against the fill for the current state, not the resting colour, so the
    // text may switch to black or white while the button is hovered or pressed.
    g.setColour (readableOn (base, buttonFill (button, highlighted, down)));

    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);

    const auto w = button.getWidth();
    const auto h = button.getHeight();
    // The vertical indent is 4 px at most and shrinks on low buttons: a height of 10 gives 3.
    const auto yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const auto cornerSize = juce::jmin (w, h) / 2;
    const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    // A side joined to a neighbouring button needs less room. With an 80 by 24 button cornerSize
    // is 12, so a free side gets 2 + 12 / 2 = 8 and a joined one 2 + 12 / 4 = 5, both capped at
    // 0.6 of the font height.
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const auto textWidth = w - leftIndent - rightIndent;

    // On a very narrow button the indents can use up the whole width, and then no text is drawn.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, h - yIndent * 2,
                          juce::Justification::centred, 2);
}

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    const ScopedDisabledDim dim (g, button);

    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    const auto b = juce::jmin (h, 18.0f);
    // The box is a square at the left edge, centred vertically and at most 18 px. A height of 24
    // puts its top at 3; a height of 12 shrinks it to 12 px.
    const juce::Rectangle<float> box (0.0f, (h - b) / 2.0f, b, b);

    // This colour fills the box in both toggle states; the tick mark is painted over it.
    g.setColour (button.findColour (juce::ToggleButton::tickDisabledColourId));
    g.fillRoundedRectangle (box, 3.0f);

    if (button.getToggleState())
    {
        g.setColour (button.findColour (juce::ToggleButton::tickColourId));
        // The mark sits 3 px inside the box on each side, so an 18 px box holds a 12 px mark.
        // Below 6 px the size is held at zero.
        const auto inner = juce::jmax (b - 6.0f, 0.0f);
        g.fillRoundedRectangle ({ 3.0f, (h - b) / 2.0f + 3.0f, inner, inner }, 1.8f);
    }

    if (highlighted)
    {
        g.setColour (button.findColour (juce::ToggleButton::tickColourId).withMultipliedAlpha (0.3f));
        g.drawRoundedRectangle (box, 3.0f, 1.0f);
    }

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (theme.font (13.0f * scale));
    g.drawFittedText (button.getButtonText(),
                      juce::Rectangle<float> (b + 6.0f, 0.0f, juce::jmax (w - b - 6.0f, 0.0f), h).toNearestInt(),
                      juce::Justification::centredLeft, 1);
}

//==============================================================================
juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return theme.font (13.0f * scale);
}

// The pressed state and the button rectangle JUCE passes are ignored; the arrow is placed from the
// right edge instead.
void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const ScopedDisabledDim dim (g, box);

    const juce::Rectangle<float> bounds (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0));
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (bounds, 4.0f, 1.0f);

    // The arrow is 8 px wide with 8 px to its right: at width 120 it spans 104 to 112.
    // positionComboBoxText must keep the text clear of this strip.
    const auto x = (float) width - 16.0f;
    const auto c = (float) height / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (x, c - 2.5f, x + 8.0f, c - 2.5f, x + 4.0f, c + 3.0f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.fillPath (arrow);
}

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The text ends 26 px before the right edge, 10 px short of the arrow drawn by drawComboBox.
    // At width 120 it covers 8 to 94 and the arrow starts at 104.
    label.setBounds (8, 1, box.getWidth() - 34, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
juce::Font LookAndFeel::getLabelFont (juce::Label&)
{
    return theme.font (13.0f * scale);
}

void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const ScopedDisabledDim dim (g, label);

    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While a label is edited its editor shows the text, so this returns before the text is drawn
    // a second time underneath.
    if (label.isBeingEdited())
    {
        juce::LookAndFeel_V2::drawLabel (g, label);
        return;
    }

    auto font = getLabelFont (label);
    const auto& props = label.getProperties();
    // The order of these two checks matters: a label with both properties set ends up with its own
    // font, not the heading one. With neither, the font stored in the label is ignored in favour
    // of getLabelFont.
    if ((bool) props.getWithDefault ("lcHeading", false))
        font = theme.strongFont (13.0f * scale + 2.0f);
    if ((bool) props.getWithDefault ("lcOwnFont", false))
        font = label.getFont();

    auto bounds = label.getLocalBounds();
    auto justification = label.getJustificationType();
    // A label attached to the left of a component is right-aligned and gives up 8 px at its right
    // end, which leaves a gap before that component. The inner minimum stops the width at zero for
    // labels narrower than that.
    if (label.getAttachedComponent() != nullptr && label.isAttachedOnLeft())
    {
        bounds.setWidth (bounds.getWidth() - juce::jmin (bounds.getWidth(), 8));
        justification = juce::Justification::centredRight;
    }

    g.setColour (label.findColour (juce::Label::textColourId));
    g.setFont (font);
    // The text stays on one line and may be squeezed horizontally to a tenth of its width before
    // it is shortened.
    g.drawFittedText (label.getText(), bounds, justification, 1, 0.1f);
}

//==============================================================================
void LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                    float sliderPos, float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const ScopedDisabledDim dim (g, slider);

    const auto look = sliderLook (slider);
    // Styles other than these two are drawn as horizontal. The minimum and maximum positions are
    // ignored, so a single thumb is drawn whatever the style.
    const bool vertical = style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical;
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    auto p = sliderPos;
    // Mirrors the position about the middle of the area. With x = 10, a width of 100 and a
    // position of 30, the result is 2 * 10 + 100 - 30 = 90.
    if (look.reversed)
        p = vertical ? 2.0f * fy + fh - sliderPos : 2.0f * fx + fw - sliderPos;

    juce::Rectangle<float> track, fill;
    juce::Point<float> thumb;
    if (vertical)
    {
        const auto cx = fx + fw / 2.0f;
        track = { cx - 2.0f, fy, 4.0f, fh };
        // y grows downwards, so the normal fill runs from the thumb to the bottom. A reversed
        // slider has its low end at the top, and the fill runs from there down to the thumb.
        fill = look.reversed ? juce::Rectangle<float> (cx - 2.0f, fy, 4.0f, p - fy)
                             : juce::Rectangle<float> (cx - 2.0f, p, 4.0f, fy + fh - p);
        thumb = { cx, p };
    }
    else
    {
        const auto cy = fy + fh / 2.0f;
        track = { fx, cy - 2.0f, fw, 4.0f };
        fill = look.reversed ? juce::Rectangle<float> (p, cy - 2.0f, fx + fw - p, 4.0f)
                             : juce::Rectangle<float> (fx, cy - 2.0f, p - fx, 4.0f);
        thumb = { p, cy };
    }

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.fillRoundedRectangle (fill, 2.0f);
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    // The thumb is 14 px across and centred on the position, so at either end of the track 7 px of
    // it reach beyond the track.
    g.fillEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (thumb));
}

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                    float position, float startAngle, float endAngle, juce::Slider& slider)
{
    const ScopedDisabledDim dim (g, slider);

    const auto look = sliderLook (slider);
    const auto v = look.reversed ? 1.0f - position : position;

    const juce::Rectangle<float> bounds ((float) x + 4.0f, (float) y + 4.0f,
                                         (float) juce::jmax (width - 8, 0), (float) juce::jmax (height - 8, 0));
    // The arc's centre line lies half a stroke inside r, so its outer edge meets r exactly. A 48
    // px square gives r = 20, lw = 2.4 and a = 18.8, and 18.8 + 1.2 = 20.
    const auto r = juce::jmin (bounds.getWidth(), bounds.getHeight()) / 2.0f;
    const auto lw = juce::jmax (0.12f * r, 2.0f);
    const auto a = r - lw / 2.0f;
    const auto centre = bounds.getCentre();

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    // The disc fills the space up to the inner edge of the ring: with r = 20 and lw = 2.4 its
    // diameter is 35.2, a radius of 17.6.
    const auto disc = juce::jmax (2.0f * r - 2.0f * lw, 0.0f);
    g.fillEllipse (juce::Rectangle<float> (disc, disc).withCentre (centre));

    const juce::PathStrokeType stroke (lw, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    // Angles are in radians, clockwise from twelve o'clock, as JUCE passes them to this method.
    // The colour must be set before each call.
    const auto strokeArc = [&] (float from, float to)
    {
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, a, a, 0.0f, from, to, true);
        g.strokePath (arc, stroke);
    };

    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    strokeArc (startAngle, endAngle);

    const auto span = endAngle - startAngle;
    const auto valueAngle = startAngle + v * span;
    const bool hasOrigin = look.fillOrigin >= 0.0f;
    const auto o = look.reversed ? 1.0f - look.fillOrigin : look.fillOrigin;
    // Without an origin both angles coincide, so the solid arc below runs right up to the value.
    // The mirrored o is meaningless for a negative origin, but it is not read in that case.
    const auto originAngle = hasOrigin ? startAngle + o * span : valueAngle;

    const auto fillColour = slider.findColour (juce::Slider::rotarySliderFillColourId);
    // The solid arc ends at whichever comes first, origin or value, and a fainter arc joins the
    // two. With the origin at 0.5, a value of 0.75 is solid to 0.5 and faint from there to 0.75; a
    // value of 0.25 is solid to 0.25 and faint up to 0.5. This relies on endAngle being greater
    // than startAngle.
    const auto low = juce::jmin (originAngle, valueAngle);
    if (low > startAngle)
    {
        g.setColour (fillColour);
        strokeArc (startAngle, low);
    }

    const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);
    if (hasOrigin)
    {
        // Skips an arc of almost no length, whose rounded caps could still show as a dot.
        if (std::abs (originAngle - valueAngle) > 0.001f)
        {
            g.setColour (fillColour.withMultipliedAlpha (0.45f));
            strokeArc (low, juce::jmax (originAngle, valueAngle));
        }

        juce::Path mark;
        // The mark is built at twelve o'clock around (0, 0), covering the ring from -r to -r + lw.
        // It has to be rotated first and then moved to the centre; the other order would swing it
        // around the component's corner.
        mark.addRoundedRectangle (-0.35f * lw, -a - lw / 2.0f, 0.7f * lw, lw, 0.35f * lw);
        g.setColour (thumbColour);
        g.fillPath (mark, juce::AffineTransform::rotation (originAngle).translated (centre));
    }

    const auto pw = juce::jmax (0.1f * r, 2.0f);
    juce::Path pointer;
    // The pointer starts at the ring's inner edge and runs half the radius towards the centre:
    // with r = 20 and lw = 2.4, from -17.6 to -7.6.
    pointer.addRoundedRectangle (-pw / 2.0f, lw - r, pw, r / 2.0f, pw / 2.0f);
    g.setColour (thumbColour);
    g.fillPath (pointer, juce::AffineTransform::rotation (valueAngle).translated (centre));
}

//==============================================================================
juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                    juce::Rectangle<int> parentArea)
{
    const auto layout = tooltipLayout (tipText);
    // The extra 16 and 8 are the 8 and 4 px margins that drawTooltip leaves on both sides, so the
    // two must change together. Rounding up keeps fractional text sizes from being cut: a 100.3
    // wide layout at scale 1 gives 117.
    const auto w = (int) std::ceil (layout.getWidth() + 16.0f * scale);
    const auto h = (int) std::ceil (layout.getHeight() + 8.0f * scale);
    const auto gap = juce::roundToInt (12.0f * scale);

    // The tip goes to the side of the pointer facing the parent's middle. In a parent from 0 to
    // 1000 at scale 1, a pointer at 300 puts the left edge at 312; at 900, a 117 px tip starts at
    // 771.
    auto x = parentArea.getX() + parentArea.getWidth() / 2 >= screenPos.x ? screenPos.x + gap : screenPos.x - w - gap;
    auto y = parentArea.getY() + parentArea.getHeight() / 2 >= screenPos.y ? screenPos.y + gap : screenPos.y - h - gap;

    // The inner maximum keeps the upper limit from falling below the lower one when the tip is
    // larger than the parent. The tip is then pinned to the left or top edge and cut to the
    // parent's size on return.
    x = juce::jlimit (parentArea.getX(), parentArea.getX() + juce::jmax (parentArea.getWidth() - w, 0), x);
    y = juce::jlimit (parentArea.getY(), parentArea.getY() + juce::jmax (parentArea.getHeight() - h, 0), y);
    return { x, y, juce::jmin (w, parentArea.getWidth()), juce::jmin (h, parentArea.getHeight()) };
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto w = (float) width, h = (float) height;
    const auto corner = menuMetrics.cornerRadius * scale;
    const auto t = menuMetrics.borderWidth * scale;

    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    // Insetting by half the border thickness keeps the whole stroke inside the window.
    g.drawRoundedRectangle (t / 2.0f, t / 2.0f, juce::jmax (w - t, 0.0f), juce::jmax (h - t, 0.0f), corner, t);

    tooltipLayout (text).draw (g, { 8.0f * scale, 4.0f * scale, juce::jmax (w - 16.0f * scale, 0.0f),
                                    juce::jmax (h - 8.0f * scale, 0.0f) });
}

//==============================================================================
namespace
{
// The part of the area from proportion `from` to `to`: from the bottom up
// when vertical (from the top down when hanging), from the left otherwise.
juce::Rectangle<float> span (juce::Rectangle<float> area, float from, float to, bool vertical, bool hanging = false)
{
    // Hanging has no effect on a horizontal bar. For a vertical area from 0 to 200, the part from
    // 0.5 to 0.75 covers y 50 to 100, or 100 to 150 when hanging.
    if (! vertical)
        return { area.getX() + from * area.getWidth(), area.getY(), (to - from) * area.getWidth(), area.getHeight() };
    if (hanging)
        return { area.getX(), area.getY() + from * area.getHeight(), area.getWidth(), (to - from) * area.getHeight() };
    return { area.getX(), area.getBottom() - to * area.getHeight(), area.getWidth(), (to - from) * area.getHeight() };
}

// Paints up to three adjoining zones, each cut off at level. With zones from 0.6 and 0.8, a level
// of 0.9 paints 0 to 0.6, 0.6 to 0.8 and 0.8 to 0.9. Proportions are not clamped, so level has to
// be within 0 to 1 for the bar to stay inside the area, and warningFrom must not exceed
// dangerFrom.
void drawZonedBar (juce::Graphics& g, const juce::LookAndFeel& lf, juce::Rectangle<float> area, float level,
                   MeterFill fill, bool vertical, int firstColourId, bool hanging)
{
    if (fill.zoned == 0)
    {
        if (level > 0.0f)
        {
            g.setColour (lf.findColour (firstColourId));
            g.fillRect (span (area, 0.0f, level, vertical, hanging));
        }
        return;
    }

    const auto first = juce::jmin (fill.warningFrom, level);
    if (first > 0.0f)
    {
        g.setColour (lf.findColour (firstColourId));
        g.fillRect (span (area, 0.0f, first, vertical, hanging));
    }
    if (level > fill.warningFrom)
    {
        const auto top = juce::jmin (fill.dangerFrom, level);
        // When both thresholds are equal the warning zone is empty and is skipped.
        if (top > fill.warningFrom)
        {
            g.setColour (lf.findColour (LookAndFeel::meterWarningColourId));
            g.fillRect (span (area, fill.warningFrom, top, vertical, hanging));
        }
    }
    if (level > fill.dangerFrom)
    {
        g.setColour (lf.findColour (LookAndFeel::meterDangerColourId));
        g.fillRect (span (area, fill.dangerFrom, level, vertical, hanging));
    }
}
} // namespace

void LookAndFeel::drawMeterClip (juce::Graphics& g, juce::Rectangle<float> area, bool clipped)
{
    // The two ids belong to different enums; the casts give the conditional a single type.
    g.setColour (findColour (clipped ? (int) clipColourId : (int) juce::Slider::backgroundColourId));
    g.fillRect (area);
}

void LookAndFeel::drawMeterTick (juce::Graphics& g, juce::Rectangle<float> area, float proportion, bool vertical)
{
    g.setColour (findColour (juce::Label::textColourId).withMultipliedAlpha (0.25f));
    if (vertical)
    {
        // Measured from the bottom like the bar in drawMeterBar, so a tick at 0.5 meets the edge
        // of a bar at level 0.5.
        const auto y = area.getBottom() - proportion * area.getHeight();
        g.drawLine (area.getX(), y, area.getRight(), y, 1.0f);
    }
    else
    {
        const auto x = area.getX() + proportion * area.getWidth();
        g.drawLine (x, area.getY(), x, area.getBottom(), 1.0f);
    }
}

void LookAndFeel::drawMeterBar (juce::Graphics& g, juce::Rectangle<float> area, float level, MeterFill fill, bool vertical)
{
    drawZonedBar (g, *this, area, level, fill, vertical, meterColourId, false);
}

void LookAndFeel::drawReductionBar (juce::Graphics& g, juce::Rectangle<float> area, float amount, MeterFill fill, bool vertical)
{
    // Shares the warning and danger colours with the level meter but has its own first colour, and
    // when vertical it grows down from the top.
    drawZonedBar (g, *this, area, amount, fill, vertical, reductionColourId, true);
}

void LookAndFeel::drawStereoScopeGraticule (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto c = area.getCentre();
    // The 1 px taken off leaves room for the circle's stroke: a 100 by 80 area gives a radius of
    // 39.
    const auto r = juce::jmin (area.getWidth(), area.getHeight()) / 2.0f - 1.0f;
    const auto colour = findColour (graticuleColourId);

    g.setColour (colour.withMultipliedAlpha (0.35f));
    g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 1.0f);
    g.drawLine (c.x, c.y - r, c.x, c.y + r, 1.0f);
    g.drawLine (c.x - r, c.y, c.x + r, c.y, 1.0f);

    // The factor is the sine and cosine of 45 degrees, so the diagonals end on the circle: a
    // radius of 39 gives offsets of about 27.6.
    const auto d = r * 0.70710677f;
    g.setColour (colour.withMultipliedAlpha (0.2f));
    g.drawLine (c.x - d, c.y - d, c.x + d, c.y + d, 1.0f);
    g.drawLine (c.x - d, c.y + d, c.x + d, c.y - d, 1.0f);
}

} // namespace norvek
