/*
 * Reads what the audio device manager offers and raises a buffer size that is too small. The audio
 * settings card applies its BufferSizePin when it is built and on each change from the manager,
 * then compares offeredSummary() with the text it kept to choose between rebuilding and
 * refreshing. The count of open cards is one value shared by the whole process.
 */
#include "AudioDeviceChanges.h"

namespace norvek
{

juce::Value& audioSettingsOpen()
{
    static juce::Value count { juce::var (0) };
    return count;
}

bool pinMinimumBufferSize (juce::AudioDeviceManager& deviceManager, int minimum)
{
    if (minimum <= 0)
        return false;

    auto* device = deviceManager.getCurrentAudioDevice();

    if (device == nullptr || device->getCurrentBufferSizeSamples() >= minimum)
        return false;

    // Takes the first match in the device's own order: with 64, 128, 256 and 512 offered and a
    // minimum of 200, that is 256.
    for (const auto size : device->getAvailableBufferSizes())
    {
        if (size >= minimum)
        {
            auto setup = deviceManager.getAudioDeviceSetup();
            setup.bufferSize = size;
            deviceManager.setAudioDeviceSetup (setup, true);
            // True means the request was made, even if the device refused it.
            return true;
        }
    }

    return false;
}

namespace detail
{

juce::String offeredSummary (juce::AudioDeviceManager& deviceManager)
{
    juce::String summary = deviceManager.getCurrentAudioDeviceType();

    if (auto* type = deviceManager.getCurrentDeviceTypeObject())
        summary << "|" << type->getDeviceNames (false).joinIntoString (",")
                << "|" << type->getDeviceNames (true).joinIntoString (",");

    if (auto* device = deviceManager.getCurrentAudioDevice())
    {
        summary << "|" << device->getName()
                << "|" << device->getInputChannelNames().joinIntoString (",")
                << "|" << device->getOutputChannelNames().joinIntoString (",")
                << "|" << juce::String (device->getCurrentSampleRate());

        // A driver can change its rates or sizes while its name stays the same, so they count as
        // part of the offer.
        for (const auto rate : device->getAvailableSampleRates())
            summary << "," << juce::String (rate);

        for (const auto size : device->getAvailableBufferSizes())
            summary << "," << juce::String (size);
    }

    for (const auto& midi : juce::MidiInput::getAvailableDevices())
        summary << "|" << midi.identifier;

    for (const auto& midi : juce::MidiOutput::getAvailableDevices())
        summary << "|" << midi.identifier;

    return summary;
}

bool BufferSizePin::apply (juce::AudioDeviceManager& deviceManager, int minimum)
{
    auto* device = deviceManager.getCurrentAudioDevice();

    if (device == nullptr || minimum <= 0)
        return false;

    // Taken before the request, which may reopen the device. A device stuck at 64 gives the same
    // text on the next change, and the comparison below ends the cycle.
    const auto state = device->getTypeName() + "|" + device->getName() + "|"
                     + juce::String (device->getCurrentSampleRate()) + "|"
                     + juce::String (device->getCurrentBufferSizeSamples()) + "|" + juce::String (minimum);

    if (state == lastTried)
        return false;

    const auto asked = pinMinimumBufferSize (deviceManager, minimum);

    if (asked)
        lastTried = state;

    return asked;
}

} // namespace detail
} // namespace norvek
