/*
 * Describes which channel layouts a processor accepts and checks a host's request against them.
 * supports() first matches the main input and output together against the declared pairs, then
 * tests the side-chain and each further output on its own. A bus missing from the request counts
 * as disabled, so optional buses may be left out.
 */
#include "BusLayouts.h"

#include <algorithm>

namespace norvek
{

namespace
{
    juce::AudioChannelSet busOrDisabled (const juce::Array<juce::AudioChannelSet>& buses, int index)
    {
        return juce::isPositiveAndBelow (index, buses.size()) ? buses.getReference (index)
                                                              : juce::AudioChannelSet::disabled();
    }
} // namespace

BusLayouts::BusLayouts (std::initializer_list<Pair> supportedPairs) : pairs (supportedPairs) {}

BusLayouts BusLayouts::monoOrStereo()
{
    using Set = juce::AudioChannelSet;
    return { { Set::stereo(), Set::stereo() }, { Set::mono(), Set::mono() }, { Set::mono(), Set::stereo() } };
}

bool BusLayouts::supports (const juce::AudioProcessor::BusesLayout& requested) const
{
    // The first pair alone decides whether a main input exists. Without one the side-chain moves
    // up to input bus 0, as no main input bus is created before it.
    const bool hasMainInput = ! pairs.empty() && ! pairs.front().input.isDisabled();

    const auto mainInput = hasMainInput ? busOrDisabled (requested.inputBuses, 0) : juce::AudioChannelSet::disabled();
    const auto mainOutput = busOrDisabled (requested.outputBuses, 0);

    const bool pairFound = std::any_of (pairs.begin(), pairs.end(), [&] (const Pair& p)
                                        { return p.input == mainInput && p.output == mainOutput; });
    if (! pairFound)
        return false;

    if (! sidechain.isDisabled())
    {
        // A declared side-chain may be off, in its declared layout, or stereo whatever was
        // declared.
        const auto requestedSidechain = busOrDisabled (requested.inputBuses, hasMainInput ? 1 : 0);

        if (! requestedSidechain.isDisabled() && requestedSidechain != sidechain
            && requestedSidechain != juce::AudioChannelSet::stereo())
            return false;
    }

    for (size_t i = 0; i < aux.size(); ++i)
    {
        // Output bus 0 is the main one, so aux[0] is compared with bus 1.
        const auto requestedAux = busOrDisabled (requested.outputBuses, (int) i + 1);

        if (! requestedAux.isDisabled() && requestedAux != aux[i].layout)
            return false;
    }

    return true;
}

} // namespace norvek
