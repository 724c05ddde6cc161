#pragma once

#include "BlockLevel.h"
#include "EngineRecords.h"
#include "McLeodPitchDetector.h"
#include "PitchTracker.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace norvek
{

// The pitch engine's ring, window hand-off, detection and note logic.
// process() runs on the audio thread; analyseIfReady() on the analysis thread;
// reset() on the message thread while neither of the others runs.
class Tuner
{
public:
    static constexpr int kRingSize = 4096;
    static constexpr int kDecimatedSize = kRingSize / 2;
    static constexpr int kHalfBandTaps = 63;

    Tuner();
    virtual ~Tuner() = default;

    Tuner (const Tuner&) = delete;
    Tuner& operator= (const Tuner&) = delete;

    // Audio thread, once per block with numChannels >= 1 and numSamples >= 1.
    void process (const float* const* channels, int numChannels, int numSamples) noexcept;

    // Message thread, while neither the analysis thread nor the audio callback runs.
    void reset() noexcept;

    // The 63-tap decimation filter, computed once per process.
    static const std::array<float, kHalfBandTaps>& halfBand() noexcept;

    // Analysis thread: handles a ring restart and the pending window. Returns
    // true when a window was analysed.
    bool analyseIfReady() noexcept;

    // Audio thread: takes a reference pitch from the host. Non-finite values
    // are ignored, finite ones limited to the parameter's range.
    void setReferenceHz (float hz) noexcept;

    // True when the held note has outlived its hold time (any thread).
    bool holdExpired() const noexcept;

    // Estimate and clarity of the last analysed window (analysis thread).
    float lastEstimateHz() const noexcept { return lastEstimate; }
    float lastWindowClarity() const noexcept { return windowClarity; }

    const float* analysisWindow() const noexcept { return window.data(); }
    const float* decimatedWindow() const noexcept { return decimated.data(); }
    bool isWindowReady() const noexcept { return windowReady.load (std::memory_order_acquire); }
    bool isGated() const noexcept { return gated.load (std::memory_order_relaxed); }
    // The last block's peak and mean square, each about the channels' DC
    // offsets (see BlockLevel); written by process().
    float getBlockPeak() const noexcept { return blockPeak.load (std::memory_order_relaxed); }
    float getBlockMeanSquare() const noexcept { return blockMeanSquare.load (std::memory_order_relaxed); }
    float getCandidateHz() const noexcept { return candidate; }
    int getCandidateCount() const noexcept { return candidateCount; }

    // Shared single-value cells (writers and readers as documented in the engine).
    std::atomic<float> referenceHz { 440.0f };
    std::atomic<float> holdSeconds { 0.7f };
    std::atomic<int32_t> holdSamples { 33600 };
    std::atomic<int32_t> confirmCount { 2 };
    std::atomic<float> jumpCents { 50.0f };
    std::atomic<float> sampleRate { 48000.0f };
    std::atomic<int32_t> hop { 1024 };
    std::atomic<int64_t> gatedSamples { 0 };
    std::atomic<int32_t> restartCount { 0 };
    std::atomic<float> heldPitchHz { -1.0f };
    std::atomic<bool> floorFrozen { false };
    std::atomic<bool> windowReady { false };
    std::atomic<int32_t> windowNewSamples { kRingSize };

protected:
    // Analysis thread: estimate and note logic for the pending window.
    void analyseWindow() noexcept;
    void decimate() noexcept;
    void centre() noexcept;
    void clearCandidate() noexcept { candidate = -1.0f; candidateCount = 0; }
    void dropExpiredHold() noexcept;
    // As a window without detection would, with missingSamples more samples
    // counted: no window comes while no audio arrives.
    void dropHoldOverMissingAudio (int64_t missingSamples) noexcept;

    // Audio side.
    std::array<float, kRingSize> ring {};
    int32_t writePosition = 0;
    int32_t filled = 0;
    int32_t newSamples = 0;
    std::array<float, kRingSize> window {};
    std::atomic<bool> gated { true };
    std::atomic<float> blockPeak { 0.0f };
    std::atomic<float> blockMeanSquare { 0.0f };
    BlockLevel level;
    // A block whose peak lies below it is dropped: 0 while the gate is open,
    // kGateClosedThreshold while it is closed, and -72 dBFS from construction
    // or prepare until the gate has run.
    static constexpr float kInitialPeakThreshold = 0.000251188643f;
    static constexpr float kGateClosedThreshold = 1e9f;
    float peakThreshold = kInitialPeakThreshold;
    float lastGoodReferenceHz = 440.0f;

    // Analysis side.
    std::array<float, kDecimatedSize> decimated {};
    std::array<float, kDecimatedSize> centred {}; // the decimated window less its mean (see centre()): what McLeod reads
    McLeodPitchDetector mcleod { kDecimatedSize, 0.93f, 0.6f, 21.0f };
    PitchTracker tracker;
    int32_t mode = 0;
    bool halfBandOn = true;
    bool takeLatest = true;
    std::atomic<float> minClarity { 0.93f };
    tuner::DetectorConfig lastApplied {};
    float windowClarity = 0.0f;
    float lastEstimate = -1.0f;
    float candidate = -1.0f;
    int32_t candidateCount = 0;
    std::atomic<int64_t> samplesSinceDetection { 0 };
    int32_t lastSeenRestart = 0;
};

} // namespace norvek
