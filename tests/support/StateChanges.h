#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace norvek::test
{

// Counts a processor's reports of a state change that its host should save
// (ChangeDetails::nonParameterStateChanged). Any thread.
struct StateChanges : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++count;
    }

    std::atomic<int> count { 0 };
};

} // namespace norvek::test
