#pragma once

#include "Processor.h"
#include "TunerParameters.h"

#include <cmath>

namespace norvek::test
{

// A processor on the tuner's parameters that records what its audio path sees.
class TestProcessor : public Processor
{
public:
    explicit TestProcessor (BusLayouts busLayouts = BusLayouts::monoOrStereo())
        : Processor ("Test Processor", std::move (busLayouts), tuner::makeParameterLayout(), "PARAMS", nullptr)
    {
    }

    void releaseResources() override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        ++blocks;
        lastBuffer = &buffer;
        lastBlockSeen = lastBlockMs.load();
        flushesDenormals = producesZeroFromDenormal();
    }

    // Whether a product that should be subnormal comes out as zero.
    static bool producesZeroFromDenormal()
    {
        volatile float tiny = 1.0e-38f;
        volatile float product = tiny * 1.0e-3f;
        return std::fpclassify (product) == FP_ZERO;
    }

    int blocks = 0;
    juce::AudioBuffer<float>* lastBuffer = nullptr;
    double lastBlockSeen = 0.0;
    bool flushesDenormals = false;
};

} // namespace norvek::test
