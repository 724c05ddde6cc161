// Prints the tuner's session fields held in a standalone settings file: the
// processor state under "filterState", decoded, and the properties of its
// GLOBAL tree, one "name=value" a line (booleans as 0 and 1).
//
// Usage: vx_session_fields <settings file>
// Exit code 0 when printed; 1 when the file holds no such state.

#include <juce_data_structures/juce_data_structures.h>

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <settings file>\n", argv[0]);
        return 2;
    }

    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto xml = juce::XmlDocument::parse (file);

    juce::String encoded;
    if (xml != nullptr)
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "filterState")
                encoded = value->getStringAttribute ("val");

    juce::MemoryBlock bytes;
    if (encoded.isEmpty() || ! bytes.fromBase64Encoding (encoded))
    {
        std::fprintf (stderr, "no processor state in %s\n", file.getFullPathName().toRawUTF8());
        return 1;
    }

    const auto global = juce::ValueTree::readFromData (bytes.getData(), bytes.getSize()).getChildWithName ("GLOBAL");
    if (! global.isValid())
    {
        std::fprintf (stderr, "the processor state in %s holds no session\n", file.getFullPathName().toRawUTF8());
        return 1;
    }

    for (int i = 0; i < global.getNumProperties(); ++i)
    {
        const auto name = global.getPropertyName (i);
        const auto& value = global[name];
        const auto text = value.isBool() ? juce::String ((bool) value ? 1 : 0) : value.toString();
        std::printf ("%s=%s\n", name.toString().toRawUTF8(), text.toRawUTF8());
    }

    return 0;
}
