#pragma once

#include "JackLibrary.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace norvek
{

// The standalone application's JACK device: one JACK client with a port per
// channel of the client chosen as input ("in_1"...) and of the one chosen as
// output ("out_1"...), as JUCE's own JACK device has.
//
// Deactivating a client cancels its process thread asynchronously, and a
// cancel landing in C++ code with cleanups ends the process. So the process
// thread never waits, and nothing is stopped or deactivated until a cycle
// inside the callback has left it (a bounded wait); a cycle still there
// after the bound is left alone, the client staying active and
// getLastError() saying why. JACK's other callbacks only set atomics; a
// timer on the message thread picks them up, and port connections.
//
// Message thread only, apart from the JACK callbacks inside.
class JackAudioDevice final : public juce::AudioIODevice, private juce::Timer
{
public:
    // Only a callback that does not return comes near it.
    static constexpr int defaultCycleLeaveLimitMs = 2000;

    // Opens a JACK client named clientName (JACK renames it when the name is
    // taken) and registers its ports. channelsChanged is called on the
    // message thread when the connected channels change or the server shuts
    // down. cycleLeaveLimitMs bounds each wait for a cycle to leave.
    JackAudioDevice (const juce::String& clientName, const juce::String& inputClient,
                     const juce::String& outputClient, std::function<void()> channelsChanged,
                     int cycleLeaveLimitMs = defaultCycleLeaveLimitMs);
    // With a cycle still inside, the client and what its thread touches are
    // kept for the life of the process instead.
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
    // While a cycle stays inside the callback past the bound, stop() does not
    // tell the callback it stopped (its stop may take a lock that cycle
    // holds), close() leaves the device open and active, and both set the
    // last error; a later close() finishes the job.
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

private:
    struct Shared;

    bool publish (juce::AudioIODeviceCallback* next);
    bool deactivate();
    bool cycleHasLeft();
    void updateActivePorts();
    void handleServerShutdown();
    void timerCallback() override;
    juce::StringArray portNamesOf (const juce::String& client, bool sources) const;
    int latencyOf (bool inputs) const;
    jack_client_t* liveClient() const noexcept;

    const JackLibrary& jack;
    const int cycleLeaveLimitMs;
    jack_client_t* client = nullptr;
    juce::String clientName;
    std::function<void()> notifyChannelsChanged;
    // What JACK's threads touch.
    std::unique_ptr<Shared> shared;

    bool deviceIsOpen = false;
    bool serverGone = false;
    juce::AudioIODeviceCallback* currentCallback = nullptr;
    juce::String lastError;
    juce::BigInteger activeInputs, activeOutputs;

    JUCE_DECLARE_WEAK_REFERENCEABLE (JackAudioDevice)
    JUCE_DECLARE_NON_COPYABLE (JackAudioDevice)
};

} // namespace norvek
