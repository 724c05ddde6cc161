/*
 * Drives AudioSettingsCard without a window, on fake devices. A change to the device manager
 * reaches the card only through a change message, so the tests alter the setup, deliver the
 * message by hand and then look at the rebuild count or at the rows. Rows are found by label and
 * used through their choices, selected and select members. The number of open cards is shared by
 * the whole process and is therefore reset before each test.
 */
#include "AudioSettingsCard.h"
#include "FakeAudioDevice.h"

#include "AutomationIds.h"
#include "StandaloneBridge.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

class AudioSettingsCardTest : public ::testing::Test
{
protected:
    // The count outlives a single test, so a value left by an earlier one would upset the exact
    // numbers expected below. SetUp runs after the fixture's members are built, so JUCE is already
    // initialised.
    void SetUp() override { audioSettingsOpen() = 0; }

    // Returns the first setting with this label, or null when the card has no such row. The
    // pointer leads into the card's rows, so look it up again after a rebuild.
    static const SettingsSwitch* row (const AudioSettingsCard& card, const juce::String& label)
    {
        for (const auto& r : card.getRows())
            if (r->getSetting().label == label)
                return &r->getSetting();

        return nullptr;
    }

    // Calls the listeners at once if a change is pending and does nothing otherwise, so no test
    // here has to run the message loop.
    static void deliverChange (juce::AudioDeviceManager& manager)
    {
        // The device manager's change message arrives asynchronously.
        manager.dispatchPendingMessages();
    }

    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (AudioSettingsCardTest, RebuildsOnlyWhenWhatIsOfferedChanges)
{
    test::FakeDeviceManager fake;
    AudioSettingsCard card (fake.manager, {});
    EXPECT_EQ (e2e::testId (card), "audio-settings");
    // Building the card counts as the first rebuild, so the numbers below start from 1, not 0.
    EXPECT_EQ (card.rebuildCount(), 1);

    auto setup = fake.manager.getAudioDeviceSetup();
    setup.bufferSize = 512;
    ASSERT_TRUE (fake.manager.setAudioDeviceSetup (setup, true).isEmpty());
    deliverChange (fake.manager);
    EXPECT_EQ (card.rebuildCount(), 1) << "a buffer-only change does not rebuild";

    // Read afresh so that the 512-sample buffer is kept and the rate is the only difference the
    // card sees.
    setup = fake.manager.getAudioDeviceSetup();
    setup.sampleRate = 44100.0;
    ASSERT_TRUE (fake.manager.setAudioDeviceSetup (setup, true).isEmpty());
    deliverChange (fake.manager);
    EXPECT_EQ (card.rebuildCount(), 2) << "a rate change rebuilds";
}

TEST_F (AudioSettingsCardTest, CountsTheCardsAlive)
{
    test::FakeDeviceManager fake;
    // The count rises with each constructor and falls with each destructor, so the inner scopes
    // take it through 0, 1, 2, 1 and 0.
    EXPECT_EQ ((int) audioSettingsOpen().getValue(), 0);
    {
        AudioSettingsCard first (fake.manager, {});
        EXPECT_EQ ((int) audioSettingsOpen().getValue(), 1);
        {
            AudioSettingsCard second (fake.manager, {});
            EXPECT_EQ ((int) audioSettingsOpen().getValue(), 2);
        }
        EXPECT_EQ ((int) audioSettingsOpen().getValue(), 1);
    }
    EXPECT_EQ ((int) audioSettingsOpen().getValue(), 0);
}

TEST_F (AudioSettingsCardTest, RowsOfTheDeviceAndPerformanceSections)
{
    test::FakeDeviceSpec spec;
    spec.sizes = { 128, 256, 512 };
    test::FakeDeviceManager fake (spec);
    AudioSettingsCard card (fake.manager, {});

    // One device type: no "Driver" row.
    EXPECT_EQ (row (card, "Driver"), nullptr);

    const auto* output = row (card, "Output");
    ASSERT_NE (output, nullptr);
    EXPECT_EQ (output->choices, juce::StringArray ({ "Fake device" }));
    EXPECT_EQ (output->selected(), 0);

    const auto* input = row (card, "Input");
    ASSERT_NE (input, nullptr);
    // "None" follows the device names and is offered for the input only; the output list above has
    // no such entry.
    EXPECT_EQ (input->choices, juce::StringArray ({ "Fake device", "None" }));

    const auto* rate = row (card, "Sample rate");
    ASSERT_NE (rate, nullptr);
    EXPECT_EQ (rate->choices, juce::StringArray ({ "44100 Hz", "48000 Hz" }));
    EXPECT_EQ (rate->selected(), 1);

    const auto* buffer = row (card, "Buffer size");
    ASSERT_NE (buffer, nullptr);
    // The time is the buffer length at the current rate: 256 / 48000 s is 5.33 ms, shown with one
    // decimal.
    EXPECT_EQ (buffer->choices[1], "256 samples (5.3 ms)");
    EXPECT_EQ (buffer->selected(), 1);
    EXPECT_EQ (buffer->tip, "Smaller buffers respond faster and use more CPU.");

    // Choosing "None" clears the input device name.
    input->select (1);
    EXPECT_TRUE (fake.manager.getAudioDeviceSetup().inputDeviceName.isEmpty());
    EXPECT_EQ (input->selected(), 1);

    // The input meter sits in the footer's accessory area.
    ASSERT_NE (card.getMeter(), nullptr);
    EXPECT_EQ (card.getMetrics().accessoryWidth, 200.0f);
}

TEST_F (AudioSettingsCardTest, WithoutInputsThereIsNoMeterAndNoInputRow)
{
    test::FakeDeviceManager fake;
    AudioSettingsOptions options;
    // The fake device still has inputs of its own; it is the option that removes the row and the
    // meter, and the accessory width drops from 200 to 0 with them.
    options.inputChannels = 0;
    AudioSettingsCard card (fake.manager, options);
    EXPECT_EQ (card.getMeter(), nullptr);
    EXPECT_EQ (card.getMetrics().accessoryWidth, 0.0f);
    EXPECT_EQ (row (card, "Input"), nullptr);
}

TEST_F (AudioSettingsCardTest, ARefusedSizeIsAskedForOncePerChange)
{
    test::FakeDeviceSpec spec;
    spec.sizes = { 64, 128, 256 };
    spec.initialSize = 64;
    spec.acceptsSizes = false;
    test::FakeDeviceManager fake (spec);
    AudioSettingsOptions options;
    options.minimumBufferSize = 128;
    // Taken before the card exists, so an attempt made while the card is being built counts as
    // well as one made on a later change. The total over both must be one.
    const auto opens = fake.log.opens;

    AudioSettingsCard card (fake.manager, options);

    for (int i = 0; i < 5; ++i)
        deliverChange (fake.manager);

    EXPECT_EQ (fake.log.opens - opens, 1);
}

TEST_F (AudioSettingsCardTest, OutsideTheStandaloneApplicationNothingOpens)
{
    // The bridge is shared, so the pointer is cleared explicitly: the first overload has no
    // manager to work on and returns false. The second is given a manager but no parent, and
    // returns null.
    StandaloneBridge::get().deviceManager = nullptr;
    juce::Component parent;
    EXPECT_FALSE (showAudioSettings (&parent));

    test::FakeDeviceManager fake;
    EXPECT_EQ (showAudioSettings (nullptr, fake.manager, {}), nullptr);
}

} // namespace
} // namespace norvek
