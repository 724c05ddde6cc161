#include "AudioSettingsCard.h"
#include "FakeAudioDevice.h"

#include "AutomationIds.h"
#include "LookAndFeel.h"
#include "UiBench.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

// The card over a window on a fake two-in, two-out device, rendered at 1x and
// 2x to look at (audio-settings-1.png, audio-settings-2.png); hovering and
// clicking a channel work through real mouse events.
TEST (AudioSettingsCardWindow, RendersAndTicksThroughTheMouse)
{
    test::FakeDeviceSpec spec;
    spec.inputs = { "system:capture_1", "system:capture_2" };
    spec.outputs = { "system:playback_1", "system:playback_2" };
    test::FakeDeviceManager fake (spec);

    LookAndFeel look (1.0f);
    look.apply();
    juce::Component host;
    host.setLookAndFeel (&look);
    uitest::TestWindow window (host, 1000, 560, &look);

    auto* card = showAudioSettings (&host, fake.manager, {});
    ASSERT_NE (card, nullptr);
    uitest::pump (200);

    for (const auto scale : { 1.0f, 2.0f })
        uitest::savePng (uitest::snapshot (window.window(), scale), "audio-settings-" + juce::String ((int) scale));

    // Hovering a tick shows the channel's full name in the footnote at once.
    auto* tick = uitest::findByTestId (window.window(), "audio-settings.inputs.2");
    ASSERT_NE (tick, nullptr);
    uitest::moveMouse (*tick);
    EXPECT_TRUE (uitest::pumpUntil ([&] { return card->footnoteText() == "system:capture_2"; }, 1000));

    auto* device = fake.manager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getActiveInputChannels().toInteger(), 0b11);
    uitest::click (*tick);
    // Input 2 was active: the click unticks it.
    uitest::pumpPending();
    EXPECT_EQ (fake.manager.getCurrentAudioDevice()->getActiveInputChannels().toInteger(), 0b01);

    card->onClose();
    uitest::pump (100);
    host.setLookAndFeel (nullptr);
}

} // namespace
} // namespace norvek
