#include "DisplayTick.h"

namespace norvek::tuner
{

StrobeSettings DisplayTick::strobeSettings (const TuningConstants& k) noexcept
{
    StrobeSettings s;
    s.bluePeak = k.devLedBluePeak;
    s.speed = k.devStrobeSpeed;
    s.deadband = k.devStrobeDeadband;
    s.period = k.devStrobePeriod;
    s.towardDeviation = true;
    s.uniformCentre = true;
    s.curve = k.devStrobeCurve;
    return s;
}

float DisplayTick::blinkDeadband (const TuningConstants& k) const noexcept
{
    if (! (lastFrequency > 0.0f))
        return 0.5f * (k.devBlinkDeadbandLow + k.devBlinkDeadbandHigh);

    if (k.blinkLowNote() >= k.blinkHighNote())
        return k.devBlinkDeadbandLow;

    const auto p = TuningConstants::notePosition (lastFrequency, k.blinkLowNote(), k.blinkHighNote());
    return k.devBlinkDeadbandLow + (k.devBlinkDeadbandHigh - k.devBlinkDeadbandLow) * p;
}

BlinkSettings DisplayTick::blinkSettings (const TuningConstants& k) const noexcept
{
    BlinkSettings s;
    s.deadband = blinkDeadband (k);
    s.rearmCents = k.devBlinkRearm;
    s.afterMs = k.devBlinkAfterMs;
    s.onMs = k.devBlinkOnMs;
    s.offMs = k.devBlinkOffMs;
    s.pulses = k.devBlinkPulses;
    s.rearmMs = k.devBlinkRearmMs;
    s.side = k.devBlinkSide;
    s.sideOffset = k.devBlinkSideOffset;
    s.glow = k.devBlinkGlow;
    s.arrowFadeCents = k.devArrowFadeCents;
    return s;
}

bool DisplayTick::takeTimes (const TuningConstants& k, const PitchReading& reading, float response, bool needleMode) noexcept
{
    const bool hasReading = reading.frequencyHz > 0.0f;
    if (hasReading)
        lastFrequency = reading.frequencyHz;

    // Higher notes settle faster: the strobe follower's times are divided by
    // a factor that grows with the note. Until a note is seen, no scaling.
    float riseDiv = 1.0f;
    float fallDiv = 1.0f;

    if (lastFrequency > 0.0f)
    {
        if (k.responseLowNote() >= k.responseHighNote())
        {
            riseDiv = std::max (k.devRiseResponseLow, 0.05f);
            fallDiv = std::max (k.devResponseLow, 0.05f);
        }
        else
        {
            const auto p = TuningConstants::notePosition (lastFrequency, k.responseLowNote(), k.responseHighNote());
            riseDiv = std::max (k.devRiseResponseLow + (k.devRiseResponseHigh - k.devRiseResponseLow) * p, 0.05f);
            fallDiv = std::max (k.devResponseLow + (k.devResponseHigh - k.devResponseLow) * p, 0.05f);
        }
    }

    // A value that is not finite would stay in the needle and the follower
    // for good: the last finite one holds.
    if (std::isfinite (response))
        lastResponse = std::clamp (response, 0.0f, 1.0f);

    needle.times = k.needleTimes (lastResponse, lastFrequency, needleMode);

    // The follower's speed scale runs logarithmically from relaxed to fast.
    const auto r = lastResponse;
    const auto scale = std::exp2 (r * std::log2 (k.devStrobeScaleFast) + (1.0f - r) * std::log2 (k.devStrobeScaleRelaxed));
    strobeAttack = scale * k.devStrobeAttackMs * 0.001f / riseDiv;
    strobeRelease = scale * k.devStrobeReleaseMs * 0.001f / fallDiv;
    strobeIdle = scale * k.devStrobeIdleMs * 0.001f;

    return hasReading;
}

float DisplayTick::follow (const PitchReading& reading, bool hasReading) noexcept
{
    // A reading that moves farther than the new-note step between two ticks
    // is a new note, not a slide into the neighbouring one.
    const auto absolute = 100.0f * (float) reading.midiNote + reading.cents;
    jumped = readingWasValid && std::abs (absolute - lastAbsoluteCents) > needle.times.newNoteStepCents;
    readingWasValid = hasReading;
    lastAbsoluteCents = absolute;

    if (! hasReading)
    {
        needle.note = -1;
        const auto out = needle.tick (reading.cents, false);
        strobeTarget = -50.0f;
        return out;
    }

    float target;

    if (needle.note < 0)
    {
        needle.note = reading.midiNote;
        target = reading.cents;
    }
    else
    {
        const auto step = reading.midiNote - needle.note;
        const auto d = 100.0f * (float) step + reading.cents;

        if (std::abs (d) <= 75.0f)
        {
            // Within the hysteresis the held note stays and the needle shows
            // the deviation from it, up to 75 cents either way.
            target = d;
        }
        else
        {
            // A slide into the neighbouring note continues from the matching
            // end of the scale instead of sweeping across it.
            if (needle.valid && ! jumped && std::abs (step) == 1)
            {
                const auto shift = -100.0f * (float) step;
                needle.position = std::clamp (needle.position + shift, -50.0f, 50.0f);
                needle.stage1 = std::clamp (needle.stage1 + shift, -50.0f, 50.0f);
            }

            needle.note = reading.midiNote;
            target = reading.cents;
        }
    }

    const auto held = needle.note;
    const auto out = needle.tick (target, true);

    if (needle.wrap != 0)
        strobePosition -= 100.0f * (float) needle.wrap;

    strobeTarget = target - 100.0f * (float) (needle.note - held);
    return out;
}

void DisplayTick::stepStrobe() noexcept
{
    // A target that is not finite is not followed, or the position would
    // never be finite again.
    if (strobePosition == strobeTarget || ! std::isfinite (strobeTarget))
        return;

    float tau;
    if (strobeTarget == -50.0f && strobePosition > -50.0f)
        tau = strobeIdle;
    else
        tau = strobePosition > strobePrevious ? strobeAttack : strobeRelease;

    const auto k = tau > 0.0f ? std::exp (-1.0f / (tau * strobeRate)) : 0.0f;
    strobePrevious = strobePosition;

    auto next = strobePosition + (strobeTarget - strobePosition) * (1.0f - k);
    if (std::abs (next - strobeTarget) < 0.01f)
        next = strobeTarget;

    strobePosition = next;
}

double DisplayTick::elapsedMs (double nowMs, float frameRate) noexcept
{
    const auto dt = lastTickMs > 0.0 ? nowMs - lastTickMs : 1000.0 / frameRate;
    lastTickMs = nowMs;
    return dt;
}

} // namespace norvek::tuner
