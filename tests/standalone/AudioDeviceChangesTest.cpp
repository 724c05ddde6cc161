/*
 * Checks the text that sums up what an audio device offers, and the rule that raises a buffer size
 * lying below a minimum. The tests open fake devices, change the setup or ask for a minimum, then
 * read back the summary, the current buffer size or the fake's count of opens. A BufferSizePin is
 * kept across calls because it has to remember what it already asked for.
 */
#include "AudioDeviceChanges.h"
#include "FakeAudioDevice.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

class AudioDeviceChanges : public ::testing::Test
{
protected:
    // Built before the test body and destroyed after it, so JUCE's message manager outlives the
    // device managers, which are locals of the tests.
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (AudioDeviceChanges, TheSummaryChangesWithWhatIsOfferedNotWithTheBufferSize)
{
    test::FakeDeviceManager fake;
    ASSERT_TRUE (fake.error.isEmpty()) << fake.error;
    const auto before = detail::offeredSummary (fake.manager);
    // Only the start is compared, so whatever follows the sample rate is left open.
    EXPECT_TRUE (before.startsWith ("Fake|Fake device|Fake device|Fake device|in 1,in 2|out 1,out 2|48000")) << before;

    // A buffer-only change: no rebuild.
    auto setup = fake.manager.getAudioDeviceSetup();
    setup.bufferSize = 512;
    ASSERT_TRUE (fake.manager.setAudioDeviceSetup (setup, true).isEmpty());
    ASSERT_EQ (fake.manager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 512);
    EXPECT_EQ (detail::offeredSummary (fake.manager), before);

    // Active channels alone: no rebuild either.
    setup = fake.manager.getAudioDeviceSetup();
    setup.useDefaultInputChannels = false;
    setup.inputChannels.clear();
    setup.inputChannels.setBit (1);
    ASSERT_TRUE (fake.manager.setAudioDeviceSetup (setup, true).isEmpty());
    EXPECT_EQ (detail::offeredSummary (fake.manager), before);

    // A rate change: rebuild.
    setup = fake.manager.getAudioDeviceSetup();
    // The 512-sample buffer and the changed input channels are still in force, and the checks
    // above showed that they leave the text alone, so a difference here comes from the rate.
    setup.sampleRate = 44100.0;
    ASSERT_TRUE (fake.manager.setAudioDeviceSetup (setup, true).isEmpty());
    EXPECT_NE (detail::offeredSummary (fake.manager), before);

    // No device: the summary is the driver and its lists only.
    fake.manager.closeAudioDevice();
    // The cut falls just before the first "|in". With the device open, the same cut would leave
    // "Fake device" three times, the third being the open device's own name.
    EXPECT_EQ (detail::offeredSummary (fake.manager).upToFirstOccurrenceOf ("|in", false, false),
               "Fake|Fake device|Fake device");
}

TEST_F (AudioDeviceChanges, TheMinimumBufferSizeIsRaisedToTheFirstOfferedSizeLargeEnough)
{
    struct Case
    {
        const char* what;
        juce::Array<int> sizes;
        int initial, minimum;
        bool asked;
        int after;
    };

    // The fit is the first in the order offered, not the smallest: for a minimum of 100, the list
    // 64, 512, 128, 256 gives 512, although 128 would do. With no fit the current size stays and
    // nothing is asked.
    const Case cases[] = {
        { "no minimum", { 64, 128, 256 }, 64, 0, false, 64 },
        { "already large enough", { 64, 128, 256 }, 256, 128, false, 256 },
        { "raised to the first fit", { 64, 512, 128, 256 }, 64, 100, true, 512 },
        { "nothing offered is large enough", { 64, 128 }, 64, 1024, false, 64 },
    };

    for (const auto& c : cases)
    {
        test::FakeDeviceSpec spec;
        spec.sizes = c.sizes;
        spec.initialSize = c.initial;
        test::FakeDeviceManager fake (spec);
        ASSERT_TRUE (fake.error.isEmpty());

        EXPECT_EQ (pinMinimumBufferSize (fake.manager, c.minimum), c.asked) << c.what;
        EXPECT_EQ (fake.manager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), c.after) << c.what;
    }

    juce::AudioDeviceManager noDevice;
    EXPECT_FALSE (pinMinimumBufferSize (noDevice, 256));
}

TEST_F (AudioDeviceChanges, ADeviceThatRefusesTheSizeIsAskedOncePerChange)
{
    test::FakeDeviceSpec spec;
    spec.sizes = { 64, 128, 256 };
    spec.initialSize = 64;
    spec.acceptsSizes = false;
    test::FakeDeviceManager fake (spec);
    ASSERT_TRUE (fake.error.isEmpty());

    detail::BufferSizePin pin;
    // Taken after the fake has opened its device, so the differences below count only the
    // reopenings that the pin causes.
    const auto opens = fake.log.opens;

    // Every refused attempt sends a change; each change asks again. Once only.
    EXPECT_TRUE (pin.apply (fake.manager, 128));

    for (int change = 0; change < 10; ++change)
        EXPECT_FALSE (pin.apply (fake.manager, 128));

    EXPECT_EQ (fake.log.opens - opens, 1);

    // A change of rate is a new state: one more try.
    auto setup = fake.manager.getAudioDeviceSetup();
    setup.sampleRate = 44100.0;
    fake.manager.setAudioDeviceSetup (setup, true);
    // A fresh baseline, so that the opening caused by the rate change is not counted against the
    // pin.
    const auto opensAfterRate = fake.log.opens;
    EXPECT_TRUE (pin.apply (fake.manager, 128));
    EXPECT_FALSE (pin.apply (fake.manager, 128));
    EXPECT_EQ (fake.log.opens - opensAfterRate, 1);

    // So is a new minimum.
    EXPECT_TRUE (pin.apply (fake.manager, 256));
    EXPECT_FALSE (pin.apply (fake.manager, 256));
}

TEST_F (AudioDeviceChanges, AnAcceptedSizeNeedsNoFurtherTries)
{
    test::FakeDeviceSpec spec;
    spec.initialSize = 64;
    test::FakeDeviceManager fake (spec);
    detail::BufferSizePin pin;

    // From 64, a minimum of 100 leads to 128. The second call returns false because 128 is already
    // enough, not because an earlier attempt was refused.
    EXPECT_TRUE (pin.apply (fake.manager, 100));
    EXPECT_EQ (fake.manager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 128);
    EXPECT_FALSE (pin.apply (fake.manager, 100));
}

} // namespace
} // namespace norvek
