// The standalone application's JACK driver on a real JACK dummy server
// (started by jack_device_test.sh at 48 kHz / 256 frames; some cases start
// servers of their own): what it offers, the ports and connections it makes,
// its callbacks, how it stops (also with a cycle held in the callback),
// xruns, and a server that goes away.

#include "JackAudioDevice.h"
#include "JackDeviceType.h"
#include "JackNames.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace norvek
{
namespace
{

const juce::String appClient = "vx-device-test";

// Waits for a condition that other threads or the server bring about,
// running the message loop meanwhile; returns the condition's last value.
bool waitFor (const std::function<bool()>& done, int timeoutMs = 5000)
{
    return test::runMessageLoopUntil (done, timeoutMs);
}

// A JACK client of the test's own that reads the graph, counts cycles and
// records what reaches its input port.
class Probe
{
public:
    explicit Probe (const char* name = "vx-probe")
    {
        jack_status_t status {};
        client = jack_client_open (name, JackNoStartServer, &status);

        if (client == nullptr)
            return;

        input = jack_port_register (client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        output = jack_port_register (client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback (client, process, this);
        jack_activate (client);
    }

    ~Probe()
    {
        if (client != nullptr)
            jack_client_close (client);
    }

    bool isOpen() const { return client != nullptr; }
    juce::String name() const { return client != nullptr ? juce::String (jack_get_client_name (client)) : juce::String(); }

    // Full names of the ports that match.
    juce::StringArray ports (const juce::String& pattern, unsigned long flags = 0) const
    {
        return test::takeJackNames (jack_get_ports (client, pattern.toRawUTF8(), nullptr, flags));
    }

    juce::StringArray connections (const juce::String& port) const
    {
        auto names = test::jackConnectionsOf (client, port);
        names.sort (false);
        return names;
    }

    bool connect (const juce::String& from, const juce::String& to)
    {
        return jack_connect (client, from.toRawUTF8(), to.toRawUTF8()) == 0;
    }

    // Waits for this many more server cycles.
    bool waitCycles (int count)
    {
        const auto target = cycles.load() + count;
        return waitFor ([&] { return cycles.load() >= target; });
    }

    int periodFrames() const { return (int) jack_get_buffer_size (client); }
    int sampleRate() const { return (int) jack_get_sample_rate (client); }

    std::atomic<int> cycles { 0 };
    std::atomic<float> lastInput { -1.0f };
    std::atomic<float> nextOutput { 0.0f };

private:
    static int process (jack_nframes_t frames, void* arg)
    {
        auto& probe = *static_cast<Probe*> (arg);
        const auto* in = static_cast<const float*> (jack_port_get_buffer (probe.input, frames));
        auto* out = static_cast<float*> (jack_port_get_buffer (probe.output, frames));
        probe.lastInput.store (in[frames - 1]);

        for (jack_nframes_t i = 0; i < frames; ++i)
            out[i] = probe.nextOutput.load();

        probe.cycles.fetch_add (1);
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* input = nullptr;
    jack_port_t* output = nullptr;
};

// Records what the device does with its callback. The test may hold a
// cycle inside the callback.
class Recorder : public juce::AudioIODeviceCallback
{
public:
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        inside.store (true);
        ins.store (numInputs);
        outs.store (numOutputs);
        samples.store (numSamples);

        if (numInputs > 0)
            lastInput.store (inputs[0][numSamples - 1]);

        for (int c = 0; c < numOutputs; ++c)
            for (int i = 0; i < numSamples; ++i)
                outputs[c][i] = 0.25f;

        calls.fetch_add (1);

        if (hold.load())
        {
            held.store (true);

            while (hold.load())
                std::this_thread::yield();

            held.store (false);
        }

        if (stallMs.load() > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (stallMs.exchange (0)));

        inside.store (false);
    }

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override
    {
        EXPECT_EQ (calls.load(), callsAtStop.load()) << "a cycle ran the callback before it was started";
        rateAtStart = device->getCurrentSampleRate();
        starts.fetch_add (1);
    }

    void audioDeviceStopped() override
    {
        if (inside.load())
            stoppedWhileInside.store (true);

        callsAtStop.store (calls.load());
        stops.fetch_add (1);
    }

    void audioDeviceError (const juce::String& message) override
    {
        error = message;
        errors.fetch_add (1);
    }

    std::atomic<int> calls { 0 }, callsAtStop { 0 }, starts { 0 }, stops { 0 }, errors { 0 };
    std::atomic<int> ins { -1 }, outs { -1 }, samples { -1 };
    std::atomic<float> lastInput { -1.0f };
    std::atomic<bool> hold { false }, held { false }, inside { false }, stoppedWhileInside { false };
    std::atomic<int> stallMs { 0 };
    double rateAtStart = 0.0;
    juce::String error;
};

juce::BigInteger bits (std::initializer_list<int> set)
{
    juce::BigInteger b;

    for (const auto bit : set)
        b.setBit (bit);

    return b;
}

// Whether the channels the tests open (capture 1, playback 1 and 2) come to
// be the device's active ones. A busy server shows new connections only a
// cycle later, and the device restarts its callback when they change.
bool channelsSettle (JackAudioDevice& device)
{
    return waitFor ([&]
    {
        device.dispatchNotifications();
        return device.getActiveInputChannels() == bits ({ 0 }) && device.getActiveOutputChannels() == bits ({ 0, 1 });
    });
}

// Opens the device, starts the recorder on it and holds the next cycle
// inside the callback.
::testing::AssertionResult startAndHoldACycle (JackAudioDevice& device, Recorder& recorder)
{
    if (const auto error = device.open (bits ({ 0 }), bits ({ 0, 1 }), 0.0, 0); error.isNotEmpty())
        return ::testing::AssertionFailure() << "the device did not open: " << error;

    if (! channelsSettle (device))
        return ::testing::AssertionFailure() << "the channels did not connect";

    device.start (&recorder);

    if (! waitFor ([&] { return recorder.calls.load() > 0; }))
        return ::testing::AssertionFailure() << "no cycle called the callback";

    recorder.hold.store (true);

    // Not inside alone: a cycle may be inside yet already past the hold.
    if (! waitFor ([&] { return recorder.held.load(); }))
        return ::testing::AssertionFailure() << "no cycle came in to be held";

    return ::testing::AssertionSuccess();
}

class JackDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        type.scanForDevices();
        ASSERT_TRUE (type.getDeviceNames (true).contains ("system")) << "no JACK server with system ports";
        ASSERT_TRUE (probe.isOpen());
    }

    std::unique_ptr<JackAudioDevice> makeDevice (const juce::String& output = "system",
                                                 const juce::String& input = "system")
    {
        auto* device = type.createDevice (output, input);
        return std::unique_ptr<JackAudioDevice> (dynamic_cast<JackAudioDevice*> (device));
    }

    // The device's ports settle into the connections JACK reports.
    void settle (JackAudioDevice& device)
    {
        probe.waitCycles (3);
        device.dispatchNotifications();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    JackDeviceType type { appClient };
    Probe probe;
};

TEST_F (JackDevice, OffersWhatJucesJackDriverOffered)
{
    EXPECT_EQ (type.getTypeName(), "JACK");
    EXPECT_TRUE (type.hasSeparateInputsAndOutputs());
    EXPECT_EQ (type.getDefaultDeviceIndex (true), 0);

    // Devices are the clients with ports: capture sources are inputs,
    // playback sinks outputs; the probe has both.
    EXPECT_TRUE (type.getDeviceNames (true).contains (probe.name()));
    EXPECT_TRUE (type.getDeviceNames (false).contains (probe.name()));
    EXPECT_EQ (type.createDevice ("no such client", "nor this"), nullptr);

    auto device = makeDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getName(), "system");
    EXPECT_EQ (device->getTypeName(), "JACK");
    EXPECT_EQ (type.getIndexOfDevice (device.get(), true), type.getDeviceNames (true).indexOf ("system"));
    EXPECT_EQ (device->getInputChannelNames(), juce::StringArray ({ "capture_1", "capture_2" }));
    EXPECT_EQ (device->getOutputChannelNames(), juce::StringArray ({ "playback_1", "playback_2" }));
    EXPECT_EQ (device->getAvailableSampleRates(), juce::Array<double> { (double) probe.sampleRate() });
    EXPECT_EQ (device->getAvailableBufferSizes(), juce::Array<int> { probe.periodFrames() });
    EXPECT_EQ (device->getCurrentBufferSizeSamples(), probe.periodFrames());
    EXPECT_EQ (device->getDefaultBufferSize(), probe.periodFrames());
    EXPECT_EQ (device->getCurrentBitDepth(), 32);
    EXPECT_TRUE (device->getLastError().isEmpty());
    EXPECT_FALSE (device->isOpen());

    // One port per channel of the chosen clients, there before it opens.
    EXPECT_EQ (probe.ports (appClient + ":.*"),
               juce::StringArray (appClient + ":in_1", appClient + ":in_2", appClient + ":out_1", appClient + ":out_2"));

    // The application's own client is no device of its own.
    type.scanForDevices();
    EXPECT_FALSE (type.getDeviceNames (true).contains (appClient));
    EXPECT_FALSE (type.getDeviceNames (false).contains (appClient));

    // Its ports go with it.
    device = nullptr;
    EXPECT_TRUE (probe.ports (appClient + ":.*").isEmpty());
}

// JACK renames a client whose name is taken, as it does a second instance's
// ("name-01"): each instance offers the other's client and never its own,
// also when it scans again while its device is open.
TEST_F (JackDevice, OffersAnotherInstanceButNeverItsOwnClient)
{
    JackDeviceType secondType { appClient };
    secondType.scanForDevices();
    auto first = makeDevice();
    auto second = std::unique_ptr<JackAudioDevice> (dynamic_cast<JackAudioDevice*> (secondType.createDevice ("system", "system")));
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    const auto firstName = first->getClientName();
    const auto secondName = second->getClientName();
    ASSERT_EQ (firstName, appClient);
    ASSERT_NE (secondName, firstName);
    ASSERT_EQ (probe.ports (secondName + ":.*").size(), 4);

    struct Instance
    {
        JackDeviceType& type;
        juce::String own, other;
    };

    for (const auto open : { false, true })
    {
        SCOPED_TRACE (open ? "open" : "not open");

        if (open)
        {
            ASSERT_EQ (first->open (bits ({ 0 }), bits ({ 0 }), 0.0, 0), "");
            ASSERT_EQ (second->open (bits ({ 0 }), bits ({ 0 }), 0.0, 0), "");
        }

        for (const auto& instance : { Instance { type, firstName, secondName }, Instance { secondType, secondName, firstName } })
        {
            SCOPED_TRACE (instance.own);
            instance.type.scanForDevices();

            for (const auto inputs : { true, false })
            {
                const auto names = instance.type.getDeviceNames (inputs);
                EXPECT_FALSE (names.contains (instance.own)) << names.joinIntoString (", ");
                EXPECT_TRUE (names.contains (instance.other)) << names.joinIntoString (", ");
            }
        }
    }

    // The other instance can be chosen.
    EXPECT_NE (std::unique_ptr<juce::AudioIODevice> (secondType.createDevice (firstName, firstName)), nullptr);
}

TEST_F (JackDevice, ConnectsTheChosenChannelsAndPlaysThroughThem)
{
    auto device = makeDevice();
    ASSERT_NE (device, nullptr);
    ASSERT_EQ (device->open (bits ({ 0 }), bits ({ 0, 1 }), 44100.0, 64), "");
    EXPECT_TRUE (device->isOpen());
    // The server's rate and period, whatever was asked.
    EXPECT_EQ (device->getCurrentSampleRate(), (double) probe.sampleRate());
    // Its channels are active once JACK shows their connections.
    EXPECT_TRUE (channelsSettle (*device));

    EXPECT_EQ (probe.connections (appClient + ":in_1"), juce::StringArray ({ "system:capture_1" }));
    EXPECT_TRUE (probe.connections (appClient + ":in_2").isEmpty());
    EXPECT_EQ (probe.connections (appClient + ":out_1"), juce::StringArray ({ "system:playback_1" }));
    EXPECT_EQ (probe.connections (appClient + ":out_2"), juce::StringArray ({ "system:playback_2" }));

    settle (*device);
    EXPECT_EQ (device->getActiveInputChannels(), bits ({ 0 }));
    EXPECT_EQ (device->getActiveOutputChannels(), bits ({ 0, 1 }));
    EXPECT_GT (device->getOutputLatencyInSamples(), 0);

    // Open but not started: silence on its outputs.
    ASSERT_TRUE (probe.connect (appClient + ":out_1", probe.name() + ":in"));
    probe.waitCycles (4);
    EXPECT_EQ (probe.lastInput.load(), 0.0f);

    Recorder recorder;
    device->start (&recorder);
    EXPECT_TRUE (device->isPlaying());
    EXPECT_EQ (recorder.starts.load(), 1);
    EXPECT_EQ (recorder.rateAtStart, (double) probe.sampleRate());
    ASSERT_TRUE (waitFor ([&] { return recorder.calls.load() > 3; }));
    EXPECT_EQ (recorder.ins.load(), 1);
    EXPECT_EQ (recorder.outs.load(), 2);
    EXPECT_EQ (recorder.samples.load(), probe.periodFrames());
    probe.waitCycles (4);
    EXPECT_EQ (probe.lastInput.load(), 0.25f);

    // A source connected from outside is heard on the next active channel.
    probe.nextOutput.store (0.5f);
    ASSERT_TRUE (probe.connect (probe.name() + ":out", appClient + ":in_2"));
    EXPECT_TRUE (waitFor ([&]
    {
        device->dispatchNotifications();
        return device->getActiveInputChannels() == bits ({ 0, 1 });
    }));
    EXPECT_TRUE (waitFor ([&] { return recorder.ins.load() == 2; }));
    // The channel list changing restarts the callback, as JUCE's did.
    EXPECT_EQ (recorder.stops.load(), 1);
    EXPECT_EQ (recorder.starts.load(), 2);

    device->stop();
    EXPECT_FALSE (device->isPlaying());
    EXPECT_EQ (recorder.stops.load(), 2);
    const auto callsAtStop = recorder.calls.load();
    probe.waitCycles (4);
    EXPECT_EQ (recorder.calls.load(), callsAtStop);
    EXPECT_EQ (probe.lastInput.load(), 0.0f) << "a stopped device plays silence";

    device->close();
    EXPECT_FALSE (device->isOpen());
    EXPECT_TRUE (probe.connections (appClient + ":out_1").isEmpty()) << "an inactive client has no connections";
}

// The cycle that runs the callback when a stop or close begins is let finish
// before anything goes on: the callback is never told it stopped while a
// cycle is inside it, and JACK never deactivates the client then.
TEST_F (JackDevice, StopAndCloseWaitForTheCallbackToBeLeft)
{
    for (const auto closing : { false, true })
    {
        SCOPED_TRACE (closing ? "close" : "stop");
        auto device = makeDevice();
        ASSERT_NE (device, nullptr);
        Recorder recorder;

        // A cycle is held inside the callback while the stop begins. It is let
        // go once the callback has been told it stopped (which must not
        // happen while it is inside), or after 300 ms.
        ASSERT_TRUE (startAndHoldACycle (*device, recorder));
        std::thread release ([&]
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (300);

            while (recorder.stops.load() == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();

            recorder.hold.store (false);
        });

        if (closing)
            device->close();
        else
            device->stop();

        release.join();
        EXPECT_FALSE (recorder.stoppedWhileInside.load());
        EXPECT_FALSE (recorder.inside.load());
        EXPECT_EQ (recorder.stops.load(), 1);

        const auto calls = recorder.calls.load();
        probe.waitCycles (4);
        EXPECT_EQ (recorder.calls.load(), calls);
    }
}

// Long enough for a cycle that is not held to leave on a loaded machine,
// short enough that the tests that hold one do not take long.
constexpr int heldBoundMs = 400;

// A cycle held in the callback past the bound is never cancelled there: stop
// and close tell the callback nothing, keep the client active (an inactive
// client has no connections) and say why. Once the cycle has left, the
// device closes, and opens again without waiting for a cycle that is gone.
TEST_F (JackDevice, ACycleHeldPastTheBoundIsLeftWhereItIs)
{
    for (const auto closing : { false, true })
    {
        SCOPED_TRACE (closing ? "close" : "stop");
        JackAudioDevice device (appClient, "system", "system", nullptr, heldBoundMs);
        Recorder recorder;
        ASSERT_TRUE (startAndHoldACycle (device, recorder));

        const auto expectLeftAlone = [&]
        {
            EXPECT_TRUE (recorder.inside.load());
            EXPECT_EQ (recorder.stops.load(), 0);
            EXPECT_FALSE (device.isPlaying());
            EXPECT_TRUE (device.isOpen());
            EXPECT_TRUE (device.getLastError().contains ("did not leave")) << device.getLastError();
            EXPECT_EQ (probe.connections (appClient + ":out_1"), juce::StringArray ({ "system:playback_1" }));
        };

        if (closing)
            device.close();
        else
            device.stop();

        expectLeftAlone();
        device.close();
        expectLeftAlone();

        recorder.hold.store (false);
        EXPECT_TRUE (waitFor ([&] { return ! recorder.inside.load(); }));
        device.close();
        EXPECT_FALSE (device.isOpen());
        EXPECT_TRUE (probe.connections (appClient + ":out_1").isEmpty());

        ASSERT_EQ (device.open (bits ({ 0 }), bits ({ 0, 1 }), 0.0, 0), "");
        ASSERT_TRUE (channelsSettle (device));
        Recorder next;
        device.start (&next);
        ASSERT_TRUE (waitFor ([&] { return next.calls.load() > 0; }));
        device.close();
        EXPECT_EQ (next.stops.load(), 1);
        EXPECT_TRUE (device.getLastError().isEmpty()) << device.getLastError();
    }
}

TEST_F (JackDevice, ReopensAndCountsXRunsSinceItOpened)
{
    auto device = makeDevice();
    ASSERT_NE (device, nullptr);
    Recorder recorder;

    // Cycles four periods late, one after another, until this many more
    // xruns.
    constexpr int late = 10;
    const int stallMs = 4 * 1000 * probe.periodFrames() / probe.sampleRate() + 10;
    int countAtClose = 0;

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_EQ (device->open (bits ({ 0 }), bits ({ 0, 1 }), 0.0, 0), "");
        const auto countAtOpen = device->getXRunCount();

        // None of the last opening's xruns: the count starts again (a busy
        // machine may meet a few while it opens).
        if (round > 0)
        {
            EXPECT_LT (countAtOpen, countAtClose);
        }

        ASSERT_TRUE (channelsSettle (*device));
        device->start (&recorder);
        ASSERT_TRUE (waitFor ([&] { return recorder.calls.load() > 2; }));

        EXPECT_TRUE (waitFor ([&]
        {
            if (recorder.stallMs.load() == 0)
                recorder.stallMs.store (stallMs);
            return device->getXRunCount() >= countAtOpen + late;
        }));
        EXPECT_TRUE (device->isOpen());

        device->stop();
        recorder.stallMs.store (0);
        recorder.calls.store (0);
        recorder.callsAtStop.store (0);

        // JACK reports xruns late on a busy machine: those still owed come
        // before the count is taken.
        for (int wait = 0; wait < 50; ++wait)
        {
            countAtClose = device->getXRunCount();
            probe.waitCycles (20);

            if (device->getXRunCount() == countAtClose)
                break;
        }
    }

    device->close();
}

// Many opens and closes while the callback runs for most of each period and
// a cycle may be anywhere: the process goes on.
TEST_F (JackDevice, SurvivesReopeningWhileTheCallbackIsBusy)
{
    class Busy : public juce::AudioIODeviceCallback
    {
    public:
        void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                               int numSamples, const juce::AudioIODeviceCallbackContext&) override
        {
            // A lock as JUCE's own callbacks take, held for a while.
            const juce::ScopedLock sl (lock);
            const auto until = juce::Time::getMillisecondCounterHiRes() + busyMs;

            while (juce::Time::getMillisecondCounterHiRes() < until)
                for (int c = 0; c < numOutputs; ++c)
                    outputs[c][0] = (float) c;

            juce::ignoreUnused (numSamples);
            ++calls;
        }

        void audioDeviceAboutToStart (juce::AudioIODevice* device) override
        {
            const juce::ScopedLock sl (lock);
            busyMs = 0.7 * 1000.0 * device->getCurrentBufferSizeSamples() / device->getCurrentSampleRate();
        }

        void audioDeviceStopped() override { const juce::ScopedLock sl (lock); }

        juce::CriticalSection lock;
        double busyMs = 1.0;
        std::atomic<int> calls { 0 };
    };

    Busy busy;
    auto device = makeDevice();
    ASSERT_NE (device, nullptr);

    for (int round = 0; round < 40; ++round)
    {
        ASSERT_EQ (device->open (bits ({ 0 }), bits ({ 0, 1 }), 0.0, 0), "");
        device->start (&busy);
        const auto before = busy.calls.load();
        ASSERT_TRUE (waitFor ([&] { return busy.calls.load() > before; }));
        // Opening an open device closes it first.
        if (round % 2 == 0)
            device->close();
    }

    device = nullptr;
    SUCCEED();
}

