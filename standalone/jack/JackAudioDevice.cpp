#include "JackAudioDevice.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace norvek
{

namespace
{

// How often the message thread looks at what JACK reported.
constexpr int notificationIntervalMs = 50;

// libjack prints its errors on the standard error stream unless told
// otherwise; the device reports what matters through its own errors.
void ignoreJackError (const char*)
{
}

} // namespace

struct JackAudioDevice::Shared
{
    explicit Shared (const JackLibrary& library) : jack (library) {}

    // JACK's threads: no object with a destructor, nothing that waits, so
    // that a cancel landing here unwinds cleanly.
    static int process (jack_nframes_t frames, void* arg);
    static int xrun (void* arg);
    static void shutdown (jack_status_t, const char*, void* arg);
    void render (jack_nframes_t frames);

    const JackLibrary& jack;
    std::vector<jack_port_t*> inputPorts, outputPorts;

    // The connected ports and room for their buffers: read by the process
    // thread only before it calls a published callback, written only while
    // none is published and no cycle is reading them.
    std::vector<int> activeInputIndices, activeOutputIndices;
    std::vector<const float*> inputBuffers;
    std::vector<float*> outputBuffers;

    std::atomic<bool> cyclesRun { false };
    std::atomic<bool> cycleInside { false };
    std::atomic<juce::AudioIODeviceCallback*> callback { nullptr };
    std::atomic<int> xruns { 0 };
    std::atomic<bool> shutdownReported { false };
};

JackAudioDevice::JackAudioDevice (const juce::String& askedName, const juce::String& inName,
                                  const juce::String& outName, std::function<void()> channelsChanged,
                                  int leaveLimitMs)
    : juce::AudioIODevice (outName.isEmpty() ? inName : outName, "JACK"),
      inputClient (inName),
      outputClient (outName),
      jack (JackLibrary::get()),
      cycleLeaveLimitMs (leaveLimitMs),
      notifyChannelsChanged (std::move (channelsChanged)),
      shared (std::make_unique<Shared> (jack))
{
    if (! jack.isLoaded())
        return;

    jack_status_t status {};
    client = jack.client_open (askedName.toRawUTF8(), JackNoStartServer, &status);

    if (client == nullptr)
        return;

    clientName = juce::CharPointer_UTF8 (jack.get_client_name (client));

    jack.set_error_function (ignoreJackError);

    const auto inputs = getInputChannelNames().size();
    const auto outputs = getOutputChannelNames().size();
    auto& s = *shared;

    for (int i = 0; i < inputs; ++i)
        s.inputPorts.push_back (jack.port_register (client, ("in_" + juce::String (i + 1)).toRawUTF8(),
                                                    JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));

    for (int i = 0; i < outputs; ++i)
        s.outputPorts.push_back (jack.port_register (client, ("out_" + juce::String (i + 1)).toRawUTF8(),
                                                     JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));

    s.inputBuffers.resize (s.inputPorts.size());
    s.outputBuffers.resize (s.outputPorts.size());
    s.activeInputIndices.reserve (s.inputPorts.size());
    s.activeOutputIndices.reserve (s.outputPorts.size());

    // JACK takes these only while the client is inactive.
    jack.set_process_callback (client, Shared::process, shared.get());
    jack.set_xrun_callback (client, Shared::xrun, shared.get());
    jack.on_info_shutdown (client, Shared::shutdown, shared.get());
}

JackAudioDevice::~JackAudioDevice()
{
    if (! deactivate())
    {
        // Closing the client would cancel the cycle where it is: the client
        // and what its thread touches stay for the life of the process (held
        // from a static, which is no leak to a leak checker).
        static auto* kept = new std::vector<Shared*>();
        kept->push_back (shared.release());
        return;
    }

    // Also after the server went away: the library then only frees its own.
    if (client != nullptr)
        jack.client_close (client);
}

jack_client_t* JackAudioDevice::liveClient() const noexcept
{
    return shared->shutdownReported.load() ? nullptr : client;
}

//==============================================================================
juce::StringArray JackAudioDevice::portNamesOf (const juce::String& owner, bool sources) const
{
    juce::StringArray names;

    for (const auto& port : jack.portNames (liveClient(), sources ? JackPortIsOutput : JackPortIsInput))
        if (JackLibrary::clientOf (port) == owner)
            names.add (port);

    return names;
}

// "client:port" names without their client.
static juce::StringArray portsOnly (juce::StringArray fullNames)
{
    for (auto& fullName : fullNames)
        fullName = fullName.fromFirstOccurrenceOf (":", false, false);

    return fullNames;
}

juce::StringArray JackAudioDevice::getOutputChannelNames()
{
    return portsOnly (portNamesOf (outputClient, false));
}

juce::StringArray JackAudioDevice::getInputChannelNames()
{
    return portsOnly (portNamesOf (inputClient, true));
}

juce::Array<double> JackAudioDevice::getAvailableSampleRates()
{
    juce::Array<double> rates;

    if (auto* c = liveClient())
        rates.add (jack.get_sample_rate (c));

    return rates;
}

juce::Array<int> JackAudioDevice::getAvailableBufferSizes()
{
    juce::Array<int> sizes;

    if (auto* c = liveClient())
        sizes.add ((int) jack.get_buffer_size (c));

    return sizes;
}

int JackAudioDevice::getDefaultBufferSize()
{
    return getCurrentBufferSizeSamples();
}

int JackAudioDevice::getCurrentBufferSizeSamples()
{
    auto* c = liveClient();
    return c != nullptr ? (int) jack.get_buffer_size (c) : 0;
}

double JackAudioDevice::getCurrentSampleRate()
{
    auto* c = liveClient();
    return c != nullptr ? (double) jack.get_sample_rate (c) : 0.0;
}

int JackAudioDevice::getCurrentBitDepth()
{
    return 32;
}

//==============================================================================
juce::String JackAudioDevice::open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                                    double, int)
{
    if (liveClient() == nullptr)
    {
        lastError = "No JACK client running";
        return lastError;
    }

    lastError.clear();

    if (! deactivate())
        return lastError;

    auto& sh = *shared;
    sh.xruns.store (0);
    sh.cyclesRun.store (true);

    if (jack.activate (client) != 0)
    {
        sh.cyclesRun.store (false);
        lastError = "JACK did not activate the client";
        return lastError;
    }

    deviceIsOpen = true;

    if (! inputChannels.isZero())
    {
        const auto sources = portNamesOf (inputClient, true);

        for (int i = 0; i < sources.size() && i < (int) sh.inputPorts.size(); ++i)
            if (auto* port = sh.inputPorts[(size_t) i]; inputChannels[i] && port != nullptr)
                jack.connect (client, sources[i].toRawUTF8(), jack.port_name (port));
    }

    if (! outputChannels.isZero())
    {
        const auto destinations = portNamesOf (outputClient, false);

        for (int i = 0; i < destinations.size() && i < (int) sh.outputPorts.size(); ++i)
            if (auto* port = sh.outputPorts[(size_t) i]; outputChannels[i] && port != nullptr)
                jack.connect (client, jack.port_name (port), destinations[i].toRawUTF8());
    }

    updateActivePorts();
    startTimer (notificationIntervalMs);
    return lastError;
}

