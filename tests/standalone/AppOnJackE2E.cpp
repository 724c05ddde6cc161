// The standalone application in-process on a real JACK server (a dummy
// server started by standalone_e2e.sh, with HOME seeded to JACK): its own
// initialise opens the window, and the device once the window's first frame
// is out; a tone from a JACK client (vx_jack_tone) reaches the tuner; the
// input's connection decides the muted-input warning; screenshots land in
// the interface snapshots.

#include "StandaloneApp.h"

#include "AudioSettingsCard.h"
#include "AutomationIds.h"
#include "InputLevelMeter.h"
#include "JackNames.h"
#include "JackAudioDevice.h"
#include "NoticePill.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "StandaloneBridge.h"
#include "UiBench.h"

#include <gtest/gtest.h>

#include <jack/jack.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>

namespace norvek
{
namespace
{

const juce::String client = "VX-750 Tuner";

juce::String env (const char* name)
{
    const auto* v = std::getenv (name);
    return v != nullptr ? juce::String (v) : juce::String();
}

bool runJack (const juce::StringArray& command)
{
    juce::ChildProcess process;
    return process.start (command, 0) && process.waitForProcessToFinish (5000) && process.getExitCode() == 0;
}

// A JACK client that writes down every connection and disconnection the
// server reports, from before the application starts.
class ConnectionLog
{
public:
    ConnectionLog()
    {
        jack_status_t status {};
        client = jack_client_open ("vx-e2e-watch", JackNoStartServer, &status);

        if (client == nullptr)
            return;

        jack_set_port_connect_callback (client, changed, this);
        // Only an active client hears of connections.
        jack_activate (client);
    }

    ~ConnectionLog()
    {
        if (client != nullptr)
            jack_client_close (client);
    }

    bool isOpen() const { return client != nullptr; }

    // "+a>b" for each connection, "-a>b" for each disconnection.
    juce::StringArray events() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return seen;
    }

    juce::StringArray connections (const juce::String& port) const { return test::jackConnectionsOf (client, port); }

private:
    static void changed (jack_port_id_t a, jack_port_id_t b, int connect, void* arg)
    {
        auto& log = *static_cast<ConnectionLog*> (arg);
        auto* from = jack_port_by_id (log.client, a);
        auto* to = jack_port_by_id (log.client, b);
        const juce::String event = juce::String (connect != 0 ? "+" : "-")
                                 + (from != nullptr ? jack_port_name (from) : "?") + ">"
                                 + (to != nullptr ? jack_port_name (to) : "?");
        const std::lock_guard<std::mutex> lock (log.mutex);
        log.seen.add (event);
    }

    jack_client_t* client = nullptr;
    mutable std::mutex mutex;
    juce::StringArray seen;
};

class AppOnJack : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        watch = std::make_unique<ConnectionLog>();
        app = new juce::NorvekStandaloneApp();
        app->initialise ({});

        // The window comes first; the device opens after its first frame.
        deviceOpenedBeforeWindow = app->getWindow() == nullptr
                                   || app->getWindow()->getPluginHolder()->deviceManager.getCurrentAudioDevice() != nullptr;
        audioStarted = uitest::pumpUntil ([] { return app->isAudioStarted(); }, 20000);
        framesWhenStarted = app->getWindow() != nullptr ? app->getWindow()->getFramesPainted() : 0;
        // Its connections reach the watching client.
        uitest::pump (500);
    }

    static void TearDownTestSuite()
    {
        stopTone();
        app->shutdown();
        delete app;
        app = nullptr;
        watch = nullptr;
        // Every card went with the window.
        EXPECT_EQ ((int) audioSettingsOpen().getValue(), 0);
        EXPECT_EQ (StandaloneBridge::get().deviceManager, nullptr);
    }

    static juce::NorvekStandaloneWindow& window() { return *app->getWindow(); }

    static VX750Processor* processor()
    {
        return dynamic_cast<VX750Processor*> (window().getPluginHolder()->processor.get());
    }

    static void startTone()
    {
        if (tone != nullptr)
            return;

        tone = std::make_unique<juce::ChildProcess>();
        ASSERT_TRUE (tone->start (juce::StringArray { env ("VX_JACK_TONE"), "440", "-20", client + ":in_1" },
                                  juce::ChildProcess::wantStdOut));
        // It prints "ready" once it plays and is connected.
        char buffer[16] = {};
        const auto got = tone->readProcessOutput (buffer, 5);
        ASSERT_EQ (got, 5) << "the tone client did not start";
    }

    static void stopTone()
    {
        if (tone != nullptr)
        {
            tone->kill();
            tone = nullptr;
        }
    }

    static juce::NorvekStandaloneApp* app;
    static std::unique_ptr<juce::ChildProcess> tone;
    static std::unique_ptr<ConnectionLog> watch;
    static bool deviceOpenedBeforeWindow, audioStarted;
    static int framesWhenStarted;
};

