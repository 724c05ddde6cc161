#pragma once

#include "JackLibrary.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <vector>

namespace norvek
{

// The standalone application's JACK device: one JACK client with a port per
// channel of the client chosen as input ("in_1"...) and of the one chosen as
// output ("out_1"...), as JUCE's own JACK device has.
//
// Deactivating a client cancels its process thread asynchronously, and a
// cancel landing in C++ code with cleanups ends the process. So the process
// thread never waits, and stop() and close() wait (bounded) for a cycle to
// leave the callback before anything is stopped or deactivated; after that a
// cycle reaches no further than one atomic check. JACK's other callbacks
// only set atomics; a timer on the message thread picks them up, and port
// connections, while the device is open.
//
// Message thread only, apart from the JACK callbacks inside.
class JackAudioDevice final : public juce::AudioIODevice, private juce::Timer
{
public:
    // Opens a JACK client named clientName (JACK renames it when the name is
    // taken) and registers its ports. channelsChanged is
    // called on the message thread when the connected channels change or the
    // server shuts down.
    JackAudioDevice (const juce::String& clientName, const juce::String& inputClient,
                     const juce::String& outputClient, std::function<void()> channelsChanged);
    ~JackAudioDevice() override;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override;
    juce::Array<int> getAvailableBufferSizes() override;
    int getDefaultBufferSize() override;

    // Activates the client (the server's rate and buffer size apply) and
    // connects the chosen channels; opening an open device closes it first.
    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                       double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override;
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override;
    juce::String getLastError() override;
    int getCurrentBufferSizeSamples() override;
    double getCurrentSampleRate() override;
    int getCurrentBitDepth() override;
    // The channels whose ports are connected now.
    juce::BigInteger getActiveOutputChannels() const override;
    juce::BigInteger getActiveInputChannels() const override;
    int getOutputLatencyInSamples() override;
    int getInputLatencyInSamples() override;
    // Any thread.
    int getXRunCount() const noexcept override;

    // Applies what JACK reported since the last call: a server that shut
    // down, and the connected channels. The device's timer calls it while
    // the device is open.
    void dispatchNotifications();

    // The name JACK gave the device's client; empty without one.
    const juce::String& getClientName() const noexcept { return clientName; }

    // The JACK clients whose ports this device's channels are.
    const juce::String inputClient, outputClient;

    // How long stop() and close() wait at most for a cycle to leave the
    // callback; it only matters should a callback not return.
    static constexpr int cycleLeaveTimeoutMs = 2000;

private:
    static int processEntry (jack_nframes_t frames, void* device);
    static int xrunEntry (void* device);
    static void shutdownEntry (jack_status_t code, const char* reason, void* device);

    void runCycle (int frames);
    void publishCallback (juce::AudioIODeviceCallback* callback);
    void waitForCycleToLeave();
    void updateActivePorts();
    void deactivate();
    void handleServerShutdown();
    void timerCallback() override;
    juce::StringArray portNamesOf (const juce::String& client, bool sources) const;
    int latencyOf (const std::vector<jack_port_t*>& ports, jack_latency_callback_mode_t mode) const;
    jack_client_t* liveClient() const noexcept;

    const JackLibrary& jack;
    jack_client_t* client = nullptr;
    juce::String clientName;
    std::vector<jack_port_t*> inputPorts, outputPorts;
    std::function<void()> notifyChannelsChanged;

    // Message thread state.
    bool deviceIsOpen = false;
    bool serverGone = false;
    juce::AudioIODeviceCallback* currentCallback = nullptr;
    juce::String lastError;
    juce::BigInteger activeInputs, activeOutputs;

    // Read by the process thread only while a callback is published; written
    // only while none is and no cycle is inside.
    std::vector<int> activeInputIndices, activeOutputIndices;
    std::vector<const float*> inputBuffers;
    std::vector<float*> outputBuffers;

    // Shared with JACK's threads.
    std::atomic<bool> cyclesRun { false };
    std::atomic<bool> cycleInside { false };
    std::atomic<juce::AudioIODeviceCallback*> callback { nullptr };
    std::atomic<int> xruns { 0 };
    std::atomic<bool> shutdownReported { false };

    JUCE_DECLARE_WEAK_REFERENCEABLE (JackAudioDevice)
    JUCE_DECLARE_NON_COPYABLE (JackAudioDevice)
};

} // namespace norvek
