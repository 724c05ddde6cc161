#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace norvek
{

// A window's constrainer that lets another constrainer (the editor's) govern
// the window's content area inside a border (the native frame): the border is
// taken off the asked bounds, the wrapped constrainer applies its limits, the
// border is added back, and the edges not being dragged stay where they were.
// Without a wrapped constrainer it behaves as a plain ComponentBoundsConstrainer.
//
// Message thread only. Owns nothing.
class BorderedConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    // The constrainer that governs the content; null when none.
    virtual juce::ComponentBoundsConstrainer* getWrappedConstrainer() const = 0;

    // The border around the content; empty when none.
    virtual juce::BorderSize<int> getAdditionalBorder() const = 0;

    // Sets this constrainer's own size limits to the wrapped constrainer's
    // plus the border, as a window peer's constrainer is read by whoever asks
    // it for its limits (on X11, JUCE writes them into the window's size
    // hints). Nothing changes without a wrapped constrainer. Returns whether
    // the limits changed.
    bool takeWrappedLimits();

    // Whether a content size lies within the wrapped constrainer's size
    // limits; true without a wrapped constrainer.
    bool contentSizeWithinLimits (int width, int height) const;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;
};

} // namespace norvek
