#include "JackDeviceType.h"

namespace norvek
{

JackDeviceType::JackDeviceType (juce::String name)
    : juce::AudioIODeviceType (typeName), clientName (std::move (name))
{
}

void JackDeviceType::scanForDevices()
{
    scanned = true;
    inputNames.clear();
    outputNames.clear();

    const auto& jack = JackLibrary::get();

    if (! jack.isLoaded())
        return;

    jack_status_t status {};
    auto* client = jack.client_open ((clientName + " scan").toRawUTF8(), JackNoStartServer, &status);

    if (client == nullptr)
        return;

    // Left out by the names JACK gave them: a taken name gets a suffix, so
    // a second instance's client is "name-01" and the first one is "name".
    juce::StringArray own (juce::String (juce::CharPointer_UTF8 (jack.get_client_name (client))));

    for (const auto& device : devices)
        if (device != nullptr)
            own.add (device->getClientName());

    // Inputs are the clients that play into JACK (their ports are sources),
    // outputs those that JACK plays into.
    for (const auto sources : { true, false })
    {
        auto& names = sources ? inputNames : outputNames;

        for (const auto& port : jack.portNames (client, sources ? JackPortIsOutput : JackPortIsInput))
            if (const auto owner = JackLibrary::clientOf (port); ! own.contains (owner))
                names.addIfNotAlreadyThere (owner);
    }

    jack.client_close (client);
}

juce::StringArray JackDeviceType::getDeviceNames (bool wantInputNames) const
{
    return wantInputNames ? inputNames : outputNames;
}

int JackDeviceType::getDefaultDeviceIndex (bool) const
{
    return 0;
}

int JackDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    if (auto* jackDevice = dynamic_cast<JackAudioDevice*> (device))
        return asInput ? inputNames.indexOf (jackDevice->inputClient) : outputNames.indexOf (jackDevice->outputClient);

    return -1;
}

bool JackDeviceType::hasSeparateInputsAndOutputs() const
{
    return true;
}

juce::AudioIODevice* JackDeviceType::createDevice (const juce::String& outputDeviceName,
                                                   const juce::String& inputDeviceName)
{
    if (! inputNames.contains (inputDeviceName) && ! outputNames.contains (outputDeviceName))
        return nullptr;

    devices.removeIf ([] (const auto& device) { return device == nullptr; });
    auto* device = new JackAudioDevice (clientName, inputDeviceName, outputDeviceName,
                                        [this] { callDeviceChangeListeners(); });
    devices.add (device);
    return device;
}

} // namespace norvek
