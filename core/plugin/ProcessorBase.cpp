/*
 * Supplies the common part of an audio processor: its buses, block timing and a latency-aligned
 * bypass. prepareToPlay() sizes the delay lines and sets the stall threshold, so that neither
 * block callback has to allocate for them. Normal blocks are time-stamped and handed to
 * processAudio(), while bypassed blocks run through one delay line per channel at the reported
 * latency.
 */
#include "ProcessorBase.h"

#include <algorithm>
#include <cmath>

namespace norvek
{

// The base class is initialised first, so busesFrom() reads busLayouts before it is moved into
// layouts.
ProcessorBase::ProcessorBase (juce::String processorName, BusLayouts busLayouts)
    : juce::AudioProcessor (busesFrom (busLayouts)), name (std::move (processorName)), layouts (std::move (busLayouts))
{
}

juce::AudioProcessor::BusesProperties ProcessorBase::busesFrom (const BusLayouts& busLayouts)
{
    jassert (! busLayouts.pairs.empty());

    BusesProperties buses;

    // The order of the withInput and withOutput calls sets the bus indices that
    // BusLayouts::supports() relies on: main input before side-chain, main output before aux. The
    // first pair gives the default layout.
    if (! busLayouts.pairs.empty())
    {
        const auto& first = busLayouts.pairs.front();
        buses = buses.withOutput (busLayouts.outputName, first.output, true);

        if (! first.input.isDisabled())
            buses = buses.withInput ("In", first.input, true);
    }

    if (! busLayouts.sidechain.isDisabled())
        buses = buses.withInput ("Sidechain", busLayouts.sidechain, true);

    for (const auto& aux : busLayouts.aux)
        buses = buses.withOutput (aux.name, aux.layout, aux.enabledByDefault);

    return buses;
}

const juce::String ProcessorBase::getName() const { return name; }

void ProcessorBase::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // One second of delay per output channel. A nonsensical rate (0, negative,
    // NaN, infinite) gives the shortest line rather than an undefined size.
    const auto bypassSamples = std::isfinite (sampleRate)
                                   ? (int) std::clamp (std::ceil (sampleRate), 1.0, (double) kMaxBypassSamples)
                                   : 1;
    // Allocates, so it belongs here and not in a block callback. A latency longer than the line is
    // limited by CompensatingDelay::process().
    sizeBypass (std::max (1, getTotalNumOutputChannels()), bypassSamples);

    lastBlockMs.store (kNoBlockMs);

    // A nonsensical rate (0, negative, NaN) is taken as 1 Hz: a long threshold
    // rather than a false stall.
    const auto rate = std::isfinite (sampleRate) ? std::max (sampleRate, 1.0) : 1.0;
    const auto blockMs = (double) std::max (1, maximumExpectedSamplesPerBlock) * 1000.0 / rate;
    // Three block lengths, but never below the minimum: 480 samples at 48000 Hz last 10 ms, giving
    // 30 ms unless kMinStallThresholdMs is larger.
    stallThresholdMs.store (std::max (3.0 * blockMs, kMinStallThresholdMs));

    bypassSized = true;
}

void ProcessorBase::sizeBypass (int channels, int samples)
{
    // Every channel gets a copy of one silent line, dropping audio from an earlier run. Clearing
    // bypassPrimed makes the first bypassed block take its latency without a fade.
    bypassDelays.assign ((size_t) std::max (0, channels), CompensatingDelay (samples));
    bypassPrimed = false;
}

void ProcessorBase::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    // Stamped on entry, before processAudio(), so the time marks when the block began.
    lastBlockMs.exchange (juce::Time::getMillisecondCounterHiRes());
    processAudio (buffer, midi);
}

void ProcessorBase::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Before the first prepareToPlay there are no delay lines, and making them
    // here would allocate on the audio thread: pass the block through as is.
    if (! bypassSized)
        return;

    // Channels beyond the prepared lines pass through undelayed. The latency is read once so that
    // all channels of a block use the same value.
    const auto channels = std::min (buffer.getNumChannels(), (int) bypassDelays.size());
    const auto latency = getLatencySamples();

    for (int i = 0; i < channels; ++i)
        bypassDelays[(size_t) i].process (buffer.getWritePointer (i), buffer.getNumSamples(), latency, bypassPrimed);

    // Set only after the loop, so that every channel of the first block sees the unprimed state.
    bypassPrimed = true;
}

double ProcessorBase::getTailLengthSeconds() const { return 0.0; }
bool ProcessorBase::acceptsMidi() const { return false; }
bool ProcessorBase::producesMidi() const { return false; }
bool ProcessorBase::isMidiEffect() const { return false; }
void ProcessorBase::setNonRealtime (bool isNonRealtime) noexcept { juce::AudioProcessor::setNonRealtime (isNonRealtime); }
bool ProcessorBase::hasEditor() const { return true; }
int ProcessorBase::getNumPrograms() { return 1; }
int ProcessorBase::getCurrentProgram() { return 0; }
void ProcessorBase::setCurrentProgram (int) {}
const juce::String ProcessorBase::getProgramName (int) { return {}; }
void ProcessorBase::changeProgramName (int, const juce::String&) {}

bool ProcessorBase::isBusesLayoutSupported (const BusesLayout& layout) const { return layouts.supports (layout); }

bool ProcessorBase::finishBackgroundLoad (double) { return true; }

} // namespace norvek
