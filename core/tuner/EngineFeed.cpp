/*
 * Hands the tuning constants and the reference pitch to the pitch engine, then feeds it a block of
 * audio. applySettings goes first, so that the block is processed with the current settings. It
 * remembers the reference, hold and confirmation it last sent and sends them again only on a
 * change; the detector, gate and jump settings go out on every call.
 */
#include "EngineFeed.h"

#include <algorithm>
#include <cmath>

namespace norvek::tuner
{

DetectorConfig EngineFeed::detectorSettings() const noexcept
{
    return { 0, dev.devSmallCutoff, dev.devCutoff, dev.devLowerPitchHz, dev.devHopSamples, true, true, dev.devMinClarity };
}

void EngineFeed::applySettings (PitchAnalyzer& engine, float rawReference) noexcept
{
    // A NaN equals nothing, so it is passed on at every block.
    if (rawReference != lastReference || std::isnan (rawReference))
    {
        lastReference = rawReference;
        engine.setReferenceHz (rawReference); // keeps the last usable value on a non-finite one
    }

    const float hold = dev.devHoldMs * 0.001f;
    const auto confirm = (float) dev.devConfirm;

    if (hold != lastHoldSeconds || confirm != lastConfirm)
    {
        lastHoldSeconds = hold;
        lastConfirm = confirm;
        engine.holdSeconds.store (hold, std::memory_order_relaxed);
        // With a hold of 200 ms at 48000 Hz this is 0.2 * 48000 = 9600 samples.
        engine.holdSamples.store ((int32_t) (hold * engine.sampleRate.load (std::memory_order_relaxed)), std::memory_order_relaxed);
        engine.confirmCount.store (std::max (1, (int) std::round (confirm)), std::memory_order_relaxed);
    }

    engine.detectorConfig.publish (detectorSettings());

    engine.gateOpenRiseDb = dev.devGateOpenRiseDb;
    engine.gateDb = dev.devGateDb;
    engine.gateMarginDb = dev.devGateMarginDb;
    // The upper gate limit is never below the gate level itself.
    engine.gateMaxDb = std::max (dev.devGateMaxDb, dev.devGateDb);
    engine.jumpCents.store (dev.devJumpCents, std::memory_order_relaxed);
}

void EngineFeed::feed (PitchAnalyzer& engine, const float* const* channels, int numChannels, int numSamples,
                       const float* silence, int silenceLength) noexcept
{
    if (numSamples < 1)
        return;

    if (numChannels >= 1)
    {
        // The engine measures the block about the channels' DC offsets, so
        // that an offset is no level to the gate.
        engine.process (channels, numChannels, numSamples);
        // Comes after process, which measures the mean square read here.
        engine.followNoise (numSamples, engine.getBlockMeanSquare());
        return;
    }

    // For a block of 512 and 256 samples of silence, 256 are fed.
    const int m = std::min (silenceLength, numSamples);
    if (m < 1 || silence == nullptr)
        return;

    engine.process (&silence, 1, m);
    engine.followNoise (m, 0.0f);
}

} // namespace norvek::tuner
