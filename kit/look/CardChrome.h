#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace norvek
{

// The rounded background and border shared by the kit's cards, with its
// edges on whole device pixels. Message thread only (called from paint).
struct CardChrome
{
    static constexpr float kCornerRadius = 14.0f;

    static void paint (juce::Graphics&, const juce::Component& card, juce::Colour fill, juce::Colour border);

    // The card's local bounds with their corners on whole pixels of the
    // top-level component.
    static juce::Rectangle<float> snappedBounds (const juce::Component& card);
};

} // namespace norvek
