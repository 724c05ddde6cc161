// The tuner behind a device as the standalone application runs it (a device
// manager, JUCE's processor player, the processor with its analysis worker),
// when the device stops delivering audio under a tone: the reading clears as
// after silence. The test's thread stands in for the driver's.

#include "FakeAudioDevice.h"
#include "PluginProcessor.h"

#include "EngineTestSupport.h"
#include "MessagePump.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

class TunerOnAFakeDevice : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (TunerOnAFakeDevice, TheReadingClearsWhenTheDeviceStopsDelivering)
{
    for (const auto& loss : test::deviceLosses())
    {
        SCOPED_TRACE (loss.what);
        test::FakeDeviceManager fake;
        VX750Processor processor;
        juce::AudioProcessorPlayer player;
        player.setProcessor (&processor);
        fake.manager.addAudioCallback (&player);

        auto* device = dynamic_cast<test::FakeAudioDevice*> (fake.manager.getCurrentAudioDevice());
        ASSERT_NE (device, nullptr);
        const auto rate = device->getCurrentSampleRate();
        const auto block = device->getCurrentBufferSizeSamples();

        // 445 Hz (A4 +19.6 cents) block after block, each one continuing the
        // last, until the worker shows it.
        juce::int64 played = 0;
        const auto shown = test::runMessageLoopUntil ([&]
        {
            const auto x = test::sine (445.0, rate, block, 0.1f, 0.0, played);
            device->deliverBlock (x.data(), block);
            played += block;
            return processor.analyzer.reading.read().midiNote == 69;
        }, 20000);
        ASSERT_TRUE (shown);

        loss.happen (fake);
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return processor.analyzer.reading.read().midiNote == -1; }, 20000));
        EXPECT_EQ (processor.analyzer.reading.read().frequencyHz, 0.0f);

        fake.manager.removeAudioCallback (&player);
        player.setProcessor (nullptr);
    }
}

} // namespace
} // namespace norvek
