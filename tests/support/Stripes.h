#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace norvek::test
{

// Something to dim and to see restored: twelve stripes of colour, `pitch`
// pixels apart and half as wide, on a dark ground. Message thread only.
class Stripes : public juce::Component
{
public:
    explicit Stripes (int pitchIn = 80) : pitch (pitchIn) {}

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff303438));
        for (int i = 0; i < 12; ++i)
        {
            g.setColour (juce::Colour::fromHSV ((float) i / 12.0f, 0.6f, 0.8f, 1.0f));
            g.fillRect (i * pitch, 0, pitch / 2, getHeight());
        }
    }

private:
    const int pitch;
};

} // namespace norvek::test
