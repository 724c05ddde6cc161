/*
 * Builds the standalone holder in stages so that the device opens late and once. makeHolder()
 * fixes the channel counts, addDeviceTypes() swaps the JACK driver, and openSavedDevice() then
 * reads those counts and the holder's settings to open a device. The driver must be swapped before
 * that opening for a saved JACK setup to reach it.
 */
#include "AudioStart.h"

#include "JackDeviceType.h"

namespace norvek::audioStart
{

std::unique_ptr<juce::StandalonePluginHolder> makeHolder (juce::PropertySet* settings)
{
    // With no settings and no channels the holder's constructor opens no
    // device.
    juce::Array<juce::StandalonePluginHolder::PluginInOuts> nothing;
    nothing.add ({ 0, 0 });
    auto holder = std::make_unique<juce::StandalonePluginHolder> (nullptr, false, juce::String(), nullptr, nothing,
                                                                  false);

    if (auto* processor = holder->processor.get())
    {
        const auto ins = juce::jmax (0, processor->getMainBusNumInputChannels());
        const auto outs = juce::jmax (0, processor->getMainBusNumOutputChannels());

        // The tuner listens to one channel, however many its bus has.
        holder->channelConfiguration.clearQuick();
        // A bus of 2 in and 2 out becomes 1 in and 2 out; with no inputs it stays at 0.
        holder->channelConfiguration.add ({ (short) juce::jmin (ins, 1), (short) outs });
        // As the holder works it out when it makes the processor.
        holder->processorHasPotentialFeedbackLoop = ins > 0 && outs > 0;
    }

    // Attached only now, so the constructor above saw none, and before the reload below, which
    // reads the processor's state from it.
    holder->settings.setNonOwned (settings);

    if (settings != nullptr && holder->processor != nullptr)
        holder->reloadPluginState();

    return holder;
}

void addDeviceTypes (juce::AudioDeviceManager& deviceManager, const juce::String& jackClientName)
{
    for (auto* type : deviceManager.getAvailableDeviceTypes())
    {
        if (type->getTypeName() == JackDeviceType::typeName)
        {
            deviceManager.removeAudioDeviceType (type);
            // The removal changes the array this loop walks, so the loop has to end here.
            break;
        }
    }

    deviceManager.addAudioDeviceType (std::make_unique<JackDeviceType> (jackClientName));
}

juce::String openSavedDevice (juce::StandalonePluginHolder& holder)
{
    auto& deviceManager = holder.deviceManager;

    // Initialising looks the saved names up in each driver's lists, so these must be filled first;
    // a driver already scanned is spared the round trips.
    for (auto* type : deviceManager.getAvailableDeviceTypes())
        if (auto* jack = dynamic_cast<JackDeviceType*> (type); jack != nullptr && ! jack->hasScanned())
            jack->scanForDevices();

    std::unique_ptr<juce::XmlElement> saved;

    if (holder.settings != nullptr)
        saved = holder.settings->getXmlValue ("audioSetup");

    return deviceManager.initialise (holder.getNumInputChannels(), holder.getNumOutputChannels(), saved.get(), true,
                                     juce::String(), holder.options.get());
}

void keepSavedSetup (juce::StandalonePluginHolder& holder)
{
    // Drops only the pointer: makeHolder() attached the set as not owned, so it isn't deleted.
    holder.settings.setNonOwned (nullptr);
}

} // namespace norvek::audioStart
