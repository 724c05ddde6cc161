// The gate's level measure on its own: peak and mean square about each
// channel's followed DC offset, never above the plain ones.

#include "BlockLevel.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using norvek::BlockLevel;
using norvek::test::kTwoPi;

namespace
{
constexpr double kRate = 48000.0;

// Feeds `seconds` of one channel in blocks of `block` samples.
void feed (BlockLevel& level, double seconds, int block, double offset, double amplitude = 0.0, double hz = 110.0,
           int64_t* position = nullptr)
{
    int64_t local = 0;
    auto& at = position != nullptr ? *position : local;
    std::vector<float> x ((size_t) block);
    const auto total = (int64_t) std::llround (seconds * kRate);

    for (int64_t done = 0; done < total; done += block)
    {
        for (int i = 0; i < block; ++i)
            x[(size_t) i] = (float) (offset + amplitude * std::sin (kTwoPi * hz * (double) at++ / kRate));
        const float* channel = x.data();
        level.measure (&channel, 1, block, kRate);
    }
}
} // namespace

TEST (BlockLevel, ANoteIsMeasuredAboutItsOffsetAsWithoutIt)
{
    struct Case
    {
        double offset, amplitude, hz;
        int block;
    };

    // Low and high notes, offsets of either sign up to ten times the note,
    // small and large blocks.
    const Case cases[] = {
        { 0.0, 0.1, 110.0, 512 },    { 0.3, 0.1, 110.0, 512 },   { -0.3, 0.03, 440.0, 64 },
        { 0.01, 0.01, 27.5, 32 },    { 0.1, 0.1, 27.5, 4096 },  { -0.05, 0.2, 1000.0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.amplitude << " at " << c.hz << " Hz over " << c.offset << ", blocks of "
                                         << c.block);
        BlockLevel level;
        int64_t position = 0;
        feed (level, 1.0, c.block, c.offset, c.amplitude, c.hz, &position);

        // Over the next half second: the largest block peak is the note's
        // amplitude, the mean square about it that of the note.
        float peak = 0.0f;
        double squares = 0.0;
        int blocks = 0;
        for (; blocks * c.block < (int) (0.5 * kRate); ++blocks)
        {
            feed (level, c.block / kRate, c.block, c.offset, c.amplitude, c.hz, &position);
            peak = std::max (peak, level.getPeak());
            squares += level.getMeanSquare();
        }

        // The follower keeps some of the note's swing: 1 / (2 pi f 0.1 s) of
        // it, 6 % at 27.5 Hz.
        const double swing = 1.3 / (kTwoPi * c.hz * BlockLevel::kOffsetSeconds);
        EXPECT_NEAR (peak, c.amplitude, swing * c.amplitude);
        EXPECT_NEAR (squares / blocks, 0.5 * c.amplitude * c.amplitude, 2.0 * swing * 0.5 * c.amplitude * c.amplitude);
        EXPECT_NEAR (level.getOffset (0), c.offset, swing * c.amplitude + 1e-6);
    }
}

TEST (BlockLevel, AnOffsetIsLevelForTheFirstBlockOnlyOrUntilItsFollowed)
{
    BlockLevel level;
    std::vector<float> x (512, 0.3f);
    const float* channel = x.data();

    // Present from the start: the first block is measured about zero, the
    // next about the mean of all seen so far, the offset itself.
    level.measure (&channel, 1, 512, kRate);
    EXPECT_FLOAT_EQ (level.getPeak(), 0.3f);
    EXPECT_FLOAT_EQ (level.getMeanSquare(), 0.09f);
    level.measure (&channel, 1, 512, kRate);
    EXPECT_NEAR (level.getPeak(), 0.0f, 1e-7f);
    EXPECT_NEAR (level.getMeanSquare(), 0.0f, 1e-12f);

    // Changing mid-stream: the follower closes on it with a time constant of
    // 0.1 s, whatever the block size.
    for (const int block : { 1, 100, 480, 4800 })
    {
        SCOPED_TRACE (block);
        level.reset();
        feed (level, 0.2, block, 0.0);
        feed (level, 0.1, block, 0.3);
        EXPECT_NEAR (level.getOffset (0), 0.3 * (1.0 - std::exp (-1.0)), 0.002);
        feed (level, 0.2, block, 0.3);
        EXPECT_NEAR (level.getOffset (0), 0.3 * (1.0 - std::exp (-3.0)), 0.002);
    }
}

