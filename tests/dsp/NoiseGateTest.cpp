#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr float kSilence = -1000.0f; // any level at or below this is digital silence

// Drives the audio side as the processor does: process() then followNoise()
// with the block's mean square. Blocks are square waves, so their mean square
// equals their peak squared unless a test asks for another energy.
class NoiseGate : public ::testing::Test
{
protected:
    void prepare (double rate) { engine.prepare (rate, 512); }

    void setGate (float gateDb, float marginDb, float maxDb, float openRiseDb)
    {
        engine.gateDb = gateDb;
        engine.gateMarginDb = marginDb;
        engine.gateMaxDb = maxDb;
        engine.gateOpenRiseDb = openRiseDb;
    }

    void block (float peakDb, int count = 512, float energyDb = std::numeric_limits<float>::quiet_NaN())
    {
        const float amplitude = peakDb <= kSilence ? 0.0f : std::pow (10.0f, peakDb / 20.0f);
        samples.resize ((size_t) count);
        for (int i = 0; i < count; ++i)
            samples[(size_t) i] = (i & 1) != 0 ? -amplitude : amplitude;

        const float* channel = samples.data();
        engine.process (&channel, 1, count);

        const float meanSquare = std::isnan (energyDb) ? amplitude * amplitude : std::pow (10.0f, energyDb / 10.0f);
        engine.followNoise (count, meanSquare);
    }

    void hold (float peakDb, double seconds, float energyDb = std::numeric_limits<float>::quiet_NaN())
    {
        const int blocks = (int) std::ceil (seconds * engine.getPreparedRate() / 512.0);
        for (int b = 0; b < blocks; ++b)
            block (peakDb, 512, energyDb);
    }

    norvek::test::ProbeAnalyzer engine;
    std::vector<float> samples;
};
} // namespace

