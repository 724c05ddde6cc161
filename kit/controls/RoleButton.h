#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace norvek
{

// A text button coloured by its role: a positive or negative action on a
// solid fill, a secondary action on a faint fill, or a plain text link.
// Message thread only.
class RoleButton : public juce::Button
{
public:
    enum Role
    {
        positive = 0,
        negative = 1,
        secondary = 2,
        plain = 3
    };

    RoleButton();

    // Takes the label colour, the action colours and the fonts from `from`
    // (normally the card it sits on) and its look-and-feel; repaints.
    void applyTheme (const juce::Component& from);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    int role = plain;
    juce::Colour activateColour;
    juce::Colour deactivateColour;
    juce::Colour labelColour;
    juce::Colour textColour { juce::Colours::white };
    juce::Font font { 14.0f };
    juce::Font strongFont;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoleButton)
};

} // namespace norvek
