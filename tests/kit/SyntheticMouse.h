#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace norvek::test
{

// Mouse events handed straight to a component, so that press, drag and
// release rules are tested with positions and modifiers as inputs.
struct SyntheticMouse
{
    explicit SyntheticMouse (juce::Component& c) : component (c) {}

    juce::MouseEvent at (juce::Point<float> position, juce::ModifierKeys mods, int clicks = 1) const
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 position,
                 mods,
                 juce::MouseInputSource::defaultPressure,
                 juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation,
                 juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY,
                 &component,
                 &component,
                 now,
                 downPosition,
                 now,
                 clicks,
                 position != downPosition };
    }

    void press (juce::Point<float> position, juce::ModifierKeys mods = {}, int clicks = 1)
    {
        downPosition = position;
        component.mouseDown (at (position, mods.withFlags (juce::ModifierKeys::leftButtonModifier), clicks));
    }

    void drag (juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        component.mouseDrag (at (position, mods.withFlags (juce::ModifierKeys::leftButtonModifier)));
    }

    void release (juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        component.mouseUp (at (position, mods));
    }

    // A press, a drag to the end point and a release, with the same modifiers.
    void stroke (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = {})
    {
        press (from, mods);
        drag (to, mods);
        release (to, mods);
    }

    juce::Component& component;
    juce::Point<float> downPosition;
};

} // namespace norvek::test