void JackAudioDevice::close()
{
    deactivate();
}

bool JackAudioDevice::isOpen()
{
    return deviceIsOpen;
}

void JackAudioDevice::start (juce::AudioIODeviceCallback* newCallback)
{
    if (! deviceIsOpen || newCallback == currentCallback)
        return;

    if (newCallback != nullptr)
        newCallback->audioDeviceAboutToStart (this);

    publish (newCallback);
}

void JackAudioDevice::stop()
{
    publish (nullptr);
}

bool JackAudioDevice::isPlaying()
{
    return currentCallback != nullptr;
}

juce::String JackAudioDevice::getLastError()
{
    return lastError;
}

// The previous callback is told it stopped once no cycle is inside it. Not
// at all when one stays past the bound: JUCE's device manager would wait for
// the lock that cycle holds.
bool JackAudioDevice::publish (juce::AudioIODeviceCallback* next)
{
    auto* previous = std::exchange (currentCallback, next);
    shared->callback.store (next);

    if (previous == nullptr)
        return true;

    if (! cycleHasLeft())
        return false;

    previous->audioDeviceStopped();
    return true;
}

bool JackAudioDevice::cycleHasLeft()
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + cycleLeaveLimitMs;

    for (int spins = 0; shared->cycleInside.load(); ++spins)
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
        {
            lastError = "JACK's process thread did not leave the audio callback within "
                      + juce::String (cycleLeaveLimitMs) + " ms";
            std::fprintf (stderr, "norvek: %s\n", lastError.toRawUTF8());
            std::fflush (stderr);
            return false;
        }

        if (spins < 200)
            std::this_thread::yield();
        else
            juce::Thread::sleep (1);
    }

    return true;
}

//==============================================================================
juce::BigInteger JackAudioDevice::getActiveOutputChannels() const
{
    return activeOutputs;
}

juce::BigInteger JackAudioDevice::getActiveInputChannels() const
{
    return activeInputs;
}

int JackAudioDevice::latencyOf (bool inputs) const
{
    jack_nframes_t latency = 0;

    if (liveClient() != nullptr)
        for (auto* port : inputs ? shared->inputPorts : shared->outputPorts)
            if (port != nullptr)
            {
                jack_latency_range_t range {};
                jack.port_get_latency_range (port, inputs ? JackCaptureLatency : JackPlaybackLatency, &range);
                latency = juce::jmax (latency, range.max);
            }

    return (int) latency;
}

int JackAudioDevice::getOutputLatencyInSamples()
{
    return latencyOf (false);
}

int JackAudioDevice::getInputLatencyInSamples()
{
    return latencyOf (true);
}

