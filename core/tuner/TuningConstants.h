#pragma once

#include "NeedleTimes.h"

#include <array>
#include <cstddef>

namespace norvek::tuner
{

// The tuner's compiled-in tuning constants, in their canonical order. One list
// feeds both the members and their names, so the two can never drift apart.
#define NORVEK_TUNER_TUNING_CONSTANTS(X)      \
    X (float, devLedBluePeak, 0.57f)           \
    X (float, devStrobeSpeed, 0.155f)          \
    X (float, devStrobeDeadband, 0.0f)         \
    X (float, devStrobePeriod, 7.0f)           \
    X (float, devStrobeCurve, 1.7f)            \
    X (float, devStrobeAttackMs, 2.0f)         \
    X (float, devStrobeReleaseMs, 20.0f)       \
    X (float, devStrobeIdleMs, 83.0f)          \
    X (float, devStrobeScaleRelaxed, 5.0f)     \
    X (float, devStrobeScaleFast, 0.5f)        \
    X (float, devBlinkDeadbandLow, 0.8f)       \
    X (float, devBlinkDeadbandHigh, 0.3f)      \
    X (int, devBlinkDeadbandLowNote, 7)        \
    X (int, devBlinkDeadbandHighNote, 16)      \
    X (float, devBlinkRearm, 4.0f)             \
    X (float, devBlinkAfterMs, 140.0f)         \
    X (float, devBlinkOnMs, 110.0f)            \
    X (float, devBlinkOffMs, 110.0f)           \
    X (int, devBlinkPulses, 2)                 \
    X (float, devBlinkSide, 0.85f)             \
    X (int, devBlinkSideOffset, 7)             \
    X (float, devBlinkGlow, 0.5f)              \
    X (float, devBlinkRearmMs, 2000.0f)        \
    X (int, devCentsDimUnlit, 1)               \
    X (float, devArrowFadeCents, 2.0f)         \
    X (float, devSmallCutoff, 0.6f)            \
    X (float, devCutoff, 0.93f)                \
    X (float, devLowerPitchHz, 21.0f)          \
    X (float, devGateDb, -75.0f)               \
    X (float, devGateMarginDb, 18.0f)          \
    X (float, devGateMaxDb, -50.0f)            \
    X (float, devGateOpenRiseDb, 12.0f)        \
    X (int, devHopSamples, 1024)               \
    X (float, devMinClarity, 0.8f)             \
    X (float, devJumpCents, 50.0f)             \
    X (float, devHoldMs, 700.0f)               \
    X (float, devIdleMs, 268.0f)               \
    X (bool, devIdleParked, true)              \
    X (float, devRiseRelaxedLowMs, 320.45f)    \
    X (float, devRiseCentreLowMs, 187.25f)     \
    X (float, devRiseFastLowMs, 93.0f)         \
    X (float, devFallRelaxedLowMs, 2404.48f)   \
    X (float, devFallCentreLowMs, 1502.31f)    \
    X (float, devFallFastLowMs, 607.0f)        \
    X (float, devRiseRelaxedHighMs, 238.4f)    \
    X (float, devRiseCentreHighMs, 139.31f)    \
    X (float, devRiseFastHighMs, 18.0f)        \
    X (float, devFallRelaxedHighMs, 1003.02f)  \
    X (float, devFallCentreHighMs, 626.69f)    \
    X (float, devFallFastHighMs, 75.0f)        \
    X (float, devNeedleRiseSluggishness, 0.0f) \
    X (float, devNeedleSluggishness, 1.0f)     \
    X (float, devNewNoteStepCents, 15.0f)      \
    X (float, devResponseLow, 0.6f)            \
    X (float, devResponseHigh, 1.2f)           \
    X (float, devRiseResponseLow, 1.0f)        \
    X (float, devRiseResponseHigh, 1.1f)       \
    X (int, devResponseLowNote, 7)             \
    X (int, devResponseHighNote, 28)           \
    X (int, devConfirm, 2)

struct TuningConstants
{
#define NORVEK_DECLARE_CONSTANT(type, name, value) type name = value;
    NORVEK_TUNER_TUNING_CONSTANTS (NORVEK_DECLARE_CONSTANT)
#undef NORVEK_DECLARE_CONSTANT

#define NORVEK_COUNT_CONSTANT(type, name, value) +1
    static constexpr int kCount = 0 NORVEK_TUNER_TUNING_CONSTANTS (NORVEK_COUNT_CONSTANT);
#undef NORVEK_COUNT_CONSTANT

    // The constants' names, in order.
    static const std::array<const char*, (size_t) kCount>& names() noexcept
    {
#define NORVEK_NAME_CONSTANT(type, name, value) #name,
        static const std::array<const char*, (size_t) kCount> list { NORVEK_TUNER_TUNING_CONSTANTS (NORVEK_NAME_CONSTANT) };
#undef NORVEK_NAME_CONSTANT
        return list;
    }

    // Any thread (the constants are fixed after construction): the needle's
    // smoothing times for the raw "response" value (clamped here; one that is
    // not finite counts as the default), the last frequency seen (0 when none
    // yet) and the meter's mode. Response 0..0.5
    // moves from the relaxed to the centre times on a logarithmic line; above
    // 0.5 needle mode bends toward the fast times, strobe mode keeps the line.
    NeedleTimes needleTimes (float response, float frequency, bool needleMode) const noexcept;

    // Where a frequency lies between two MIDI notes, 0..1, measured against a
    // fixed 440 Hz whatever the reference pitch is; 0 for no frequency or an
    // empty span. The display's time constants and dead bands scale with it.
    static float notePosition (float frequency, int lowNote, int highNote) noexcept;

    // The two note spans of the display: one for the needle times and the
    // strobe follower, one for the in-tune dead band.
    int responseLowNote() const noexcept { return devResponseLowNote + 12; }
    int responseHighNote() const noexcept { return devResponseHighNote + 48; }
    int blinkLowNote() const noexcept { return devBlinkDeadbandLowNote + 21; }
    int blinkHighNote() const noexcept { return devBlinkDeadbandHighNote + 48; }
};

} // namespace norvek::tuner
