#pragma once

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <memory>

// The standalone application's audio device at start-up, opened once and
// already with the tuner's one input channel: JUCE's holder would open it in
// its constructor and again for the channel count, and each opening on JACK
// costs server round trips. Message thread only.
namespace norvek::audioStart
{

// The holder with its processor (state loaded from settings, which may be
// null and stay the caller's), one input channel and no audio device open.
std::unique_ptr<juce::StandalonePluginHolder> makeHolder (juce::PropertySet* settings);

// Puts the product's JACK driver in under the name "JACK", in place of any
// of that name; it is scanned when the device opens.
void addDeviceTypes (juce::AudioDeviceManager& deviceManager, const juce::String& jackClientName);

// Scans the drivers put in after the device manager's own scan, then opens
// the saved device (else the default one). Returns the error, if any.
juce::String openSavedDevice (juce::StandalonePluginHolder& holder);

// For a holder whose device never opened: its settings are let go, so that
// it does not write over the saved audio setup with none.
void keepSavedSetup (juce::StandalonePluginHolder& holder);

} // namespace norvek::audioStart
