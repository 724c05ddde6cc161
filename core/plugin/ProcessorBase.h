#pragma once

#include "BusLayouts.h"
#include "CompensatingDelay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace norvek
{

// The product-independent audio processor: buses from a BusLayouts, fixed
// answers for programs, MIDI and tail, and every block wrapped with denormals
// off and its start time published for the editor's stall detection, and a
// bypass that keeps the reported latency.
class ProcessorBase : public juce::AudioProcessor
{
public:
    // lastBlockMs before the first block after construction or prepareToPlay.
    static constexpr double kNoBlockMs = -1.0e18;

    // The lower bound of stallThresholdMs.
    static constexpr double kMinStallThresholdMs = 150.0;

    // The longest bypass delay line, in samples, whatever the sample rate:
    // one second at 768 kHz fits, and an absurd rate from a host cannot ask
    // for gigabytes.
    static constexpr int kMaxBypassSamples = 1 << 20;

    ProcessorBase (juce::String processorName, BusLayouts busLayouts);

    static BusesProperties busesFrom (const BusLayouts& busLayouts);

    const juce::String getName() const override;

    // A product's override calls this first.
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;

    // Audio thread.
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    // Audio thread. Passes the input through delayed by the reported latency,
    // so a bypassed processor stays time-aligned with its active self. A block
    // before the first prepareToPlay passes through undelayed, and channels
    // beyond the prepared ones pass untouched: nothing here allocates.
    using juce::AudioProcessor::processBlockBypassed;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    void setNonRealtime (bool isNonRealtime) noexcept override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    // Nothing in this system calls it.
    virtual bool finishBackgroundLoad (double timeoutMs);

    // The product's audio path, called by processBlock on the audio thread.
    virtual void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;

    // juce::Time::getMillisecondCounterHiRes() at the start of the latest
    // block; kNoBlockMs when none since construction or prepareToPlay.
    std::atomic<double> lastBlockMs { kNoBlockMs };

    // A gap between blocks longer than this counts as a stall: three block
    // lengths, at least kMinStallThresholdMs. Written by prepareToPlay on a
    // host thread and read by the editor on the message thread.
    std::atomic<double> stallThresholdMs { kMinStallThresholdMs };

protected:
    // Replaces the bypass delays by `channels` fresh ones that can each delay
    // by up to `samples`; the next bypassed block jumps straight to the
    // reported latency. Message thread, while no block is processed.
    void sizeBypass (int channels, int samples);

private:
    const juce::String name;
    const BusLayouts layouts;

    std::vector<CompensatingDelay> bypassDelays;
    bool bypassSized = false;  // set by prepareToPlay
    bool bypassPrimed = false; // a bypassed block has run since sizing

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorBase)
};

} // namespace norvek
