/*
 * Checks when the muted-input warning shows, what it says and whether it polls. The fixture wires
 * the StandaloneBridge singleton to a fake device manager and a local mute value; a test changes
 * one of these or the audioSettingsOpen() count, calls refresh() by hand and reads the outcome.
 * Since the bridge, that count and the factory outlive a test, they are put back at its end.
 */
#include "FakeAudioDevice.h"
#include "MutedInputWarning.h"

#include "AudioDeviceChanges.h"
#include "AutomationIds.h"
#include "MutedWarningFactory.h"
#include "StandaloneBridge.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

class MutedInputWarningTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& bridge = StandaloneBridge::get();
        bridge.deviceManager = &fake.manager;
        bridge.inputChannels = 2;
        // Both values now share one source, so assigning muted in a test is seen through the
        // bridge.
        bridge.muteInput.referTo (muted);
        audioSettingsOpen() = 0;
    }

    void TearDown() override
    {
        auto& bridge = StandaloneBridge::get();
        // The manager dies with the fixture, while the bridge lives on and would keep pointing at
        // it.
        bridge.deviceManager = nullptr;
        bridge.inputChannels = 0;
        bridge.muteInput.referTo (juce::Value());
        audioSettingsOpen() = 0;
    }

    void setInputs (std::initializer_list<int> channels)
    {
        auto setup = fake.manager.getAudioDeviceSetup();
        // While this flag is set, the manager ignores the bits below and takes the device's
        // default channels.
        setup.useDefaultInputChannels = false;
        setup.inputChannels.clear();

        for (auto c : channels)
            setup.inputChannels.setBit (c);

        ASSERT_TRUE (fake.manager.setAudioDeviceSetup (setup, true).isEmpty());
    }

    // Declared first, so JUCE is up before the manager and the value are built and goes down after
    // them.
    juce::ScopedJuceInitialiser_GUI juce;
    test::FakeDeviceManager fake;
    juce::Value muted { juce::var (false) };
};

TEST_F (MutedInputWarningTest, FollowsMuteInputsAndOpenCards)
{
    MutedInputWarning warning;
    EXPECT_TRUE (warning.isPolling());
    EXPECT_EQ (e2e::testId (warning), "mutedWarning");
    EXPECT_EQ (warning.getTitle(), "Input muted");
    EXPECT_FALSE (warning.getWantsKeyboardFocus());
    EXPECT_EQ (warning.notice, "");
    EXPECT_FALSE (warning.isVisible());

    muted = true;
    warning.refresh(); // the listener's update arrives asynchronously; refresh is what it runs
    EXPECT_EQ (warning.notice, "Input muted");
    EXPECT_EQ (warning.actionText, "Audio settings");
    EXPECT_TRUE (warning.isVisible());

    // A card open hides it; closing the card shows it again.
    audioSettingsOpen() = 1;
    warning.refresh();
    EXPECT_FALSE (warning.isVisible());
    audioSettingsOpen() = 0;
    warning.refresh();
    EXPECT_TRUE (warning.isVisible());

    // Unticking every input: the timer's poll finds it.
    muted = false;
    setInputs ({});
    warning.refresh();
    EXPECT_EQ (warning.notice, "No audio input selected");
    EXPECT_TRUE (warning.isVisible());

    // Bit 1 alone ticks the second channel; one ticked input is enough to clear the notice.
    setInputs ({ 1 });
    warning.refresh();
    EXPECT_EQ (warning.notice, "");
    EXPECT_EQ (warning.actionText, "");
    EXPECT_FALSE (warning.isVisible());

    fake.manager.closeAudioDevice();
    warning.refresh();
    EXPECT_EQ (warning.notice, "No input device");
}

// A device that went away, with its input still selected, is not an input
// that nobody selected.
TEST_F (MutedInputWarningTest, ADeviceThatWentAwayIsNoInputDevice)
{
    for (const auto& loss : test::deviceLosses())
    {
        SCOPED_TRACE (loss.what);
        test::FakeDeviceManager devices;
        StandaloneBridge::get().deviceManager = &devices.manager;
        MutedInputWarning warning;
        ASSERT_FALSE (warning.isVisible());

        loss.happen (devices);
        warning.refresh(); // what the 2 Hz poll runs
        EXPECT_EQ (warning.notice, "No input device");
        EXPECT_EQ (warning.actionText, "Audio settings");
        EXPECT_TRUE (warning.isVisible());

        // The bridge must let go of this round's manager before it goes out of scope.
        StandaloneBridge::get().deviceManager = &fake.manager;
    }
}

TEST_F (MutedInputWarningTest, AProcessorWithoutInputsAndAHostNeverShowIt)
{
    StandaloneBridge::get().inputChannels = 0;
    muted = true;
    MutedInputWarning noInputs;
    EXPECT_FALSE (noInputs.isVisible());
    EXPECT_EQ (noInputs.notice, "");

    // muted is still true and there are two inputs again, so only the null manager can keep this
    // one hidden.
    StandaloneBridge::get().inputChannels = 2;
    StandaloneBridge::get().deviceManager = nullptr;
    MutedInputWarning inHost;
    EXPECT_FALSE (inHost.isVisible());
    EXPECT_FALSE (inHost.isPolling());
}

TEST_F (MutedInputWarningTest, TheFactoryMakesOne)
{
    // Emptied first, so the check below proves install() filled it.
    mutedWarningFactory() = nullptr;
    MutedInputWarning::install();
    ASSERT_TRUE (mutedWarningFactory() != nullptr);
    auto made = mutedWarningFactory()();
    EXPECT_NE (dynamic_cast<MutedInputWarning*> (made.get()), nullptr);
    mutedWarningFactory() = nullptr;
}

} // namespace
} // namespace norvek
