#pragma once

#include "BuildInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace norvek::abouttest
{

// The least a processor can be: enough for the About panel to offer its
// report. Message thread.
class TestProcessor final : public juce::AudioProcessor
{
public:
    using juce::AudioProcessor::processBlock;

    const juce::String getName() const override { return "Test"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

// A build record with every field set; change what a test needs.
inline BuildInfo buildInfoFor (const char* buildType, const char* hash, bool dirty)
{
    BuildInfo b;
    b.productName = "VX-750 Tuner";
    b.version = "1.0.0";
    b.buildType = buildType;
    b.gitHash = hash;
    b.gitDirty = dirty;
    b.timestamp = "2026-11-08 07:35:00";
    b.website = "https://www.norvek.com";
    b.buildNumber = "373";
    return b;
}

} // namespace norvek::abouttest
