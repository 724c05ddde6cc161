/*
 * Loads the built plug-in through JUCE's hosting and takes apart the state a host saves for it.
 * Reading goes from the host's envelope to the Base64 text, then to bytes and a session tree.
 * Writing runs the other way, withSession calling withPluginState and that withStateText, which
 * swaps only the text and keeps the rest of the envelope. Both directions find the text by the
 * same rules, and a state that lacks it gives an empty result, not an error message.
 */
#include "HostedPlugin.h"

namespace norvek::host
{
namespace
{
// Where JUCE's VST3 host keeps the plug-in component's state.
const juce::String kVst3StateTag { "VST3PluginState" };
const juce::String kVst3ComponentTag { "IComponent" };

// The LV2 state property JUCE's LV2 plug-ins keep their state string under.
const juce::String kLv2StateKey = juce::String (VX_LV2_URI) + ":StateString>";

// The base64 text of the LV2 state string inside a Turtle document, as the
// range of its characters; empty when there is none.
juce::Range<int> lv2StateText (const juce::String& turtle)
{
    // The range leaves the quotes out: with the opening quote at 141 and the closing one at 150 it
    // runs from 142 to 150, 8 characters. Base64 holds no quote, so the next one ends the text. A
    // missing key and an empty literal both give an empty range.
    const int key = turtle.indexOf (kLv2StateKey);
    if (key < 0)
        return {};

    const int open = turtle.indexOfChar (key + kLv2StateKey.length(), '"');
    const int close = open < 0 ? -1 : turtle.indexOfChar (open + 1, '"');
    return close < 0 ? juce::Range<int>() : juce::Range<int> (open + 1, close);
}

juce::MemoryBlock fromBase64 (const juce::String& text)
{
    juce::MemoryBlock bytes;
    // This is JUCE's own Base64 form, the one toBase64Encoding writes in withPluginState. Text
    // that does not decode gives an empty block, so callers see damaged and absent state alike.
    return bytes.fromBase64Encoding (text) ? bytes : juce::MemoryBlock();
}

juce::String textOf (const juce::MemoryBlock& block) { return block.toString(); }

} // namespace

const char* formatName (Format format) { return format == Format::vst3 ? "VST3" : "LV2"; }

PluginLoader::PluginLoader() { manager.addDefaultFormats(); }

juce::PluginDescription PluginLoader::describe (Format format, juce::String& error)
{
    for (auto* candidate : manager.getFormats())
    {
        if (candidate->getName() != formatName (format))
            continue;

        juce::OwnedArray<juce::PluginDescription> found;
        candidate->findAllTypesForFile (found, format == Format::vst3 ? VX_VST3_BUNDLE : VX_LV2_URI);

        // Exactly one type must be found; none or two is an error with the count in its message.
        // The description is copied out, as found deletes its objects on return.
        if (found.size() == 1)
            return *found.getFirst();

        error = juce::String (formatName (format)) + " found " + juce::String (found.size()) + " plug-ins";
        return {};
    }

    error = juce::String ("no ") + formatName (format) + " hosting in this build";
    return {};
}

std::unique_ptr<juce::AudioPluginInstance> PluginLoader::load (Format format, double sampleRate, int blockSize,
                                                               juce::String& error)
{
    const auto description = describe (format, error);
    // An empty name is how describe reports failure, and error already holds the reason.
    if (description.name.isEmpty())
        return nullptr;

    return manager.createPluginInstance (description, sampleRate, blockSize, error);
}

juce::MemoryBlock pluginStateIn (Format format, const juce::MemoryBlock& hostState)
{
    if (format == Format::vst3)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        const auto* component = xml != nullptr && xml->hasTagName (kVst3StateTag)
                                  ? xml->getChildByName (kVst3ComponentTag)
                                  : nullptr;
        return component != nullptr ? fromBase64 (component->getAllSubText()) : juce::MemoryBlock();
    }

    const auto turtle = textOf (hostState);
    const auto text = lv2StateText (turtle);
    return text.isEmpty() ? juce::MemoryBlock() : fromBase64 (turtle.substring (text.getStart(), text.getEnd()));
}

juce::ValueTree sessionIn (Format format, const juce::MemoryBlock& hostState)
{
    // Anything after the tree (JUCE's VST3 wrapper appends its own data) is
    // not part of the session.
    const auto bytes = pluginStateIn (format, hostState);
    return juce::ValueTree::readFromData (bytes.getData(), bytes.getSize());
}

juce::MemoryBlock withSession (Format format, const juce::MemoryBlock& hostState, const juce::ValueTree& session)
{
    // Only the tree is written, so whatever followed it in the old state is dropped.
    juce::MemoryOutputStream out;
    session.writeToStream (out);
    return withPluginState (format, hostState, out.getMemoryBlock());
}

juce::MemoryBlock withPluginState (Format format, const juce::MemoryBlock& hostState, const juce::MemoryBlock& state)
{
    return withStateText (format, hostState, state.toBase64Encoding());
}

juce::MemoryBlock withStateText (Format format, const juce::MemoryBlock& hostState, const juce::String& text)
{
    juce::MemoryBlock result;

    if (format == Format::vst3)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        auto* component = xml != nullptr && xml->hasTagName (kVst3StateTag) ? xml->getChildByName (kVst3ComponentTag)
                                                                             : nullptr;
        if (component == nullptr)
            return result;

        // Without this the new text would be added beside the old, and pluginStateIn would read
        // the two joined.
        component->deleteAllTextElements();
        component->addTextElement (text);
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    const auto turtle = textOf (hostState);
    const auto range = lv2StateText (turtle);
    if (range.isEmpty())
        return result;

    const auto replaced = turtle.replaceSection (range.getStart(), range.getLength(), text);
    // The length is in UTF-8 bytes, not characters, and leaves out the terminating null.
    result.append (replaced.toRawUTF8(), replaced.getNumBytesAsUTF8());
    return result;
}

juce::String hostedId (Format format, const juce::String& id)
{
    // The mask clears the sign bit: a hash of -2, which is 0xfffffffe, becomes 0x7ffffffe and is
    // shown as 2147483646.
    if (format == Format::vst3)
        return juce::String ((juce::uint32) id.hashCode() & 0x7fffffffu);

    return "des:" + juce::String (VX_LV2_URI) + ":" + id;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, Format format,
                                              const juce::String& id)
{
    const auto wanted = hostedId (format, id);
    // The id is read through the hosted parameter type, so a parameter of another kind is skipped.
    // The pointer returned belongs to the plug-in and must not be used after it is gone.
    for (auto* parameter : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID() == wanted)
                return parameter;

    return nullptr;
}

} // namespace norvek::host
