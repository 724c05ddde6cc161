#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace norvek::test
{

// Channel sets by name, for case tables: a table lives as long as the test
// program, so it holds no JUCE objects (JUCE's leak detector would report
// them at exit).
enum class Ch
{
    mono,
    stereo,
    disabled,
    surround
};

inline juce::AudioChannelSet channelSet (Ch c)
{
    using Set = juce::AudioChannelSet;
    switch (c)
    {
        case Ch::mono: return Set::mono();
        case Ch::stereo: return Set::stereo();
        case Ch::surround: return Set::create5point1();
        case Ch::disabled: break;
    }
    return Set::disabled();
}

} // namespace norvek::test
