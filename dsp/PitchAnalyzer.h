#pragma once

#include "EngineRecords.h"
#include "SeqLock.h"
#include "Tuner.h"

#include <array>

namespace norvek::tuner
{

// The pitch engine as the processor holds it: the audio side (Tuner::process,
// followNoise), the analysis step and the published reading.
class PitchAnalyzer : public norvek::Tuner
{
public:
    PitchAnalyzer();

    // Message thread, while neither the analysis thread nor the audio callback
    // runs. The rate is limited to SampleRateRange; the gate is left closed, as
    // in a new engine.
    void prepare (double sampleRate, int blockSize);

    // Audio thread, right after process() in the same block (also when gated).
    void followNoise (int numSamples, float meanSquare) noexcept;

    // Analysis thread: one step. Returns true when a window was analysed.
    // missingSamples is the audio that should have come and did not (a device
    // or host that stopped delivering blocks): it ages the note as gated input
    // does, so the note goes once its hold has run out.
    bool analyse (int64_t missingSamples = 0) noexcept;

    bool isGateOpen() const noexcept { return open; }
    float getNoiseFloorDb() const noexcept { return noiseFloorDb; }
    float getLowestEnergyDb() const noexcept { return lowestEnergyDb; }
    float getEnergy() const noexcept { return energy; }
    float getPeakThreshold() const noexcept { return peakThreshold; }
    int getSlotLength() const noexcept { return slotLength; }
    double getPreparedRate() const noexcept { return preparedRate; }

    SeqLock<PitchReading> reading;
    SeqLock<DetectorConfig> detectorConfig;

    // Gate settings, written by the processor on the audio thread before the gate runs.
    float gateDb = -70.0f;
    float gateMarginDb = 0.0f;
    float gateMaxDb = -70.0f;
    float gateOpenRiseDb = 0.0f;

private:
    void applySettings (const DetectorConfig& config) noexcept;
    void publishReading() noexcept;
    void resetGate() noexcept;
    void updateSlotLength() noexcept;

    std::array<float, 6> peakSlots {};
    int slotIndex = 0;
    int samplesInSlot = 0;
    int slotLength = 220;
    bool open = false;
    float energy = 0.0f;
    float noiseFloorDb = 0.0f;
    float lowestEnergyDb = 0.0f; // >= 0 means none recorded

    double preparedRate = 44100.0;
    int preparedBlockSize = 0;
};

} // namespace norvek::tuner
