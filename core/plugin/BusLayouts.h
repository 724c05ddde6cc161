#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>
#include <vector>

namespace norvek
{

// The bus layouts a processor supports, declared once and turned into JUCE
// buses and layout answers by ProcessorBase.
struct BusLayouts
{
    struct Pair
    {
        juce::AudioChannelSet input;
        juce::AudioChannelSet output;
    };

    struct Aux
    {
        juce::String name;
        juce::AudioChannelSet layout;
        bool enabledByDefault = false;
    };

    BusLayouts() = default;

    // No side-chain, output "Out", no aux outputs.
    BusLayouts (std::initializer_list<Pair> supportedPairs);

    // Stereo to stereo, mono to mono, mono to stereo; no side-chain.
    static BusLayouts monoOrStereo();

    // Whether a requested layout is one of these.
    bool supports (const juce::AudioProcessor::BusesLayout& requested) const;

    // Supported main-bus layouts, most preferred (the default) first.
    std::vector<Pair> pairs;

    // The side-chain input's layout; disabled means no side-chain.
    juce::AudioChannelSet sidechain = juce::AudioChannelSet::disabled();

    juce::String outputName { "Out" };

    // Further output buses after the main one.
    std::vector<Aux> aux;
};

} // namespace norvek
