#include "BlockLevel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace norvek
{

namespace
{
    struct ChannelLevel
    {
        float peak, meanSquare, mean;
    };

    constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // A channel's extremes, its sum and its squares about the offset, each in
    // a loop of its own with independent lanes: so the sums vectorise. The
    // extremes give the peak about zero and about the offset at once;
    // std::max and std::min leave a NaN sample out of them.
    ChannelLevel measureChannel (const float* x, int n, float offset) noexcept
    {
        constexpr int lanes = 8;

        float high[lanes], low[lanes];
        std::fill (high, high + lanes, -kInfinity);
        std::fill (low, low + lanes, kInfinity);
        int i = 0;
        for (; i + lanes <= n; i += lanes)
            for (int k = 0; k < lanes; ++k)
            {
                high[k] = std::max (high[k], x[i + k]);
                low[k] = std::min (low[k], x[i + k]);
            }
        for (; i < n; ++i)
        {
            high[0] = std::max (high[0], x[i]);
            low[0] = std::min (low[0], x[i]);
        }

        float sum[lanes] = {};
        i = 0;
        for (; i + lanes <= n; i += lanes)
            for (int k = 0; k < lanes; ++k)
                sum[k] += x[i + k];
        float total = 0.0f;
        for (; i < n; ++i)
            total += x[i];

        float squares[lanes] = {};
        i = 0;
        for (; i + lanes <= n; i += lanes)
            for (int k = 0; k < lanes; ++k)
            {
                const float d = x[i + k] - offset;
                squares[k] += d * d;
            }
        float totalSquares = 0.0f;
        for (; i < n; ++i)
        {
            const float d = x[i] - offset;
            totalSquares += d * d;
        }

        float highest = -kInfinity, lowest = kInfinity;
        for (int k = 0; k < lanes; ++k)
        {
            highest = std::max (highest, high[k]);
            lowest = std::min (lowest, low[k]);
            total += sum[k];
            totalSquares += squares[k];
        }

        // A block of NaN alone has no extremes, and a peak of 0.
        const float plainPeak = std::max (highest, -lowest);
        const float centredPeak = std::max (highest - offset, offset - lowest);
        return { std::max (0.0f, std::min (plainPeak, centredPeak)), totalSquares / (float) n, total / (float) n };
    }
}

void BlockLevel::reset() noexcept
{
    offsets.fill (0.0f);
    seen = 0.0;
    peak = 0.0f;
    meanSquare = 0.0f;
}

float BlockLevel::getOffset (int channel) const noexcept
{
    return channel >= 0 && channel < kMaxChannels ? offsets[(size_t) channel] : 0.0f;
}

void BlockLevel::measure (const float* const* channels, int numChannels, int numSamples, double sampleRate) noexcept
{
    // The share of the way to the block's mean that a block of this length
    // moves an offset: 1 - exp (-length / time constant), or, until the
    // follower has seen that much, the block's share of all it has seen, so
    // that the offsets start as the plain mean of the input so far. An offset
    // present from the start is then level for the first block only.
    const double length = (double) numSamples;
    const auto follow = (float) std::max (-std::expm1 (-length / (kOffsetSeconds * sampleRate)), length / (seen + length));
    seen = std::min (seen + length, kOffsetSeconds * sampleRate);

    peak = 0.0f;
    meanSquare = 0.0f;

    for (int c = 0; c < numChannels; ++c)
    {
        const bool followed = c < kMaxChannels;
        const float offset = followed ? offsets[(size_t) c] : 0.0f;
        const auto level = measureChannel (channels[c], numSamples, offset);

        peak = std::max (peak, level.peak);
        meanSquare = std::max (meanSquare, level.meanSquare);

        if (followed && std::isfinite (level.mean))
            offsets[(size_t) c] = offset + (level.mean - offset) * follow;
    }
}

} // namespace norvek