//==============================================================================
// A JACK server of the test's own, so that it can go away. JACK keeps the
// machine's running servers in a registry of a few entries: one that was
// killed keeps its entry until a server of the same name starts and stops,
// which the destructor does, and it leaves its clients' files in /dev/shm,
// which the destructor removes.
class OwnServer
{
public:
    OwnServer()
    {
        name = "vx-device-test-" + juce::String (::getpid()) + "-" + juce::String (++count);
        started = start();
        previous = std::getenv ("JACK_DEFAULT_SERVER") != nullptr ? std::getenv ("JACK_DEFAULT_SERVER") : "";
        ::setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
    }

    ~OwnServer()
    {
        stop (SIGTERM);

        // Stopped even when it did not answer in time: a server left running
        // keeps its registry entry.
        if (killed)
        {
            start();
            stop (SIGTERM);
        }

        for (const auto& file : juce::File ("/dev/shm").findChildFiles (juce::File::findFiles, false, "*_" + name + "_*"))
            file.deleteFile();

        if (previous.isEmpty())
            ::unsetenv ("JACK_DEFAULT_SERVER");
        else
            ::setenv ("JACK_DEFAULT_SERVER", previous.toRawUTF8(), 1);
    }

    void stop (int signal)
    {
        if (pid <= 0)
            return;

        ::kill (pid, signal);
        int status = 0;
        ::waitpid (pid, &status, 0);
        pid = -1;
        killed = killed || signal == SIGKILL;
    }

