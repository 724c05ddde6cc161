#include "CompensatingDelay.h"
#include "TestProcessor.h"
#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace norvek
{
namespace
{

using CountAllocations = norvek::test::AllocationWatch;

//==============================================================================
TEST (CompensatingDelay, RingHoldsOneSampleMoreThanAsked)
{
    const std::pair<int, int> cases[] = { { -5, 1 }, { 0, 1 }, { 1, 2 }, { 48000, 48001 } };

    for (const auto& [samples, length] : cases)
        EXPECT_EQ (CompensatingDelay (samples).length(), length) << samples;
}

TEST (CompensatingDelay, ARingOfOneSamplePassesThrough)
{
    CompensatingDelay delay (0);
    float x[] = { 1.0f, -2.0f, 3.0f };
    delay.process (x, 3, 100, true);

    EXPECT_EQ (x[0], 1.0f);
    EXPECT_EQ (x[1], -2.0f);
    EXPECT_EQ (x[2], 3.0f);
    EXPECT_EQ (delay.delay(), 0);
    EXPECT_FALSE (delay.isFading());
}

TEST (CompensatingDelay, JumpsWhenUnprimedAndFadesWhenPrimed)
{
    CompensatingDelay delay (100);
    float x[8] {};

    delay.process (x, 8, 10, false);
    EXPECT_EQ (delay.delay(), 10);
    EXPECT_FALSE (delay.isFading());

    delay.process (x, 8, 20, true);
    EXPECT_EQ (delay.delay(), 10);
    EXPECT_EQ (delay.target(), 20);
    EXPECT_TRUE (delay.isFading());

    // An empty block still completes the fade the last block left open.
    delay.process (x, 0, 20, true);
    EXPECT_EQ (delay.delay(), 20);
    EXPECT_FALSE (delay.isFading());
}

//==============================================================================
// The input ramp: channel c at sample t (counted from the last prepareToPlay)
// is (c + 1) × (t + 1); zero before the start. Small whole numbers keep every
// crossfade mix exact in single precision.
float signal (int channel, std::int64_t t) { return t < 0 ? 0.0f : (float) ((channel + 1) * (t + 1)); }

// What a crossfade from delay d0 to d1 gives at sample t, k samples into the fade.
float mixed (int channel, std::int64_t t, int k, int d0, int d1)
{
    return (float) (((256.0 - k) * signal (channel, t - d0) + k * (double) signal (channel, t - d1)) / 256.0);
}

class BypassTest : public ::testing::Test
{
protected:
    void prepare (double sampleRate, int latency, int blockSize = 512)
    {
        processor.prepareToPlay (sampleRate, blockSize);
        processor.setLatencySamples (latency);
        position = 0;
    }

    // The next n samples of the ramp on `channels` channels.
    juce::AudioBuffer<float> input (int n, int channels = 2) const
    {
        juce::AudioBuffer<float> buffer (channels, n);

        for (int c = 0; c < channels; ++c)
            for (int j = 0; j < n; ++j)
                buffer.setSample (c, j, signal (c, position + j));

        return buffer;
    }

    // Feeds the next n samples through the bypass.
    juce::AudioBuffer<float> bypass (int n, int channels = 2)
    {
        auto buffer = input (n, channels);
        start = position;
        position += n;
        processor.processBlockBypassed (buffer, midi);
        return buffer;
    }

    // Every sample of the channel is the input `delay` samples earlier.
    ::testing::AssertionResult delayedBy (const juce::AudioBuffer<float>& out, int channel, int delay) const
    {
        for (int j = 0; j < out.getNumSamples(); ++j)
            if (out.getSample (channel, j) != signal (channel, start + j - delay))
                return ::testing::AssertionFailure() << "channel " << channel << " sample " << start + j << ": "
                                                     << out.getSample (channel, j) << ", expected "
                                                     << signal (channel, start + j - delay);

        return ::testing::AssertionSuccess();
    }

    // The first `count` samples fade from d0 to d1, k running from k0; the rest is d1 alone.
    ::testing::AssertionResult fades (const juce::AudioBuffer<float>& out, int channel, int d0, int d1, int k0, int count) const
    {
        for (int j = 0; j < out.getNumSamples(); ++j)
        {
            const auto t = start + j;
            const auto expected = j < count ? mixed (channel, t, k0 + j, d0, d1) : signal (channel, t - d1);

            if (out.getSample (channel, j) != expected)
                return ::testing::AssertionFailure() << "channel " << channel << " sample " << t << ": "
                                                     << out.getSample (channel, j) << ", expected " << expected;
        }

        return ::testing::AssertionSuccess();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    test::TestProcessor processor; // stereo to stereo: two delay lines
    juce::MidiBuffer midi;
    std::int64_t position = 0; // samples fed since prepareToPlay
    std::int64_t start = 0;    // first sample of the latest block
};

TEST_F (BypassTest, ZeroLatencyPassesEverySampleThrough)
{
    prepare (48000.0, 0, 4096);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);

    for (const int n : { 1, 17, 64, 512, 4096, 0, 300 })
    {
        const auto out = bypass (n);
        EXPECT_TRUE (delayedBy (out, 0, 0)) << n;
        EXPECT_TRUE (delayedBy (out, 1, 0)) << n;
    }

    ASSERT_EQ (midi.getNumEvents(), 1);
    EXPECT_EQ ((*midi.begin()).samplePosition, 3);
    EXPECT_TRUE ((*midi.begin()).getMessage().isNoteOn());
}

TEST_F (BypassTest, FirstBlockAfterPrepareStartsAtTheLatency)
{
    prepare (48000.0, 64);
    auto out = bypass (512);
    EXPECT_EQ (out.getSample (0, 63), 0.0f);
    EXPECT_EQ (out.getSample (0, 64), 1.0f);
    EXPECT_TRUE (delayedBy (out, 0, 64));
    EXPECT_TRUE (delayedBy (out, 1, 64));

    // Mid-fade towards another latency, prepareToPlay clears the lines and
    // the next block jumps again: no fade, nothing left from before.
    processor.setLatencySamples (32);
    bypass (100);
    prepare (44100.0, 64);
    out = bypass (512);
    EXPECT_TRUE (delayedBy (out, 0, 64));
    EXPECT_TRUE (delayedBy (out, 1, 64));
}

TEST_F (BypassTest, LatencyChangeCrossfadesOver256Samples)
{
    prepare (48000.0, 64);
    auto out = bypass (512);
    ASSERT_TRUE (delayedBy (out, 0, 64));

    processor.setLatencySamples (128);
    out = bypass (512);

    for (int c = 0; c < 2; ++c)
        EXPECT_TRUE (fades (out, c, 64, 128, 0, 256));

    // The first mixed sample is the old delay alone, the 256th still 1/256 of it.
    EXPECT_EQ (out.getSample (0, 0), signal (0, 512 - 64));
    EXPECT_EQ (out.getSample (0, 255), (signal (0, 767 - 64) + 255.0f * signal (0, 767 - 128)) / 256.0f);
    EXPECT_EQ (out.getSample (0, 256), signal (0, 768 - 128));

    out = bypass (512);
    EXPECT_TRUE (delayedBy (out, 0, 128));
    EXPECT_TRUE (delayedBy (out, 1, 128));
}

TEST_F (BypassTest, FadeLeftOpenByAShortBlockEndsAtTheNextBlock)
{
    prepare (48000.0, 64, 64);

    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE (delayedBy (bypass (64), 0, 64));

    processor.setLatencySamples (128);
    EXPECT_TRUE (fades (bypass (64), 0, 64, 128, 0, 64));

    // The unfinished fade is cut short: the new delay alone from the next block.
    auto out = bypass (64);
    EXPECT_TRUE (delayedBy (out, 0, 128));
    EXPECT_TRUE (delayedBy (out, 1, 128));

    // A change while a fade is open ends that fade and starts the next from its target.
    processor.setLatencySamples (32);
    EXPECT_TRUE (fades (bypass (64), 0, 128, 32, 0, 64));
    processor.setLatencySamples (256);
    out = bypass (64);
    EXPECT_TRUE (fades (out, 0, 32, 256, 0, 64));
    EXPECT_TRUE (fades (out, 1, 32, 256, 0, 64));

    // A fade whose latency stays put just ends.
    EXPECT_TRUE (delayedBy (bypass (64), 0, 256));
}

struct RingCase
{
    double sampleRate;
    int latency;
    int delay;
    double thresholdMs; // for blocks of 512: sizing leaves the stall threshold alone
};

TEST_F (BypassTest, LatencyIsLimitedToOneSecondOfRing)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    const auto oddRate = 512.0 * 3000.0 / 999.5;
    const auto maxDelay = ProcessorBase::kMaxBypassSamples;

    const RingCase cases[] = {
        { 1000.0, 5000, 1000, 1536.0 },
        { 1000.0, 1000, 1000, 1536.0 },
        { 1000.0, 999, 999, 1536.0 },
        { 999.5, 5000, 1000, oddRate }, // a fractional rate rounds up
        { 1000.0, -5, 0, 1536.0 },
        // A rate of 0 (or worse) sizes every line to two samples.
        { 0.0, 5, 1, 1536000.0 },
        { -44100.0, 5, 1, 1536000.0 },
        { nan, 5, 1, 1536000.0 },
        { inf, 5, 1, 1536000.0 },
        // An absurd rate cannot ask for gigabytes.
        { 1.0e12, std::numeric_limits<int>::max(), maxDelay, 150.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.sampleRate << " Hz, latency " << c.latency);
        prepare (c.sampleRate, c.latency);
        EXPECT_DOUBLE_EQ (processor.stallThresholdMs.load(), c.thresholdMs);

        // Long enough to wrap the ring more than once.
        const auto blockSize = c.delay > 10000 ? 4096 : 512;

        while (position < 3 * ((std::int64_t) c.delay + 1) + blockSize)
        {
            const auto out = bypass (blockSize);
            ASSERT_TRUE (delayedBy (out, 0, c.delay));
            ASSERT_TRUE (delayedBy (out, 1, c.delay));
        }
    }
}

TEST_F (BypassTest, ChannelsBeyondTheDelayLinesPassUntouched)
{
    // A host's buffer can be wider than the outputs, e.g. with a side-chain.
    prepare (48000.0, 64);
    auto out = bypass (512, 4);
    EXPECT_TRUE (delayedBy (out, 0, 64));
    EXPECT_TRUE (delayedBy (out, 1, 64));
    EXPECT_TRUE (delayedBy (out, 2, 0));
    EXPECT_TRUE (delayedBy (out, 3, 0));

    test::TestProcessor mono { BusLayouts { { juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono() } } };
    mono.prepareToPlay (48000.0, 512);
    mono.setLatencySamples (64);
    position = start = 0;
    out = input (512);
    mono.processBlockBypassed (out, midi);
    EXPECT_TRUE (delayedBy (out, 0, 64));
    EXPECT_TRUE (delayedBy (out, 1, 0));
}

TEST_F (BypassTest, NothingAllocatesOnTheAudioThread)
{
    // Before prepareToPlay there are no delay lines: blocks pass through
    // undelayed, whatever the latency, and nothing is allocated to delay them.
    processor.setLatencySamples (64);

    for (const int channels : { 1, 2, 5 })
    {
        auto buffer = input (512, channels);
        int allocations = 0;
        {
            const CountAllocations counter;
            processor.processBlockBypassed (buffer, midi);
            allocations = counter.count();
        }
        EXPECT_EQ (allocations, 0) << channels;

        for (int c = 0; c < channels; ++c)
            EXPECT_TRUE (delayedBy (buffer, c, 0)) << channels;
    }

    // After it, neither the first block, which jumps to the latency, nor a fade allocates.
    prepare (48000.0, 64);
    auto first = input (512);
    int allocations = 0;
    {
        const CountAllocations counter;
        processor.processBlockBypassed (first, midi);
        allocations = counter.count();
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (delayedBy (first, 0, 64));

    processor.setLatencySamples (128);
    position = 512;
    auto second = input (512);
    {
        const CountAllocations counter;
        processor.processBlockBypassed (second, midi);
        allocations = counter.count();
    }
    EXPECT_EQ (allocations, 0);
    start = 512;
    EXPECT_TRUE (fades (second, 0, 64, 128, 0, 256));
}

} // namespace
} // namespace norvek
