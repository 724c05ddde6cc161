#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <ostream>

namespace norvek::host
{

// The plug-in formats the test host loads the built bundles in.
enum class Format
{
    vst3,
    lv2
};

const char* formatName (Format format);
inline void PrintTo (Format format, std::ostream* os) { *os << formatName (format); }

// Loads the product the way a DAW does: through JUCE's format manager, the
// VST3 by its bundle path, the LV2 by its URI from ~/.lv2.
class PluginLoader
{
public:
    PluginLoader();

    // The product's description as the format reports it; an empty
    // description (no name) and a message when the format finds nothing.
    juce::PluginDescription describe (Format format, juce::String& error);

    // A new instance, or null with the format's message.
    std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate, int blockSize,
                                                     juce::String& error);

private:
    juce::AudioPluginFormatManager manager;
};

// A host keeps a plug-in's state in the format's own envelope: VST3 state
// goes into JUCE's "VST3PluginState" XML, LV2 state into a Turtle document
// holding the plug-in's base64 string. These reach the product's session
// inside it, so that a test can read and set fields no host parameter shows.
juce::ValueTree sessionIn (Format format, const juce::MemoryBlock& hostState);

// The plug-in's own state inside hostState, as the format hands it to the
// plug-in (for a VST3, with what JUCE's wrapper appends); empty when there is none.
juce::MemoryBlock pluginStateIn (Format format, const juce::MemoryBlock& hostState);

// hostState with its session replaced by session; empty when hostState has
// no session where the format keeps it.
juce::MemoryBlock withSession (Format format, const juce::MemoryBlock& hostState, const juce::ValueTree& session);

// hostState with the plug-in's own state replaced by these bytes; empty as
// above. The bytes reach the plug-in as they are: a VST3 component is handed
// them, an LV2 plug-in gets them in JUCE's Base64 text.
juce::MemoryBlock withPluginState (Format format, const juce::MemoryBlock& hostState, const juce::MemoryBlock& state);

// hostState with the Base64 text the format keeps the plug-in's state in
// replaced by text, as a damaged project brings it; empty as above. The
// VST3 host decodes the text itself and hands the component the bytes; an
// LV2 plug-in is handed the text and decodes it.
juce::MemoryBlock withStateText (Format format, const juce::MemoryBlock& hostState, const juce::String& text);

// The id under which the format shows the product's parameter id: the
// VST3 id JUCE derives from it, or the LV2 property's URI.
juce::String hostedId (Format format, const juce::String& id);

// The hosted parameter for the product's parameter id, or null.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, Format format,
                                              const juce::String& id);

} // namespace norvek::host