    bool started = false;

private:
    bool start()
    {
        const char* argv[] = { "jackd", "-n", name.toRawUTF8(), "--no-realtime", "-d", "dummy",
                               "-r", "48000", "-p", "256", nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        const auto spawned = posix_spawnp (&pid, "jackd", &actions, nullptr, const_cast<char**> (argv), environ) == 0;
        posix_spawn_file_actions_destroy (&actions);

        if (! spawned)
        {
            pid = -1;
            return false;
        }

        juce::ChildProcess wait;
        return wait.start (juce::StringArray { "jack_wait", "-w", "-s", name, "-t", "20" }, 0)
               && wait.waitForProcessToFinish (25000) && wait.getExitCode() == 0;
    }

    juce::String name, previous;
    pid_t pid = -1;
    bool killed = false;
    static inline int count = 0;
};

class JackServerGone : public ::testing::TestWithParam<int>
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_P (JackServerGone, TheDeviceStopsWithAnError)
{
    OwnServer server;
    ASSERT_TRUE (server.started);
    JackDeviceType type (appClient);
    type.scanForDevices();
    auto device = std::unique_ptr<JackAudioDevice> (dynamic_cast<JackAudioDevice*> (type.createDevice ("system", "system")));
    ASSERT_NE (device, nullptr);

    int changes = 0;
    struct Listener : juce::AudioIODeviceType::Listener
    {
        explicit Listener (int& n) : count (n) {}
        void audioDeviceListChanged() override { ++count; }
        int& count;
    } listener (changes);
    type.addListener (&listener);

    ASSERT_EQ (device->open (bits ({ 0 }), bits ({ 0, 1 }), 0.0, 0), "");
    Recorder recorder;
    device->start (&recorder);
    ASSERT_TRUE (waitFor ([&] { return recorder.calls.load() > 2; }));
    device->dispatchNotifications();
    const auto changesBefore = changes;

    server.stop (GetParam());

    // The device's own timer picks it up.
    EXPECT_TRUE (waitFor ([&] { return ! device->isOpen(); }, 10000));
    EXPECT_FALSE (device->isPlaying());
    // Stopped for good. A server going down may disconnect the ports before
    // it says it is gone, and the callback is then stopped and started again
    // for the new connections first.
    EXPECT_GE (recorder.stops.load(), 1);
    EXPECT_EQ (recorder.stops.load(), recorder.starts.load());
    EXPECT_EQ (recorder.errors.load(), 1);
    EXPECT_EQ (recorder.error, device->getLastError());
    EXPECT_FALSE (device->getLastError().isEmpty());
    EXPECT_GT (changes, changesBefore) << "the device manager hears of it";
    EXPECT_TRUE (device->getActiveInputChannels().isZero());
    EXPECT_EQ (device->getCurrentSampleRate(), 0.0);

    // Nothing to open any more; closing and deleting it is safe.
    EXPECT_FALSE (device->open (bits ({ 0 }), bits ({ 0 }), 0.0, 0).isEmpty());
    device->close();
    device = nullptr;
    type.removeListener (&listener);
}

std::string howItWent (const ::testing::TestParamInfo<int>& signal)
{
    return signal.param == SIGTERM ? "Stopped" : "Killed";
}

INSTANTIATE_TEST_SUITE_P (StoppedOrKilled, JackServerGone, ::testing::Values (SIGTERM, SIGKILL), howItWent);

// JUCE's device manager stops a device and deletes it. With a cycle held
// inside, the client stays active rather than be closed on that cycle, the
// callback is not told, and once the cycle leaves it is not called again.
// On a server of its own, which takes the client left behind with it.
TEST (JackHeldCycle, ADeviceDeletedWithACycleInsideLeavesItsClientBehind)
{
    juce::ScopedJuceInitialiser_GUI juce;
    OwnServer server;
    ASSERT_TRUE (server.started);
    Probe probe;
    ASSERT_TRUE (probe.isOpen());

    static Recorder recorder; // outlives the client left behind
    const juce::String name = "vx-held-device";
    auto device = std::make_unique<JackAudioDevice> (name, "system", "system", nullptr, heldBoundMs);
    ASSERT_TRUE (startAndHoldACycle (*device, recorder));

    device->stop();
    device = nullptr;
    EXPECT_EQ (recorder.stops.load(), 0);
    EXPECT_EQ (probe.connections (name + ":out_1"), juce::StringArray ({ "system:playback_1" }));

    recorder.hold.store (false);
    ASSERT_TRUE (waitFor ([&] { return ! recorder.inside.load(); }));
    const auto calls = recorder.calls.load();
    probe.waitCycles (4);
    EXPECT_EQ (recorder.calls.load(), calls);
}

TEST (JackWithoutServer, OffersNothingAndOpensNothing)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::String previous = std::getenv ("JACK_DEFAULT_SERVER") != nullptr ? std::getenv ("JACK_DEFAULT_SERVER") : "";
    ::setenv ("JACK_DEFAULT_SERVER", "vx-no-such-server", 1);

    JackDeviceType type (appClient);
    type.scanForDevices();
    EXPECT_TRUE (type.hasScanned());
    EXPECT_TRUE (type.getDeviceNames (true).isEmpty());
    EXPECT_TRUE (type.getDeviceNames (false).isEmpty());
    EXPECT_EQ (type.createDevice ("system", "system"), nullptr);

    JackAudioDevice device (appClient, "system", "system", nullptr);
    EXPECT_TRUE (device.getInputChannelNames().isEmpty());
    EXPECT_TRUE (device.getAvailableSampleRates().isEmpty());
    EXPECT_EQ (device.getCurrentSampleRate(), 0.0);
    EXPECT_EQ (device.open (bits ({ 0 }), bits ({ 0 }), 0.0, 0), "No JACK client running");
    EXPECT_FALSE (device.isOpen());

    if (previous.isEmpty())
        ::unsetenv ("JACK_DEFAULT_SERVER");
    else
        ::setenv ("JACK_DEFAULT_SERVER", previous.toRawUTF8(), 1);
}

} // namespace
} // namespace norvek
