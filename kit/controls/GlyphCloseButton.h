#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace norvek
{

// The diagonal cross that closes cards and panels, with a faint disc while
// hovered or pressed. Message thread only.
class GlyphCloseButton : public juce::Button
{
public:
    explicit GlyphCloseButton (const juce::String& name);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    juce::Colour glyphColour { juce::Colours::white };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlyphCloseButton)
};

} // namespace norvek
