/*
 * Checks the input level meter in two steps: the pure conversion from a linear level to lit
 * segments, then the component on a fake device. There the test plays both driver and timer:
 * deliverBlock() feeds JUCE's level measurement, and tick() makes the meter take up the level, the
 * mute value and the device's state before litSegments() is read.
 */
#include "FakeAudioDevice.h"
#include "InputLevelMeter.h"

#include "AutomationIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace norvek
{
namespace
{

double fromDb (double db)
{
    return std::pow (10.0, db / 20.0);
}

TEST (InputLevelMeter, SegmentsForALevel)
{
    struct Case
    {
        const char* what;
        double level;
        int segments;
    };

    // The counts fit 16 segments over 60 dB, 3.75 dB each, with a segment lit once the level
    // enters it: -56.3 dB is 3.7 dB above the bottom and still lights one, and -30 dB gives 30 /
    // 3.75 = 8. Zero, negative and NaN levels, which have no usable logarithm, must give 0.
    const Case cases[] = {
        { "0.001 (-60 dB)", 0.001, 0 },
        { "-57 dB", fromDb (-57.0), 1 },
        { "-56.3 dB", fromDb (-56.3), 1 },
        { "-30 dB", fromDb (-30.0), 8 },
        { "-3 dB", fromDb (-3.0), 16 },
        { "0 dB", 1.0, 16 },
        { "2 (+6 dB)", 2.0, 16 },
        { "-120 dB", fromDb (-120.0), 0 },
        { "0", 0.0, 0 },
        { "negative", -0.5, 0 },
        { "NaN", std::numeric_limits<double>::quiet_NaN(), 0 },
        { "+inf", std::numeric_limits<double>::infinity(), 16 },
        { "largest double", std::numeric_limits<double>::max(), 16 },
        { "smallest denormal", std::numeric_limits<double>::denorm_min(), 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (InputLevelMeter::segmentsFor (c.level), c.segments) << c.what;
}

class InputLevelMeterOnADevice : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (InputLevelMeterOnADevice, HoldsTheLevelGetterAndStaysDarkWhileMuted)
{
    test::FakeDeviceManager fake;
    juce::Value muted { juce::var (true) };

    {
        InputLevelMeter meter (fake.manager, muted);
        EXPECT_EQ (e2e::testId (meter), "audio-settings.input-meter");
        // Both start as true, so the checks pass only if the call writes false into them.
        bool self = true, children = true;
        meter.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_FALSE (children);
        EXPECT_EQ (meter.litSegments(), 0);

        // Holding the getter is what switches JUCE's measurement on.
        EXPECT_GT (fake.manager.getInputLevelGetter()->getReferenceCount(), 2);

        meter.tick();
        EXPECT_EQ (meter.litSegments(), 0);

        auto* device = dynamic_cast<test::FakeAudioDevice*> (fake.manager.getCurrentAudioDevice());
        ASSERT_NE (device, nullptr);
        device->deliverBlock (0.5f, 256); // -6 dB
        meter.tick();
        EXPECT_EQ (meter.litSegments(), 0);

        // The meter follows the value it was given, not a copy of it.
        muted = false;
        meter.tick();
        // No block has come since the muted one, so its level was measured despite the mute. 0.5
        // is about -6.02 dB, and 53.98 / 3.75 = 14.4 reaches into the 15th segment.
        EXPECT_EQ (meter.litSegments(), 15);

        muted = true;
        meter.tick();
        EXPECT_EQ (meter.litSegments(), 0);
    }

    // The two references are the manager's own and the temporary returned by this call, so the
    // destroyed meter has let go of its own.
    EXPECT_EQ (fake.manager.getInputLevelGetter()->getReferenceCount(), 2);
}

// JUCE's level keeps its last value once no callback comes: the meter must
// not show it as the input's level.
TEST_F (InputLevelMeterOnADevice, FallsToEmptyWhenTheDeviceStopsDelivering)
{
    for (const auto& loss : test::deviceLosses())
    {
        SCOPED_TRACE (loss.what);
        test::FakeDeviceManager fake;
        InputLevelMeter meter (fake.manager, juce::Value (juce::var (false)));

        auto* device = dynamic_cast<test::FakeAudioDevice*> (fake.manager.getCurrentAudioDevice());
        ASSERT_NE (device, nullptr);
        device->deliverBlock (0.3f, 256); // -10.5 dB
        meter.tick();
        ASSERT_EQ (meter.litSegments(), 14);

        loss.happen (fake);
        // Proves that the old level is still there, so the empty meter below cannot come from a
        // level that faded.
        ASSERT_GT (fake.manager.getInputLevelGetter()->getCurrentLevel(), 0.25);
        meter.tick();
        EXPECT_EQ (meter.litSegments(), 0);
    }
}

} // namespace
} // namespace norvek
