#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <utility>

namespace norvek
{

namespace detail
{

// The modifier rules of kit controls. Message thread or any thread: pure.

// True for a press that kit controls ignore entirely: Ctrl and Cmd both held.
// macOS only; elsewhere Cmd is Ctrl, so the rule would swallow every Ctrl-click.
bool ignoresPress (juce::ModifierKeys mods) noexcept;

// True when drags and key steps go fine: Shift, Ctrl or Cmd held, but not an
// ignored press.
bool isFine (juce::ModifierKeys mods) noexcept;

// True for an Alt-click: Alt held with none of Cmd, Shift and Ctrl.
bool isAltPress (juce::ModifierKeys mods) noexcept;

// The keyboard rule shared by kit sliders: arrows step by the interval (or 1 %
// of the range when it has none), a tenth of that when fine; Home and End go
// to the ends. The change is one gesture, so hosts record it as automation.
// Returns false for a disabled slider and for keys it does not handle.
// Message thread.
bool sliderKeyPressed (juce::Slider& slider, const juce::KeyPress& key, bool fine);

// Where a press makes the thumb jump (pure). proportion: the value's
// proportion of length; coordinate: the press along the track; ends: the
// pixel positions of the minimum and maximum. Returns the distance to move
// the synthetic drag position (in units of the drag sensitivity), or nothing
// when the press lies within the threshold or the track has no length.
std::optional<double> jumpDistance (double proportion, float coordinate, std::pair<float, float> ends,
                                    bool reversed, float threshold, int sensitivity) noexcept;

} // namespace detail

// The kit's slider: slower drags with a fine modifier, reset on Alt-click,
// keyboard steps, and an optional jump of the thumb to a press far from it.
// Message thread only.
class Slider : public juce::Slider
{
public:
    Slider (juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition textBox);

    // Pixel positions of the value's minimum and maximum along the track:
    // (x, x + w) of the look-and-feel's slider bounds when horizontal,
    // (y + h, y) otherwise. Products override it with their art's track ends.
    virtual std::pair<float, float> handleEnds();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // Drag gain while a fine modifier is held.
    float fineFactor = 0.25f;

    // Distance in pixels from the thumb beyond which a press moves the thumb
    // to it; 0 = never.
    float jumpThreshold = 0.0f;

    // Track length in pixels for drag scaling; 0 = the look-and-feel's layout.
    float trackLength = 0.0f;

    // Drag gain of linear sliders per track length, of bar sliders per pixel.
    float dragScale = 0.6f;

    // Proportion of the range where a rotary fill starts; negative = the start.
    float fillOrigin = -1.0f;

    // The value runs the other way: drawn reversed, drags and presses mirrored.
    bool reversed = false;

    // The current press is ignored (Ctrl and Cmd held, macOS).
    bool ignoredPress = false;

    // The current press was an Alt-click.
    bool altPress = false;

    // The synthetic mouse position handed to juce::Slider.
    juce::Point<float> dragPosition;

    // The real position of the previous drag step.
    juce::Point<float> dragOrigin;

private:
    bool isLinearTrack() const noexcept;
    void jumpToPress (const juce::MouseEvent& e);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Slider)
};

} // namespace norvek