TEST (BlockLevel, SilenceAfterAnOffsetHasNoPeak)
{
    // An offset that stops leaves the follower behind, yet the peak is never
    // more than the plain one.
    BlockLevel level;
    feed (level, 1.0, 512, 0.3);
    ASSERT_NEAR (level.getOffset (0), 0.3, 1e-4);

    feed (level, 512 / kRate, 512, 0.0);
    EXPECT_EQ (level.getPeak(), 0.0f);
    EXPECT_GT (level.getOffset (0), 0.2f);

    // A note after it peaks at its own amplitude, not the offset's distance.
    feed (level, 512 / kRate, 512, 0.0, 0.01, 440.0);
    EXPECT_NEAR (level.getPeak(), 0.01f, 1e-4f);
}

TEST (BlockLevel, EveryChannelHasItsOwnOffsetUpToTheLast)
{
    // Channel k carries an offset of its own and a note of 0.01 from channel
    // 10 on; the channels past the followed ones are measured about zero.
    constexpr int channels = BlockLevel::kMaxChannels + 2;
    std::vector<std::vector<float>> x ((size_t) channels, std::vector<float> (512));
    std::vector<const float*> pointers;
    for (auto& c : x)
        pointers.push_back (c.data());

    const auto fill = [&] (int64_t start, int loudFrom)
    {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 512; ++i)
                x[(size_t) c][(size_t) i] = (float) (0.001 * c * (c % 2 == 0 ? 1 : -1)
                                                     + (c >= loudFrom ? 0.01 * std::sin (kTwoPi * 440.0 * (double) (start + i) / kRate) : 0.0));
    };

    BlockLevel level;
    int64_t position = 0;
    for (; position < (int64_t) kRate; position += 512)
    {
        fill (position, channels);
        level.measure (pointers.data(), channels, 512, kRate);
    }

    // Only the unfollowed channels' offsets count as level.
    const float unfollowed = 0.001f * (channels - 1);
    EXPECT_NEAR (level.getPeak(), unfollowed, 1e-6f);
    for (int c = 0; c < BlockLevel::kMaxChannels; ++c)
        EXPECT_NEAR (level.getOffset (c), 0.001 * c * (c % 2 == 0 ? 1 : -1), 1e-6) << "channel " << c;
    EXPECT_EQ (level.getOffset (BlockLevel::kMaxChannels), 0.0f);

    // A note on one followed channel is its peak, whatever the others' offsets.
    const auto peakOfFirst = [&] (int channelCount)
    {
        fill (position, 10);
        position += 512;
        level.measure (pointers.data(), channelCount, 512, kRate);
        return level.getPeak();
    };
    EXPECT_NEAR (peakOfFirst (BlockLevel::kMaxChannels), 0.01f, 2e-4f);
}

TEST (BlockLevel, NonFiniteSamplesNeverReachTheOffset)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        float bad;
        bool infinitePeak; // a NaN is left out of the peak, an infinity is the peak
    };

    for (const auto& c : { Case { nan, false }, Case { inf, true }, Case { -inf, true } })
    {
        SCOPED_TRACE (c.bad);
        BlockLevel level;
        feed (level, 1.0, 512, 0.1);
        const float before = level.getOffset (0);

        std::vector<float> x (512, 0.1f);
        x[17] = c.bad;
        x[100] = 0.15f;
        const float* channel = x.data();
        level.measure (&channel, 1, 512, kRate);

        EXPECT_EQ (level.getOffset (0), before);
        if (c.infinitePeak)
        {
            EXPECT_EQ (level.getPeak(), inf);
        }
        else
        {
            EXPECT_NEAR (level.getPeak(), 0.05f, 1e-5f);
        }

        // The next finite block is measured as if the bad one had not been.
        feed (level, 512 / kRate, 512, 0.1);
        EXPECT_NEAR (level.getPeak(), 0.0f, 1e-5f);
        EXPECT_TRUE (std::isfinite (level.getMeanSquare()));
    }
}