juce::NorvekStandaloneApp* AppOnJack::app = nullptr;
std::unique_ptr<juce::ChildProcess> AppOnJack::tone;
std::unique_ptr<ConnectionLog> AppOnJack::watch;
bool AppOnJack::deviceOpenedBeforeWindow = false;
bool AppOnJack::audioStarted = false;
int AppOnJack::framesWhenStarted = 0;

TEST_F (AppOnJack, OpensOneWindowOnJack)
{
    ASSERT_NE (app->getWindow(), nullptr);
    int windows = 0;

    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent (i); c->isVisible() && c->getName() == "VX-750 Tuner")
            ++windows;

    EXPECT_EQ (windows, 1);
    EXPECT_TRUE (window().isVisible());

    // The face is the window's content, at its default size.
    auto* editor = window().getEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (window().getContentComponent(), editor);
    EXPECT_GT (editor->getWidth(), 0);

    auto& devices = window().getPluginHolder()->deviceManager;
    EXPECT_EQ (devices.getCurrentAudioDeviceType(), "JACK");
    ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (StandaloneBridge::get().deviceManager, &devices);
    // The product's own JACK device, not JUCE's.
    EXPECT_NE (dynamic_cast<JackAudioDevice*> (devices.getCurrentAudioDevice()), nullptr);

    // The stereo processor runs the device with one input channel, live,
    // though the server offers two capture channels.
    EXPECT_EQ (devices.getCurrentAudioDevice()->getInputChannelNames().size(), 2);
    const auto& config = window().getPluginHolder()->channelConfiguration;
    ASSERT_EQ (config.size(), 1);
    EXPECT_EQ (config[0].numIns, 1);
    EXPECT_EQ (devices.getAudioDeviceSetup().inputChannels.countNumberOfSetBits(), 1);
    EXPECT_TRUE (devices.getAudioDeviceSetup().inputChannels[0]);
    EXPECT_FALSE ((bool) window().getPluginHolder()->getMuteInputValue().getValue());
    uitest::pump (300);
    uitest::savePng (uitest::snapshot (window()), "standalone-window");
}

// The device opens once, after the window's first frame, with the one input
// channel already chosen: no connection is undone while it starts, and the
// second capture channel is never connected.
TEST_F (AppOnJack, OpensTheDeviceOnceAfterTheFirstFrame)
{
    EXPECT_FALSE (deviceOpenedBeforeWindow);
    ASSERT_TRUE (audioStarted);
    EXPECT_GT (framesWhenStarted, 0);

    ASSERT_TRUE (watch->isOpen());
    const auto events = watch->events();
    juce::StringArray made, undone;

    for (const auto& event : events)
        if (event.contains (client + ":"))
            (event.startsWith ("+") ? made : undone).add (event);

    EXPECT_TRUE (undone.isEmpty()) << undone.joinIntoString (", ");
    EXPECT_TRUE (made.contains ("+system:capture_1>" + client + ":in_1")) << made.joinIntoString (", ");
    EXPECT_TRUE (made.contains ("+" + client + ":out_1>system:playback_1")) << made.joinIntoString (", ");
    EXPECT_TRUE (made.contains ("+" + client + ":out_2>system:playback_2")) << made.joinIntoString (", ");
    EXPECT_EQ (made.size(), 3) << made.joinIntoString (", ");
    EXPECT_TRUE (watch->connections (client + ":in_2").isEmpty());
}

TEST_F (AppOnJack, ATone440ReadsA4)
{
    auto* p = processor();
    ASSERT_NE (p, nullptr);
    startTone();

    // The first readings may come from a window that still holds the tone's
    // onset (or, in a slow sanitizer build, a block the server dropped):
    // the reading must settle on A4 within a cent.
    tuner::PitchReading reading;
    EXPECT_TRUE (uitest::pumpUntil ([&]
    {
        reading = p->analyzer.reading.read();
        return reading.midiNote == 69 && std::abs (reading.cents) <= 1.0f;
    }, 10000)) << "note " << reading.midiNote << " at " << reading.frequencyHz << " Hz, " << reading.cents << " cents";
    // JACK counts an input channel active while its port is connected: the
    // tone's is the one input channel there is.
    EXPECT_EQ (window().getPluginHolder()->deviceManager.getCurrentAudioDevice()->getActiveInputChannels().countNumberOfSetBits(), 1);
    uitest::pump (500);
    uitest::savePng (uitest::snapshot (window()), "standalone-window-a4");
    uitest::savePng (uitest::snapshot (window(), 2.0f), "standalone-window-a4-2x");
}

