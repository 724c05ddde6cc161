#pragma once

#include "ControlAttachments.h"
#include "ScaledSheet.h"
#include "Slider.h"

#include <memory>

namespace norvek::tuner
{

// How quickly the display follows the note ("response", 0 relaxed to 1 fast):
// a knob dragged along the groove of the face art, which also holds the end
// words, so the control draws only the knob. A press far from the knob makes
// it jump there. The editor owns it. Design size 1408 x 142. Message thread only.
class ResponseControl : public juce::Component
{
public:
    // The knob on its track: the kit slider with the art's track ends.
    class Track : public norvek::Slider
    {
    public:
        Track();

        void paint (juce::Graphics& g) override;
        std::pair<float, float> handleEnds() override;

        ScaledSheet knob;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Track)
    };

    // Attaches the track to "response" in state through attachments (which
    // must outlive this control) and gives it the tooltip, also as its
    // accessibility description.
    ResponseControl (juce::AudioProcessorValueTreeState& state, ControlAttachments& attachments,
                     const juce::String& tooltip);

    void paint (juce::Graphics& g) override;
    void resized() override;

    std::unique_ptr<Track> track;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResponseControl)
};

} // namespace norvek::tuner
