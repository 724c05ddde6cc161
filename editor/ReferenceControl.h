#pragma once

#include "ScaledSheet.h"
#include "Slider.h"

namespace norvek::tuner
{

// The reference pitch (A4, 415 to 466 Hz) on the face: the value in hertz in
// the readout typeface with an up and a down arrow beside it. Drag the value,
// click the arrows (the step zone, x >= 284) to step by 1 Hz, use the keys,
// or double-click the value to type one in the inline editor. The editor
// owns it and attaches it to "reference", which gives it the range and
// interval. Design size 382 x 154. Message thread only.
class ReferenceControl : public norvek::Slider
{
public:
    ReferenceControl();
    ~ReferenceControl() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Shows the inline editor over the value, all of it selected.
    void openEditor();

    // Hides the inline editor; with commit, applies what was typed (limited to
    // the range; text without a digit changes nothing). Does nothing when the
    // editor is not showing.
    void closeEditor (bool commit);

    // Draws the value and " Hz" with digits in fixed cells; origin is the
    // control's position on the canvas (the face coordinates are taken
    // relative to it).
    void paintValue (juce::Graphics& g, juce::Point<float> origin);

    // Closes the inline editor, committing, when the mouse goes down anywhere
    // outside it. Registered with the desktop only while the editor shows.
    class OutsideClick : public juce::MouseListener
    {
    public:
        explicit OutsideClick (ReferenceControl& owner) : control (&owner) {}
        void mouseDown (const juce::MouseEvent& e) override;

        ReferenceControl* control;
    };

    ScaledSheet up;
    ScaledSheet down;
    juce::TextEditor editor;
    OutsideClick outsideClick { *this };

private:
    void step (int amount);

    float digitCellWidth = 0.0f; // measured once, on the first paint

    // The value as last drawn: its outline and its shadow, blurred in design
    // pixels only when the text changes (too slow for every paint) and drawn
    // through a sheet, pixel-exact.
    juce::String valueText;
    juce::Point<float> valueOrigin;
    juce::Path valuePath;
    ScaledSheet valueShadow;
    juce::Rectangle<int> valueMadeFor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReferenceControl)
};

} // namespace norvek::tuner