TEST_F (AppOnJack, TheInputsConnectionDecidesTheWarning)
{
    startTone();
    auto* device = window().getPluginHolder()->deviceManager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_TRUE (uitest::pumpUntil ([&] { return ! device->getActiveInputChannels().isZero(); }, 2000));

    // The canvas editor of the standalone application carries the warning.
    auto* warning = dynamic_cast<NoticePill*> (uitest::findByTestId (window(), "mutedWarning"));
    ASSERT_NE (warning, nullptr);
    EXPECT_FALSE (warning->isVisible());

    // The device connects its input to the server's capture port too: leave
    // the tone as the only source, so that its connection is the input's.
    for (const auto* port : { "in_1", "in_2" })
        for (const auto* capture : { "system:capture_1", "system:capture_2" })
            runJack ({ "jack_disconnect", capture, client + ":" + port });

    ASSERT_TRUE (runJack ({ "jack_disconnect", "vx-tone:out", client + ":in_1" }));
    EXPECT_TRUE (uitest::pumpUntil ([&] { return device->getActiveInputChannels().isZero(); }, 1000));

    // Within a second of the disconnection (the warning polls at 2 Hz).
    EXPECT_TRUE (uitest::pumpUntil ([&] { return warning->isVisible(); }, 1000));
    EXPECT_EQ (warning->notice, "No audio input selected");
    EXPECT_EQ (warning->actionText, "Audio settings");
    uitest::pump (100);
    uitest::savePng (uitest::snapshot (window()), "standalone-no-input");

    // Its action opens the audio settings card, which hides it while open;
    // the card offers both drivers, JACK current.
    uitest::click (*warning, warning->pill().getCentre().toInt());
    AudioSettingsCard* card = nullptr;
    EXPECT_TRUE (uitest::pumpUntil ([&]
    {
        card = dynamic_cast<AudioSettingsCard*> (uitest::findByTestId (window(), "audio-settings"));
        return card != nullptr;
    }, 1000));
    ASSERT_NE (card, nullptr);
    EXPECT_TRUE (uitest::pumpUntil ([&] { return ! warning->isVisible(); }, 1000));

    const SettingsSwitch* driver = nullptr;

    for (const auto& row : card->getRows())
        if (row->getSetting().label == "Driver")
            driver = &row->getSetting();

    ASSERT_NE (driver, nullptr);
    EXPECT_TRUE (driver->choices.contains ("JACK")) << driver->choices.joinIntoString (",");
    EXPECT_TRUE (driver->choices.contains ("ALSA")) << driver->choices.joinIntoString (",");
    EXPECT_EQ (driver->choices[driver->selected()], "JACK");
    EXPECT_NE (uitest::findByTestId (*card, "audio-settings.inputs.1"), nullptr);
    EXPECT_NE (uitest::findByTestId (*card, "audio-settings.input-meter"), nullptr);
    uitest::pump (200);
    uitest::savePng (uitest::snapshot (window()), "standalone-audio-settings");
    uitest::savePng (uitest::snapshot (window(), 2.0f), "standalone-audio-settings-2x");

    card->onClose();
    EXPECT_TRUE (uitest::pumpUntil ([&] { return uitest::findByTestId (window(), "audio-settings") == nullptr; }, 1000));
    EXPECT_TRUE (uitest::pumpUntil ([&] { return warning->isVisible(); }, 1000)) << "the problem is still there";

    ASSERT_TRUE (runJack ({ "jack_connect", "vx-tone:out", client + ":in_1" }));
    EXPECT_TRUE (uitest::pumpUntil ([&] { return ! device->getActiveInputChannels().isZero(); }, 1000));

    EXPECT_TRUE (uitest::pumpUntil ([&] { return ! warning->isVisible(); }, 1000));
}

