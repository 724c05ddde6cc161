#pragma once

#include <cstdint>
#include <vector>

namespace norvek
{

// One channel of the latency-compensated bypass: a delay line that follows
// the latency the processor reports and crossfades over kFadeLength samples
// when it changes, so a bypassed processor stays time-aligned without a click.
// The ring is allocated by the constructor only; process never allocates.
class CompensatingDelay
{
public:
    static constexpr std::int32_t kFadeLength = 256;

    // A ring of samples + 1 zeroes (1 when samples <= 0), so it can delay by
    // up to `samples`.
    explicit CompensatingDelay (int samples = 0);

    // Delays `numSamples` samples in place by `latency` (limited to
    // 0..length() - 1). A crossfade left unfinished by the previous block is
    // completed at once. When `primed` is false there is nothing to fade
    // from, so a new latency takes effect at once.
    void process (float* samples, int numSamples, int latency, bool primed) noexcept;

    int length() const noexcept { return (int) ring.size(); }
    int delay() const noexcept { return current; }
    int target() const noexcept { return next; }
    bool isFading() const noexcept { return fading; }

private:
    std::vector<float> ring;
    std::int32_t writePos = 0;
    std::int32_t current = 0;
    std::int32_t next = 0;
    float fade = 0.0f;
    bool fading = false;
};

} // namespace norvek
