#include "JackAudioDevice.h"

#include <cstdio>
#include <cstring>
#include <thread>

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

JackAudioDevice::JackAudioDevice (const juce::String& askedName, const juce::String& inName,
                                  const juce::String& outName, std::function<void()> channelsChanged)
    : juce::AudioIODevice (outName.isEmpty() ? inName : outName, "JACK"),
      inputClient (inName),
      outputClient (outName),
      jack (JackLibrary::get()),
      notifyChannelsChanged (std::move (channelsChanged))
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

    for (int i = 0; i < inputs; ++i)
        inputPorts.push_back (jack.port_register (client, ("in_" + juce::String (i + 1)).toRawUTF8(),
                                                  JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));

    for (int i = 0; i < outputs; ++i)
        outputPorts.push_back (jack.port_register (client, ("out_" + juce::String (i + 1)).toRawUTF8(),
                                                   JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));

    inputBuffers.resize (inputPorts.size());
    outputBuffers.resize (outputPorts.size());
    activeInputIndices.reserve (inputPorts.size());
    activeOutputIndices.reserve (outputPorts.size());

    // JACK takes these only while the client is inactive.
    jack.set_process_callback (client, processEntry, this);
    jack.set_xrun_callback (client, xrunEntry, this);
    jack.on_info_shutdown (client, shutdownEntry, this);
}

JackAudioDevice::~JackAudioDevice()
{
    close();
    stopTimer();

    // Also after the server went away: the library then only frees its own.
    if (client != nullptr)
        jack.client_close (client);

    client = nullptr;
}

jack_client_t* JackAudioDevice::liveClient() const noexcept
{
    return shutdownReported.load() ? nullptr : client;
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
    close();

    xruns.store (0);
    cyclesRun.store (true);

    if (jack.activate (client) != 0)
    {
        cyclesRun.store (false);
        lastError = "JACK did not activate the client";
        return lastError;
    }

    deviceIsOpen = true;

    if (! inputChannels.isZero())
    {
        const auto sources = portNamesOf (inputClient, true);

        for (int i = 0; i < sources.size() && i < (int) inputPorts.size(); ++i)
            if (auto* port = inputPorts[(size_t) i]; inputChannels[i] && port != nullptr)
                jack.connect (client, sources[i].toRawUTF8(), jack.port_name (port));
    }

    if (! outputChannels.isZero())
    {
        const auto destinations = portNamesOf (outputClient, false);

        for (int i = 0; i < destinations.size() && i < (int) outputPorts.size(); ++i)
            if (auto* port = outputPorts[(size_t) i]; outputChannels[i] && port != nullptr)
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

    auto* previous = currentCallback;
    currentCallback = newCallback;
    publishCallback (newCallback);

    if (previous != nullptr)
        previous->audioDeviceStopped();
}

void JackAudioDevice::stop()
{
    start (nullptr);
}

bool JackAudioDevice::isPlaying()
{
    return currentCallback != nullptr;
}

juce::String JackAudioDevice::getLastError()
{
    return lastError;
}

void JackAudioDevice::publishCallback (juce::AudioIODeviceCallback* newCallback)
{
    callback.store (newCallback);
    // A cycle that took the previous callback may still be running it.
    waitForCycleToLeave();
}

void JackAudioDevice::waitForCycleToLeave()
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + cycleLeaveTimeoutMs;

    for (int spins = 0; cycleInside.load(); ++spins)
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
        {
            std::fprintf (stderr, "norvek: JACK's process thread did not leave the audio callback within %d ms\n",
                          cycleLeaveTimeoutMs);
            std::fflush (stderr);
            return;
        }

        if (spins < 200)
            std::this_thread::yield();
        else
            juce::Thread::sleep (1);
    }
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

int JackAudioDevice::latencyOf (const std::vector<jack_port_t*>& ports, jack_latency_callback_mode_t mode) const
{
    jack_nframes_t latency = 0;

    if (liveClient() != nullptr)
        for (auto* port : ports)
            if (port != nullptr)
            {
                jack_latency_range_t range {};
                jack.port_get_latency_range (port, mode, &range);
                latency = juce::jmax (latency, range.max);
            }

    return (int) latency;
}

int JackAudioDevice::getOutputLatencyInSamples()
{
    return latencyOf (outputPorts, JackPlaybackLatency);
}

