#pragma once

#include "PitchAnalyzer.h"
#include "TuningConstants.h"

namespace norvek::tuner
{

// What the tuner processor does to the pitch engine every block: the reference
// pitch, the hold and confirmation settings, the detector settings, the gate
// and jump settings, and the feeding of the chosen channels. The processor and
// the measuring tools share it, so both run the engine the same way.
class EngineFeed
{
public:
    explicit EngineFeed (const TuningConstants& constants) noexcept : dev (constants) {}

    // Audio thread, at the start of every block.
    void applySettings (PitchAnalyzer& engine, float rawReference) noexcept;

    // Audio thread: feeds numChannels channels of numSamples (numSamples >= 1).
    // With no channels, feeds min(silenceLength, numSamples) samples of the
    // given silence instead, so that the gate closes and a shown note runs out.
    void feed (PitchAnalyzer& engine, const float* const* channels, int numChannels, int numSamples,
               const float* silence, int silenceLength) noexcept;

    // The detector settings the tuner publishes every block.
    DetectorConfig detectorSettings() const noexcept;

private:
    const TuningConstants& dev;
    float lastReference = 440.0f;
    float lastHoldSeconds = -1.0f;
    float lastConfirm = -1.0f;
};

} // namespace norvek::tuner