int JackAudioDevice::getXRunCount() const noexcept
{
    return shared->xruns.load (std::memory_order_relaxed);
}

//==============================================================================
void JackAudioDevice::updateActivePorts()
{
    auto& sh = *shared;
    juce::BigInteger inputs, outputs;

    if (deviceIsOpen && liveClient() != nullptr)
    {
        for (size_t i = 0; i < sh.inputPorts.size(); ++i)
            if (sh.inputPorts[i] != nullptr && jack.port_connected (sh.inputPorts[i]) > 0)
                inputs.setBit ((int) i);

        for (size_t i = 0; i < sh.outputPorts.size(); ++i)
            if (sh.outputPorts[i] != nullptr && jack.port_connected (sh.outputPorts[i]) > 0)
                outputs.setBit ((int) i);
    }

    if (inputs == activeInputs && outputs == activeOutputs)
        return;

    auto* playing = currentCallback;

    if (! publish (nullptr))
        return;

    activeInputs = inputs;
    activeOutputs = outputs;
    sh.activeInputIndices.clear();
    sh.activeOutputIndices.clear();

    for (int i = activeInputs.findNextSetBit (0); i >= 0; i = activeInputs.findNextSetBit (i + 1))
        sh.activeInputIndices.push_back (i);

    for (int i = activeOutputs.findNextSetBit (0); i >= 0; i = activeOutputs.findNextSetBit (i + 1))
        sh.activeOutputIndices.push_back (i);

    if (playing != nullptr)
        start (playing);

    if (notifyChannelsChanged != nullptr)
        notifyChannelsChanged();
}

// Shared by close(), open(), the destructor and a server that went away (then
// nothing is left to deactivate). False, with the device left open and
// active, while a cycle stays inside past the bound.
bool JackAudioDevice::deactivate()
{
    auto& sh = *shared;

    if (! publish (nullptr))
        return false;

    // From here no cycle goes further than its first check; once none is
    // inside, JACK may cancel the process thread.
    sh.cyclesRun.store (false);

    if (! cycleHasLeft())
    {
        // A cycle still in a callback whose stop failed earlier: the cycles
        // after it play silence.
        sh.cyclesRun.store (true);
        return false;
    }

    stopTimer();

    if (deviceIsOpen)
    {
        if (auto* c = liveClient())
        {
            jack.deactivate (c);
            // The process thread is gone, and a cancel may have caught a
            // cycle between raising the flag and its check.
            sh.cycleInside.store (false);
        }
    }

    deviceIsOpen = false;
    activeInputs = {};
    activeOutputs = {};
    sh.activeInputIndices.clear();
    sh.activeOutputIndices.clear();
    return true;
}

void JackAudioDevice::handleServerShutdown()
{
    serverGone = true;
    lastError = "The JACK server has shut down";

    if (currentCallback != nullptr)
        currentCallback->audioDeviceError (lastError);

    deactivate();

    if (notifyChannelsChanged != nullptr)
        notifyChannelsChanged();
}

void JackAudioDevice::dispatchNotifications()
{
    if (shared->shutdownReported.load() && ! serverGone)
        handleServerShutdown();
    else if (deviceIsOpen)
        updateActivePorts();
}

void JackAudioDevice::timerCallback()
{
    dispatchNotifications();
}

//==============================================================================
int JackAudioDevice::Shared::process (jack_nframes_t frames, void* arg)
{
    auto* s = static_cast<Shared*> (arg);
    s->cycleInside.store (true);

    if (s->cyclesRun.load())
        s->render (frames);

    s->cycleInside.store (false);
    return 0;
}

void JackAudioDevice::Shared::render (jack_nframes_t frames)
{
    auto* target = callback.load();

    if (target == nullptr)
    {
        for (auto* port : outputPorts)
            if (port != nullptr)
                if (auto* out = jack.port_get_buffer (port, frames))
                    std::memset (out, 0, sizeof (float) * frames);

        return;
    }

    int numInputs = 0, numOutputs = 0;

    for (const auto index : activeInputIndices)
        if (auto* in = jack.port_get_buffer (inputPorts[(size_t) index], frames))
            inputBuffers[(size_t) numInputs++] = static_cast<const float*> (in);

    for (const auto index : activeOutputIndices)
        if (auto* out = jack.port_get_buffer (outputPorts[(size_t) index], frames))
            outputBuffers[(size_t) numOutputs++] = static_cast<float*> (out);

    if (numInputs + numOutputs > 0)
        target->audioDeviceIOCallbackWithContext (inputBuffers.data(), numInputs, outputBuffers.data(), numOutputs,
                                                  (int) frames, juce::AudioIODeviceCallbackContext {});
}

int JackAudioDevice::Shared::xrun (void* arg)
{
    static_cast<Shared*> (arg)->xruns.fetch_add (1, std::memory_order_relaxed);
    return 0;
}

void JackAudioDevice::Shared::shutdown (jack_status_t, const char*, void* arg)
{
    static_cast<Shared*> (arg)->shutdownReported.store (true);
}

} // namespace norvek
