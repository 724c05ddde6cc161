#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace norvek
{

// Whether a focusable kit component shows its keyboard-focus ring: only after
// focus came by the Tab key, not by a click. Message thread only.
struct FocusRing
{
    // The process-wide keyboard mode, initially false.
    static bool& keyboardMode();

    // The component property that records the mode for that component.
    static const juce::Identifier& visibleProperty();

    // Called by a focusable kit component from its focusGained.
    static void sourced (juce::Component& component, juce::Component::FocusChangeType cause);

    static bool isVisible (const juce::Component& component);
};

} // namespace norvek