int JackAudioDevice::getInputLatencyInSamples()
{
    return latencyOf (inputPorts, JackCaptureLatency);
}

int JackAudioDevice::getXRunCount() const noexcept
{
    return xruns.load (std::memory_order_relaxed);
}

//==============================================================================
void JackAudioDevice::updateActivePorts()
{
    juce::BigInteger inputs, outputs;

    if (deviceIsOpen && liveClient() != nullptr)
    {
        for (size_t i = 0; i < inputPorts.size(); ++i)
            if (inputPorts[i] != nullptr && jack.port_connected (inputPorts[i]) > 0)
                inputs.setBit ((int) i);

        for (size_t i = 0; i < outputPorts.size(); ++i)
            if (outputPorts[i] != nullptr && jack.port_connected (outputPorts[i]) > 0)
                outputs.setBit ((int) i);
    }

    if (inputs == activeInputs && outputs == activeOutputs)
        return;

    // The process thread reads the lists only while a callback is published.
    auto* playing = currentCallback;
    stop();

    activeInputs = inputs;
    activeOutputs = outputs;
    activeInputIndices.clear();
    activeOutputIndices.clear();

    for (int i = activeInputs.findNextSetBit (0); i >= 0; i = activeInputs.findNextSetBit (i + 1))
        activeInputIndices.push_back (i);

    for (int i = activeOutputs.findNextSetBit (0); i >= 0; i = activeOutputs.findNextSetBit (i + 1))
        activeOutputIndices.push_back (i);

    if (playing != nullptr)
        start (playing);

    if (notifyChannelsChanged != nullptr)
        notifyChannelsChanged();
}

// Shared by close() and a server that went away (then nothing is left to
// deactivate).
void JackAudioDevice::deactivate()
{
    stop();
    stopTimer();

    // No cycle goes further than its first check from here on, and once none
    // is inside JACK may cancel the process thread.
    cyclesRun.store (false);
    waitForCycleToLeave();

    if (deviceIsOpen)
        if (auto* c = liveClient())
            jack.deactivate (c);

    deviceIsOpen = false;
    activeInputs = {};
    activeOutputs = {};
    activeInputIndices.clear();
    activeOutputIndices.clear();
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
    if (shutdownReported.load() && ! serverGone)
        handleServerShutdown();
    else if (deviceIsOpen)
        updateActivePorts();
}

void JackAudioDevice::timerCallback()
{
    dispatchNotifications();
}

//==============================================================================
// JACK's threads: no object with a destructor, nothing that waits, so that a
// cancel landing here unwinds cleanly.
int JackAudioDevice::processEntry (jack_nframes_t frames, void* arg)
{
    auto* device = static_cast<JackAudioDevice*> (arg);
    device->cycleInside.store (true);

    if (device->cyclesRun.load())
        device->runCycle ((int) frames);

    device->cycleInside.store (false);
    return 0;
}

void JackAudioDevice::runCycle (int frames)
{
    auto* target = callback.load();
    const auto n = (jack_nframes_t) frames;

    if (target == nullptr)
    {
        for (auto* port : outputPorts)
            if (port != nullptr)
                if (auto* out = jack.port_get_buffer (port, n))
                    std::memset (out, 0, sizeof (float) * (size_t) frames);

        return;
    }

    int numInputs = 0, numOutputs = 0;

    for (const auto index : activeInputIndices)
        if (auto* in = jack.port_get_buffer (inputPorts[(size_t) index], n))
            inputBuffers[(size_t) numInputs++] = static_cast<const float*> (in);

    for (const auto index : activeOutputIndices)
        if (auto* out = jack.port_get_buffer (outputPorts[(size_t) index], n))
            outputBuffers[(size_t) numOutputs++] = static_cast<float*> (out);

    if (numInputs + numOutputs > 0)
        target->audioDeviceIOCallbackWithContext (inputBuffers.data(), numInputs, outputBuffers.data(), numOutputs,
                                                  frames, juce::AudioIODeviceCallbackContext {});
}

int JackAudioDevice::xrunEntry (void* arg)
{
    static_cast<JackAudioDevice*> (arg)->xruns.fetch_add (1, std::memory_order_relaxed);
    return 0;
}

void JackAudioDevice::shutdownEntry (jack_status_t, const char*, void* arg)
{
    static_cast<JackAudioDevice*> (arg)->shutdownReported.store (true);
}

} // namespace norvek