TEST_F (NoiseGate, ThresholdFollowsMarginFloorAndClamp)
{
    struct Case
    {
        const char* what;
        float gateDb, marginDb, maxDb;
        float bedDb;   // level that sets the noise floor first
        float probeDb; // level tried afterwards
        bool opens;
    };

    const Case cases[] = {
        { "no margin: opens at gateDb itself", -70, 0, -70, kSilence, -69.5f, true },
        { "no margin: just below gateDb", -70, 0, -70, kSilence, -70.5f, false },
        { "quiet floor: threshold raised to gateDb, opens 6 dB above", -75, 18, -50, kSilence, -68.5f, true },
        { "quiet floor: less than 6 dB above gateDb", -75, 18, -50, kSilence, -69.5f, false },
        { "floor -85: threshold is floor + margin, opens 6 dB above", -75, 18, -50, -85, -60.5f, true },
        { "floor -85: less than 6 dB above floor + margin", -75, 18, -50, -85, -61.5f, false },
        { "floor -45: threshold clamped to gateMaxDb", -75, 18, -50, -45, -43.5f, true },
        { "floor -45: less than 6 dB above gateMaxDb", -75, 18, -50, -45, -44.5f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        prepare (48000.0);
        setGate (c.gateDb, c.marginDb, c.maxDb, 0.0f);

        hold (c.bedDb, 0.3);
        EXPECT_FALSE (engine.isGateOpen());
        if (c.bedDb > kSilence)
        {
            EXPECT_NEAR (engine.getNoiseFloorDb(), c.bedDb, 0.01f);
        }

        hold (c.probeDb, 0.05);
        EXPECT_EQ (engine.isGateOpen(), c.opens);
        EXPECT_EQ (engine.getPeakThreshold(), c.opens ? 0.0f : 1e9f);
    }
}

TEST_F (NoiseGate, OpensSixDecibelsAboveWhereItCloses)
{
    prepare (48000.0);
    setGate (-75, 18, -50, 0);

    hold (kSilence, 0.1); // keeps the noise floor far down
    hold (-60, 0.1);
    ASSERT_TRUE (engine.isGateOpen());

    hold (-72, 0.2); // under the opening level, above the threshold
    EXPECT_TRUE (engine.isGateOpen());

    hold (-76, 0.2);
    EXPECT_FALSE (engine.isGateOpen());

    hold (-72, 0.2); // the same level no longer opens it
    EXPECT_FALSE (engine.isGateOpen());
}

TEST_F (NoiseGate, OpenRiseRuleNeedsAnEnergyRiseSinceTheGateClosed)
{
    struct Case
    {
        const char* what;
        float openRiseDb;
        bool closedBefore;    // the gate has closed once, so a lowest energy is recorded
        float probeEnergyDb;  // the probe's peak is -50 dB, well above the threshold
        bool opens;
    };

    const Case cases[] = {
        { "rise of 5 dB is not enough", 12, true, -75, false },
        { "rise of 20 dB opens", 12, true, -60, true },
        { "no rise asked: the peak alone opens", 0, true, -75, true },
        { "nothing recorded yet: the peak alone opens", 12, false, -75, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        prepare (48000.0);
        setGate (-60, 0, -60, c.openRiseDb);

        if (c.closedBefore)
        {
            hold (-30, 0.1);
            ASSERT_TRUE (engine.isGateOpen());
            hold (-80, 0.5);
            ASSERT_FALSE (engine.isGateOpen());
            EXPECT_NEAR (engine.getLowestEnergyDb(), -80.0f, 0.5f);
        }

        hold (-50, 0.1, c.probeEnergyDb);
        EXPECT_EQ (engine.isGateOpen(), c.opens);
    }
}

TEST_F (NoiseGate, PeakSlotsLastSixSlotsOfAboutFiveMilliseconds)
{
    // A loud block opens the gate; single silent samples follow until the six
    // slots have forgotten it. A block that runs into the next slot starts
    // that slot at its own peak, so the memory lasts one slot longer.
    struct Case
    {
        double rate;
        int slotLength;
        int loudBlock;
        int closesAtSample; // counted from the first loud sample
    };

    const Case cases[] = {
        { 48000.0, 239, 1, 6 * 239 },
        { 48000.0, 239, 300, 7 * 239 },
        { 44100.0, 220, 1, 6 * 220 },
        { 44100.0, 220, 300, 7 * 220 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, loud block of " << c.loudBlock);
        prepare (c.rate);
        setGate (-70, 0, -70, 0);
        EXPECT_EQ (engine.getSlotLength(), c.slotLength);

        block (-6, c.loudBlock);
        ASSERT_TRUE (engine.isGateOpen());

        int sample = c.loudBlock;
        while (engine.isGateOpen() && sample < 10000)
        {
            block (kSilence, 1);
            ++sample;
        }

        EXPECT_EQ (sample, c.closesAtSample);
    }
}

TEST_F (NoiseGate, BlockShorterThanASlotOnlyRaisesThatSlot)
{
    prepare (48000.0);
    setGate (-70, 0, -70, 0);

    // The loud block joins the slot that the quiet one began, so it is
    // forgotten six slots (1434 samples) after the quiet block's start.
    block (-20, 100);
    block (-6, 100);
    block (kSilence, 1233);
    EXPECT_TRUE (engine.isGateOpen());
    block (kSilence, 1);
    EXPECT_FALSE (engine.isGateOpen());
}

TEST_F (NoiseGate, BlockWhosePeakEqualsTheThresholdIsNotGated)
{
    // Until followNoise first runs, the threshold is -72 dBFS.
    prepare (48000.0);
    const float threshold = engine.getPeakThreshold();
    ASSERT_NEAR (threshold, std::pow (10.0f, -72.0f / 20.0f), 1e-9f);

    const std::vector<float> atThreshold (256, -threshold);
    const std::vector<float> justBelow (256, std::nextafter (threshold, 0.0f));

    engine.feedMono (justBelow);
    EXPECT_TRUE (engine.isGated());
    EXPECT_EQ (engine.gatedSamples.load(), 256);
    EXPECT_EQ (engine.filled, 0);

    engine.feedMono (atThreshold);
    EXPECT_FALSE (engine.isGated());
    EXPECT_EQ (engine.getBlockPeak(), threshold);
    EXPECT_EQ (engine.gatedSamples.load(), 256);
    EXPECT_EQ (engine.filled, 256);
}

TEST_F (NoiseGate, GatedBlocksAreCountedAndStillFollowTheNoise)
{
    prepare (48000.0);
    setGate (-60, 0, -60, 0);

    const auto before = engine.gatedSamples.load();
    hold (-80, 0.1); // 10 blocks of 512, all below the gate
    EXPECT_TRUE (engine.isGated());
    EXPECT_FALSE (engine.isGateOpen());
    EXPECT_EQ (engine.gatedSamples.load(), before + 10 * 512);

    // followNoise ran for every gated block: the energy and floor track them.
    EXPECT_NEAR (10.0f * std::log10 (engine.getEnergy()), -80.0f, 0.5f);
    EXPECT_NEAR (engine.getNoiseFloorDb(), -80.0f, 0.01f);

    // The gate decides for the next block: the first loud block is still dropped.
    block (-20, 300);
    EXPECT_TRUE (engine.isGated());
    EXPECT_EQ (engine.gatedSamples.load(), before + 10 * 512 + 300);
    block (-20, 300);
    EXPECT_FALSE (engine.isGated());
    EXPECT_EQ (engine.gatedSamples.load(), before + 10 * 512 + 300);
}

TEST_F (NoiseGate, NoiseFloorRisesHalfADecibelPerSecondUnlessFrozen)
{
    for (const bool frozen : { false, true })
    {
        SCOPED_TRACE (frozen ? "frozen" : "rising");
        prepare (48000.0);
        setGate (-75, 18, -50, 0);
        engine.floorFrozen.store (frozen);

        block (-60, 480);
        EXPECT_NEAR (engine.getNoiseFloorDb(), -60.0f, 1e-3f);

        for (int b = 0; b < 400; ++b) // 4 s of 10 ms blocks, well above the floor
            block (-30, 480);

        EXPECT_NEAR (engine.getNoiseFloorDb(), frozen ? -60.0f : -58.0f, 5e-3f);

        // A quieter peak pulls the floor down at once, frozen or not.
        hold (-90, 0.05);
        EXPECT_NEAR (engine.getNoiseFloorDb(), -90.0f, 0.01f);
    }
}
