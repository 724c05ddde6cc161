/*
 * Decides whether a focus ring shows from how focus arrived: sourced updates one shared mode and
 * stamps it on the component, and isVisible reads that stamp.
 */
#include "FocusRing.h"

namespace norvek
{

bool& FocusRing::keyboardMode()
{
    static bool mode = false;
    return mode;
}

const juce::Identifier& FocusRing::visibleProperty()
{
    static const juce::Identifier id ("norvekFocusVisible");
    return id;
}

void FocusRing::sourced (juce::Component& component, juce::Component::FocusChangeType cause)
{
    auto& mode = keyboardMode();
    // Tab turns the mode on and a click turns it off. Focus moved by code keeps the current mode,
    // so it shows the ring after a Tab.
    mode = (mode || cause == juce::Component::focusChangedByTabKey) && cause != juce::Component::focusChangedByMouseClick;
    component.getProperties().set (visibleProperty(), mode);
    component.repaint();
}

bool FocusRing::isVisible (const juce::Component& component)
{
    if (! component.hasKeyboardFocus (true))
        return false;

    if (const auto* value = component.getProperties().getVarPointer (visibleProperty()))
        return (bool) *value;

    // Without a stamp, the ring shows only on components that clicks can't focus.
    return ! component.getMouseClickGrabsKeyboardFocus();
}

} // namespace norvek