// The audio settings card on the JACK driver: the server's one rate and one
// buffer size, and the Input row closing the device and opening it again.
TEST_F (AppOnJack, TheAudioSettingsCardDrivesTheJackDevice)
{
    ASSERT_TRUE (showAudioSettings (window().getEditor()));
    AudioSettingsCard* card = nullptr;
    ASSERT_TRUE (uitest::pumpUntil ([&]
    {
        card = dynamic_cast<AudioSettingsCard*> (uitest::findByTestId (window(), "audio-settings"));
        return card != nullptr;
    }, 1000));

    const auto row = [&card] (const juce::String& label) -> const SettingsSwitch*
    {
        for (const auto& r : card->getRows())
            if (r->getSetting().label == label)
                return &r->getSetting();

        return nullptr;
    };

    auto& devices = window().getPluginHolder()->deviceManager;
    const auto* rate = row ("Sample rate");
    const auto* size = row ("Buffer size");
    ASSERT_NE (rate, nullptr);
    ASSERT_NE (size, nullptr);
    EXPECT_EQ (rate->choices, juce::StringArray ("48000 Hz"));
    EXPECT_EQ (rate->selected(), 0);
    ASSERT_EQ (size->choices.size(), 1);
    EXPECT_TRUE (size->choices[0].startsWith ("512 samples")) << size->choices[0];
    EXPECT_EQ (size->selected(), 0);

    const auto* input = row ("Input");
    ASSERT_NE (input, nullptr);
    ASSERT_TRUE (input->choices.contains ("system")) << input->choices.joinIntoString (",");
    ASSERT_TRUE (input->choices.contains ("None"));

    input->select (input->choices.indexOf ("None"));
    ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
    EXPECT_TRUE (devices.getCurrentAudioDevice()->isOpen());
    EXPECT_TRUE (devices.getCurrentAudioDevice()->getActiveInputChannels().isZero());
    EXPECT_TRUE (watch->connections (client + ":in_1").isEmpty());

    // The card rebuilds its rows on the change.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return row ("Input") != nullptr && row ("Input")->selected() == row ("Input")->choices.indexOf ("None"); }, 2000));
    input = row ("Input");
    input->select (input->choices.indexOf ("system"));
    ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (devices.getCurrentAudioDevice()->getActiveInputChannels().countNumberOfSetBits(), 1);
    EXPECT_EQ (watch->connections (client + ":in_1"), juce::StringArray ("system:capture_1"));

    card->onClose();
    EXPECT_TRUE (uitest::pumpUntil ([&] { return uitest::findByTestId (window(), "audio-settings") == nullptr; }, 1000));
}

// The JACK server goes away under a tone (the test stops the server that
// standalone_e2e.sh started): the card's input meter falls to empty, the face
// clears as after silence, and the warning says that the input device is
// gone, not that no input was selected. Runs next to last: the server stays
// gone.
TEST_F (AppOnJack, TheServerGoingAwayClearsTheFace)
{
    const auto server = env ("VX_JACKD_PID").getIntValue();
    ASSERT_GT (server, 0) << "standalone_e2e.sh names its JACK server";

    // The card's Input row, used before, reopened the device without the
    // tone's connection.
    startTone();
    runJack ({ "jack_connect", "vx-tone:out", client + ":in_1" });
    auto* p = processor();
    ASSERT_NE (p, nullptr);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return p->analyzer.reading.read().midiNote == 69; }, 10000));

    ASSERT_TRUE (showAudioSettings (window().getEditor()));
    InputLevelMeter* meter = nullptr;
    ASSERT_TRUE (uitest::pumpUntil ([&]
    {
        meter = dynamic_cast<InputLevelMeter*> (uitest::findByTestId (window(), "audio-settings.input-meter"));
        return meter != nullptr && meter->litSegments() > 0;
    }, 2000));

    ASSERT_EQ (::kill ((pid_t) server, SIGTERM), 0);
    const auto stopped = juce::Time::getMillisecondCounterHiRes();

    EXPECT_TRUE (uitest::pumpUntil ([&] { return meter->litSegments() == 0; }, 10000));

    auto* editor = dynamic_cast<VX750Editor*> (window().getEditor());
    ASSERT_NE (editor, nullptr);
    const auto cleared = uitest::pumpUntil ([&] { return ! editor->getNoteDisplay().valid; }, 10000);
    EXPECT_TRUE (cleared);
    if (cleared)
        std::cout << "[          ] the note cleared " << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - stopped)
                  << " ms after the server was told to stop" << std::endl;
    EXPECT_EQ (p->analyzer.reading.read().midiNote, -1);
    EXPECT_FALSE (editor->getCentsReadout().valid);
    EXPECT_FALSE (editor->getCentsMeter().valid);

    auto* card = dynamic_cast<AudioSettingsCard*> (uitest::findByTestId (window(), "audio-settings"));
    ASSERT_NE (card, nullptr);
    card->onClose();
    auto* warning = dynamic_cast<NoticePill*> (uitest::findByTestId (window(), "mutedWarning"));
    ASSERT_NE (warning, nullptr);
    EXPECT_TRUE (uitest::pumpUntil ([&] { return warning->isVisible(); }, 2000));
    EXPECT_EQ (warning->notice, "No input device");
    uitest::pump (300);
    uitest::savePng (uitest::snapshot (window()), "standalone-server-gone");
    uitest::savePng (uitest::snapshot (window(), 2.0f), "standalone-server-gone-2x");
}

// Runs last: the application shuts down (in TearDownTestSuite) with the card
// still open over the face, as when the user quits from there.
TEST_F (AppOnJack, ZzQuitsWithTheCardOpen)
{
    ASSERT_TRUE (showAudioSettings (window().getEditor()));
    EXPECT_TRUE (uitest::pumpUntil ([&] { return uitest::findByTestId (window(), "audio-settings") != nullptr; }, 1000));
    EXPECT_EQ ((int) audioSettingsOpen().getValue(), 1);
}

} // namespace
} // namespace norvek
