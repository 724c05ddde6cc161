#pragma once

#include <array>

namespace norvek
{

// A block's level as the noise gate needs it: the peak and the mean square of
// every channel about that channel's DC offset, which a one-pole follower
// tracks from the blocks' means. An offset is thereby no level: a steady one
// never holds the gate open, and a note played over one is measured as it
// would be without it. The peak is taken about zero instead where that gives
// less, so that it never exceeds the plain peak: an offset that stops, or a
// follower still holding another source's offset, never opens the gate on
// silence (the mean square, which only tells the gate how far the energy has
// risen, stays about the offset). The follower's time constant is long
// beside the longest period the tuner reads (about 48 ms at 21 Hz), so that it
// barely follows a low note's swing (some 8 % of its amplitude at 21 Hz). An
// offset present from the start is level for the first block only; one that
// appears mid-stream counts as level until the follower has settled to below
// the gate (with the tuner's gate, about 0.75 s for an offset of 0.3 that
// starts after silence, as its 65 dB take 7.5 time constants).
//
// Owned by the engine's audio side: reset() runs on the message thread while
// the audio callback does not; everything else on the audio thread.
class BlockLevel
{
public:
    // Channels past this many are measured about zero, as they are.
    static constexpr int kMaxChannels = 64;
    static constexpr double kOffsetSeconds = 0.1;

    void reset() noexcept;

    // Measures one block of numChannels >= 1 channels of numSamples >= 1
    // samples, then moves the offsets toward the block's means. NaN samples
    // are left out of the peak; non-finite ones never reach an offset.
    void measure (const float* const* channels, int numChannels, int numSamples, double sampleRate) noexcept;

    // The last block's largest peak (about the offset or zero, whichever is
    // less) and largest mean square (about the offset) over its channels.
    float getPeak() const noexcept { return peak; }
    float getMeanSquare() const noexcept { return meanSquare; }

    // The offset a channel's next block is measured about.
    float getOffset (int channel) const noexcept;

private:
    std::array<float, kMaxChannels> offsets {};
    double seen = 0.0; // samples followed since reset, counted up to one time constant
    float peak = 0.0f;
    float meanSquare = 0.0f;
};

} // namespace norvek
