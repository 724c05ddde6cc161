#pragma once

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <memory>

// The standalone application's audio device at start-up. JUCE's holder opens
// the saved device from its constructor with the processor's own channel
// count, and the tuner runs it with one input channel: that took a second
// opening of the device, and each opening on JACK costs server round trips
// (and a close). Here the holder is made with no device open, the product's
// device types are put in, and the saved device is opened once, already with
// one input channel. Message thread only.
namespace norvek::audioStart
{

// The holder with its processor (its state loaded from settings, which may
// be null and stay the caller's), its channel configuration set (one input
// channel for a processor with two or more) and no audio device open.
std::unique_ptr<juce::StandalonePluginHolder> makeHolder (juce::PropertySet* settings);

// Puts the product's JACK driver into the device manager under the name
// "JACK", in place of one of that name if there is one; it is scanned when
// the device opens. jackClientName: the name of the application's JACK
// client.
void addDeviceTypes (juce::AudioDeviceManager& deviceManager, const juce::String& jackClientName);

// Scans the drivers that were put in after the device manager's own scan,
// then opens the device the holder's settings name (else the default one)
// once, with the holder's channel configuration. Returns the error, if any.
juce::String openSavedDevice (juce::StandalonePluginHolder& holder);

// Before a holder whose device was never opened goes: its settings are let
// go, so that it does not write over the saved audio setup with none.
void keepSavedSetup (juce::StandalonePluginHolder& holder);

} // namespace norvek::audioStart
