/*
 * Gates the input by level and turns the held pitch into a published note and cents. followNoise()
 * derives the peak threshold from a block's recent peak, smoothed energy and noise floor.
 * analyse() takes over changed detector settings, analyses if ready and publishes a reading. The
 * two sides meet in floorFrozen: a shown pitch stops the noise floor from rising.
 */
#include "PitchAnalyzer.h"

#include "SampleRateRange.h"

#include <algorithm>
#include <cmath>

namespace norvek::tuner
{

namespace
{
    // NaN differs from everything, itself included, so a config holding one is applied again on
    // every analyse() call.
    bool differs (float a, float b) noexcept { return a != b || std::isnan (a) || std::isnan (b); }

    bool differs (const DetectorConfig& a, const DetectorConfig& b) noexcept
    {
        return a.mode != b.mode || differs (a.smallCutoff, b.smallCutoff) || differs (a.cutoff, b.cutoff)
            || differs (a.lowerPitchHz, b.lowerPitchHz) || a.hopSamples != b.hopSamples
            || a.halfBand != b.halfBand || a.takeLatest != b.takeLatest || differs (a.minClarity, b.minClarity);
    }
}

PitchAnalyzer::PitchAnalyzer()
{
    resetGate();
    updateSlotLength();

    const DetectorConfig initial {};
    detectorConfig.publish (initial);
    lastApplied = initial;
    hop.store (initial.hopSamples, std::memory_order_relaxed);
    halfBandOn = initial.halfBand;
    takeLatest = initial.takeLatest;
    minClarity.store (initial.minClarity, std::memory_order_relaxed);
    mode = initial.mode;
}

void PitchAnalyzer::resetGate() noexcept
{
    peakSlots.fill (0.0f);
    slotIndex = 0;
    samplesInSlot = 0;
    open = false;
    energy = 0.0f;
    // Zero stands for no lowest energy yet, so the first opening skips the rise test in
    // followNoise().
    lowestEnergyDb = 0.0f;
    noiseFloorDb = 0.0f;
}

// At least one sample, or the slot loop in followNoise() would never end.
void PitchAnalyzer::updateSlotLength() noexcept
{
    // About 5 ms: the rate times the single-precision 0.005, truncated.
    slotLength = std::max (1, (int) ((double) sampleRate.load (std::memory_order_relaxed) * (double) 0.005f));
}

void PitchAnalyzer::prepare (double rate, int blockSize)
{
    // A host may hand over nonsense; work at a rate everything can handle.
    rate = SampleRateRange::limit (rate);

    preparedRate = rate;
    preparedBlockSize = blockSize;
    sampleRate.exchange ((float) rate);
    mcleod.rate = (float) (rate / 2.0);
    updateSlotLength();

    tracker.prepare (rate, kRingSize, 38.0f, 1500.0f, 5.0f);

    holdSamples.exchange ((int32_t) (holdSeconds.load() * sampleRate.load()));

    reset();
    resetGate();

    // The gate is closed, its threshold with it: until the gate has run
    // again, a block passes only above the level a fresh engine starts with.
    peakThreshold = kInitialPeakThreshold;

    reading.publish ({ 0.0f, -1, 0.0f });
}

void PitchAnalyzer::followNoise (int numSamples, float meanSquare) noexcept
{
    const float dt = (float) numSamples / sampleRate.load (std::memory_order_relaxed);

    // A block holding an infinite or NaN sample has no usable level; let into
    // the follower it would leave the energy non-finite for good, and the
    // open-rise rule would then keep the gate shut until the next prepare.
    if (std::isfinite (meanSquare))
        energy += (meanSquare - energy) * (1.0f - std::exp (-dt / 0.03f));
    const float energyDb = energy > 1e-12f ? 10.0f * std::log10 (energy) : -120.0f;

    const float peakNow = blockPeak.load (std::memory_order_relaxed);
    auto& slot = peakSlots[(size_t) slotIndex];
    slot = std::max (slot, peakNow);

    samplesInSlot += numSamples;
    // At 48 kHz a slot is 239 samples: a 512-sample block starting on an empty slot fills two and
    // leaves 34 in a third, and all three carry its peak.
    while (samplesInSlot >= slotLength)
    {
        slotIndex = (slotIndex + 1) % (int) peakSlots.size();
        samplesInSlot -= slotLength;
        peakSlots[(size_t) slotIndex] = samplesInSlot > 0 ? peakNow : 0.0f;
    }

    float peak = 0.0f;
    for (auto p : peakSlots)
        peak = std::max (peak, p);

    const float peakDb = peak > 1e-6f ? 20.0f * std::log10 (peak) : -120.0f;

    // The floor drops at once to the recent peak but climbs only 0.5 dB per second, and not at all
    // while a pitch is shown, so a held note is not learned as noise.
    const float rise = floorFrozen.load (std::memory_order_relaxed) ? 0.0f : 0.5f * dt;
    noiseFloorDb = std::min (peakDb, noiseFloorDb + rise);

    // With a gate of -75, a margin of 18 and a cap of -50, a floor of -80 gives -62, and one of
    // -60 gives -50 instead of -42.
    float threshold = gateDb;
    if (gateMarginDb > 0.0f)
    {
        const float t = noiseFloorDb + gateMarginDb;
        threshold = gateDb > t ? gateDb : (t > gateMaxDb ? gateMaxDb : t);
    }

    if (open)
    {
        open = peakDb >= threshold;
        // While closed, this only follows the energy downwards; reopening takes a rise of
        // gateOpenRiseDb above it, so a decaying tail alone does not reopen the gate.
        if (! open)
            lowestEnergyDb = energyDb;
    }
    else
    {
        const bool hadLowest = lowestEnergyDb < 0.0f;
        if (hadLowest)
            lowestEnergyDb = std::min (lowestEnergyDb, energyDb);

        // With a margin in use, opening takes 6 dB more than staying open, so a level near the
        // threshold does not toggle the gate.
        bool opens = peakDb >= threshold + (gateMarginDb > 0.0f ? 6.0f : 0.0f);
        if (opens && gateOpenRiseDb > 0.0f && hadLowest)
            opens = energyDb >= lowestEnergyDb + gateOpenRiseDb;

        open = opens;
    }

    peakThreshold = open ? 0.0f : kGateClosedThreshold;
}

void PitchAnalyzer::applySettings (const DetectorConfig& config) noexcept
{
    // Kept as published, before the hop is clamped: otherwise an out-of-range hop would look
    // changed on each call and be applied again.
    lastApplied = config;
    mode = config.mode;
    mcleod.smallCutoff = config.smallCutoff;
    mcleod.cutoff = config.cutoff;
    mcleod.lowerHz = config.lowerPitchHz;
    hop.store (std::clamp (config.hopSamples, (int32_t) 64, (int32_t) kRingSize), std::memory_order_relaxed);
    halfBandOn = config.halfBand;
    takeLatest = config.takeLatest;
    minClarity.store (config.minClarity, std::memory_order_release);
}

bool PitchAnalyzer::analyse (int64_t missingSamples) noexcept
{
    const auto config = detectorConfig.read();
    if (differs (config, lastApplied))
        applySettings (config);

    const bool analysed = analyseIfReady();
    if (missingSamples > 0)
        dropHoldOverMissingAudio (missingSamples);
    // Runs even when nothing was analysed, so an expired hold or a new reference pitch still
    // reaches the reading.
    publishReading();
    return analysed;
}

void PitchAnalyzer::publishReading() noexcept
{
    dropExpiredHold();

    const float held = heldPitchHz.load (std::memory_order_relaxed);
    const float reference = referenceHz.load (std::memory_order_relaxed);

    PitchReading r { 0.0f, -1, 0.0f };

    if (held > 0.0f && std::isfinite (held) && std::isfinite (reference) && reference > 0.0f)
    {
        const float s = 12.0f * std::log2 (held / reference);

        // Only a finite offset within the MIDI-ish range becomes an integer note.
        if (std::isfinite (s) && std::abs (s) < 1000.0f)
        {
            // For example, 265 Hz against 440 gives s = -8.78, so note -9, MIDI 60 and +22 cents.
            const float note = std::round (s);
            r = { held, (int32_t) note + 69, (s - note) * 100.0f };
        }
    }

    floorFrozen.store (r.frequencyHz > 0.0f, std::memory_order_relaxed);
    reading.publish (r);
}

} // namespace norvek::tuner
