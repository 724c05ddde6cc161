// Lists the VST3 plug-ins that JUCE's VST3 hosting finds in a folder, the way
// a host scans its VST3 folders: one line a plug-in, "name|maker|file".
//
// Usage: vx_scan_vst3 <folder>

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vx_scan_vst3 <folder>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat format;
    const auto files = format.searchPathsForPlugins (juce::FileSearchPath (juce::String::fromUTF8 (argv[1])), true, false);

    for (const auto& file : files)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, file);

        for (const auto* description : found)
            std::cout << description->name << '|' << description->manufacturerName << '|'
                      << description->fileOrIdentifier << '\n';
    }

    return 0;
}
