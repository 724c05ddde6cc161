#include "AudioSettingsCard.h"
#include "FakeAudioDevice.h"

#include "AutomationIds.h"
#include "LookAndFeel.h"
#include "UiBench.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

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

// The card rebuilds while one of its choice menus is open (the device changed
// or went away): the menu closes with the rows it belonged to, and nothing
// picked where it was reaches the device.
TEST (AudioSettingsCardWindow, AnOpenChoiceMenuClosesWhenTheCardRebuilds)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::AudioDeviceManager&)> change;
    };

    const Case cases[] = {
        { "rate changed", [] (juce::AudioDeviceManager& manager)
          {
              auto setup = manager.getAudioDeviceSetup();
              setup.sampleRate = 44100.0;
              manager.setAudioDeviceSetup (setup, true);
          } },
        { "device gone", [] (juce::AudioDeviceManager& manager) { manager.closeAudioDevice(); } },
    };

    for (const auto& c : cases)
    {
        test::FakeDeviceManager fake;
        LookAndFeel look (1.0f);
        look.apply();
        juce::Component host;
        host.setLookAndFeel (&look);
        auto window = std::make_unique<uitest::TestWindow> (host, 1000, 560, &look);

        juce::Component::SafePointer<AudioSettingsCard> card (showAudioSettings (&host, fake.manager, {}));
        ASSERT_NE (card, nullptr) << c.what;
        uitest::pump (100);

        auto* rateRow = uitest::findByTestId (window->window(), "settings.sample-rate");
        ASSERT_NE (rateRow, nullptr) << c.what;
        uitest::click (*rateRow);
        ASSERT_TRUE (uitest::pumpUntil ([] { return ! uitest::menuWindows().empty(); })) << c.what;
        uitest::pump (300); // JUCE ignores a release right after the menu opens
        juce::Component::SafePointer<juce::Component> item (
            uitest::menuItem (*uitest::menuWindows().front(), "48000 Hz"));
        ASSERT_NE (item, nullptr) << c.what;

        const auto rebuilds = card->rebuildCount();
        c.change (fake.manager);
        ASSERT_TRUE (uitest::pumpUntil ([&] { return card->rebuildCount() > rebuilds; })) << c.what;
        EXPECT_TRUE (uitest::menuWindows().empty()) << c.what << ": the menu outlived its row";

        if (item != nullptr && item->isShowing())
            uitest::click (*item);
        uitest::snapshot (window->window());
        uitest::pump (200);
        EXPECT_TRUE (uitest::menuWindows().empty()) << c.what;

        if (auto* device = fake.manager.getCurrentAudioDevice())
        {
            EXPECT_EQ (device->getCurrentSampleRate(), 44100.0) << c.what << ": a pick from the old menu arrived";
        }

        if (card != nullptr)
            card->onClose();
        uitest::pump (100);
        window = nullptr;
        host.setLookAndFeel (nullptr);
    }
}

} // namespace
} // namespace norvek
