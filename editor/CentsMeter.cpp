/*
 * Turns a deviation in cents into brightness levels for an arc of LEDs and an arrow, and paints
 * them from frame sheets. setReading advances the state once per tick and requests a repaint when
 * the picture changes. paint then works everything out again from that state through
 * displayedLevels and litArrowOpacity. The mode selects the path: strobe moves a phase, while
 * needle uses the deviation itself together with the blink.
 */
#include "CentsMeter.h"

#include "FaceGeometry.h"
#include "TunerArt.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>

namespace norvek::tuner
{

namespace
{
    constexpr int kCentre = 10;

    juce::Rectangle<float> areaOf (const face::Led& e) noexcept { return { e.x, e.y, e.w, e.h }; }

    const juce::Rectangle<float> kArrowArea { face::kArrow.x, face::kArrow.y, face::kArrow.w, face::kArrow.h };
} // namespace

CentsMeter::CentsMeter() : CentsMeter (1.0f) {}

CentsMeter::CentsMeter (float peak)
    : bluePeak (peak),
      leds (ledSheets (peak)),
      arrowOff (art::cached ("arrowOff", BinaryData::arrow_led_off_png, BinaryData::arrow_led_off_pngSize), 1),
      arrowOn (art::cached ("arrowOn", BinaryData::arrow_led_on_png, BinaryData::arrow_led_on_pngSize), 1)
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
    setTitle ("Tuning meter");
}

CentsMeter::~CentsMeter() = default;

void CentsMeter::setReading (float newCents, bool newValid, double dtMs)
{
    const auto c = newValid ? std::clamp (newCents, -50.0f, 50.0f) : 0.0f;

    if (mode == 1)
    {
        const auto previousPhase = strobePhase;
        const auto previousValid = valid;
        cents = c;
        valid = newValid;

        if (newValid && std::abs (c) > strobeDeadband)
        {
            // The speed scales with the deviation: 10 cents at speed 0.02 and 60 ticks per second
            // move the phase by about 0.0033 a tick, or 0.2 periods a second. dtMs plays no part
            // here, so frameRate has to match the real tick rate.
            const auto step = (strobeTowardDeviation ? c : -c) * strobeSpeed / frameRate;
            // The pattern repeats every period: keeping the phase small keeps
            // its steps exact however long the band has been running.
            const auto phase = strobePhase + step;
            // Subtracting the floor wraps in both directions: 1.2 becomes 0.2 and -0.1 becomes
            // 0.9.
            strobePhase = phase - std::floor (phase);
            if (strobePhase >= 1.0f) // a tiny negative phase rounds up to a whole period
                strobePhase = 0.0f;
        }

        describe (newCents, newValid);

        // The strobe picture depends on the phase and not on the cents, so a deviation that
        // wanders inside the deadband needs no repaint.
        if (valid != previousValid || strobePhase != previousPhase)
            repaint (meterRegion());

        return;
    }

    const auto litBefore = blink.isLit();
    const auto runningBefore = blink.blinkMs >= 0.0;
    // The blink must tick before the early return below, or its timing would stand still while the
    // needle rests. Its state is sampled on both sides of the tick because a flash can start or
    // end without the cents moving.
    blink.tick (c, newValid, dtMs);
    const auto litAfter = blink.isLit();
    const auto runningAfter = blink.blinkMs >= 0.0;

    // cents is left alone on this return, so small moves add up against the last drawn value:
    // after 1.00, a reading of 1.03 is skipped but 1.06 is drawn.
    if (runningBefore == runningAfter && litBefore == litAfter && std::abs (c - cents) < 0.05f && newValid == valid)
        return;

    cents = c;
    valid = newValid;
    describe (newCents, newValid);
    repaint (meterRegion());
}

void CentsMeter::setBluePeak (float peak)
{
    if (peak == bluePeak)
        return;

    bluePeak = peak;
    leds = ledSheets (peak);
    repaint (meterRegion());
}

std::array<ScaledSheet, 21> CentsMeter::ledSheets (float peak)
{
    std::array<ScaledSheet, 21> sheets;

    for (int i = 0; i < (int) sheets.size(); ++i)
    {
        sheets[(size_t) i] = ScaledSheet (i == kCentre ? art::ledStrip (i) : art::sharedDeepenedLedStrip (i, peak), 4);
    }

    return sheets;
}

meter::Levels CentsMeter::displayedLevels() const
{
    // The needle levels stay all zero in strobe mode, and also without a reading unless the idle
    // needle is shown.
    meter::Levels needle {};

    if (mode == 0)
    {
        if (valid)
            needle = meter::needleLevels (cents);
        else if (idleNeedleShown)
            needle = meter::needleLevels (idleNeedle);

        if (blinkEnabled && valid && blink.isLit())
            meter::overlayBlink (needle, blink);
    }

    const auto strobe = valid && mode == 1;
    meter::Levels shown {};

    for (int p = 0; p < (int) face::kLeds.size(); ++p)
    {
        const auto& e = face::kLeds[(size_t) p];
        if (strobe)
            shown[(size_t) p] = meter::strobeLevel (p, strobePeriod, strobePhase, strobeCurve);
        else
            shown[(size_t) p] = e.led < 0 ? 0.0f : needle[(size_t) e.led];
    }

    return shown;
}

std::optional<float> CentsMeter::litArrowOpacity() const
{
    if (! valid || mode == 1)
        return std::nullopt;

    return meter::arrowOpacity (cents, blink.deadband, arrowFadeCents);
}

void CentsMeter::paint (juce::Graphics& g)
{
    const auto levels = displayedLevels();

    for (int p = 0; p < (int) face::kLeds.size(); ++p)
    {
        const auto& e = face::kLeds[(size_t) p];
        // The centre's own sheet is the one that is not deepened. Borrowing the next sheet in
        // strobe mode lets the band cross the middle without one LED standing out.
        const auto uniformCentre = e.led == kCentre && mode == 1 && strobeUniformCentre;
        auto& sheet = leds[(size_t) (uniformCentre ? kCentre + 1 : e.sheet)];
        const auto mix = meter::frameMix (levels[(size_t) p]);

        // A level between two frames is a cross-fade: the base frame is opaque and the next one
        // lies over it. Sheets have four frames, so base 3 is only valid with an overOpacity of 0.
        sheet.draw (g, *this, mix.base, areaOf (e), 1.0f, 0.0f);
        if (mix.overOpacity > 0.0f)
            sheet.draw (g, *this, mix.base + 1, areaOf (e), mix.overOpacity, 0.0f);
    }

    // The unlit arrow is drawn on every paint, so the lit art has something to fade in over.
    arrowOff.draw (g, *this, 0, kArrowArea, 1.0f, 0.0f);

    if (const auto opacity = litArrowOpacity())
        arrowOn.draw (g, *this, 0, kArrowArea, *opacity, 0.0f);
}

juce::Rectangle<int> CentsMeter::meterRegion()
{
    return juce::Rectangle<float> { face::kMeterRegion.x, face::kMeterRegion.y, face::kMeterRegion.w, face::kMeterRegion.h }
        .toNearestInt();
}

void CentsMeter::describe (float reading, bool hasReading)
{
    if (! hasReading)
    {
        setDescription ("No reading");
        return;
    }

    // Halves go to the even neighbour.
    setDescription (juce::String ((int) std::nearbyint (reading)) + " cents");
}

} // namespace norvek::tuner
