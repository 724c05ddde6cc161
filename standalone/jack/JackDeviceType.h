#pragma once

#include "JackAudioDevice.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace norvek
{

// The standalone application's "JACK" driver, in place of JUCE's: the same
// type name (saved audio setups name it), the same device names (the JACK
// clients that have ports, other than this driver's own) and devices that
// stop safely (JackAudioDevice). Message thread only.
class JackDeviceType final : public juce::AudioIODeviceType
{
public:
    static constexpr const char* typeName = "JACK";

    // clientName: the name the application's JACK clients ask for.
    explicit JackDeviceType (juce::String clientName);

    // Asks the server for its clients; without a server or without libjack
    // the lists are empty. Two round trips to the server (a client opened
    // and closed).
    void scanForDevices() override;
    juce::StringArray getDeviceNames (bool wantInputNames) const override;
    int getDefaultDeviceIndex (bool forInput) const override;
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override;
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName,
                                       const juce::String& inputDeviceName) override;

    // Whether scanForDevices has run.
    bool hasScanned() const noexcept { return scanned; }

private:
    const juce::String clientName;
    juce::StringArray inputNames, outputNames;
    // The devices it made that may still be alive, whose clients it leaves
    // out.
    juce::Array<juce::WeakReference<JackAudioDevice>> devices;
    bool scanned = false;

    JUCE_DECLARE_NON_COPYABLE (JackDeviceType)
};

} // namespace norvek
