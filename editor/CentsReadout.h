#pragma once

#include "FaceGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace norvek::tuner
{

// The deviation as a signed whole number of cents in red seven-segment digits,
// in a small bevelled window below the LED meter between two fine lines. It
// covers the whole design canvas (4860 x 1498) and takes no clicks; the
// editor feeds it the meter's value every display tick. Message thread only.
class CentsReadout : public juce::Component
{
public:
    static inline const juce::Colour kLineColour { 0xffe6e6e6 }; // the side lines
    static inline const juce::Colour kWindowRed { 0xffe11419 };  // the digits

    // The window, in design pixels.
    static inline const juce::Rectangle<float> kWindow = face::kCentsWindow.as<juce::Rectangle<float>>();

    CentsReadout();
    ~CentsReadout() override;

    // Shows cents (clamped to +-50, rounded, halves away from zero) or no
    // reading; cents that are not finite keep the number shown. Repaints only
    // when the shown value or the presence changes.
    void setReading (float cents, bool valid);

    void paint (juce::Graphics& g) override;
    void paintLines (juce::Graphics& g) const;
    void paintWindow (juce::Graphics& g, juce::Rectangle<float> window) const;

    // Segments "a" to "g" of a digit at 0..6 and the plus sign's bar at 7,
    // in the digit art's units (48.62 x 68); parsed once per process.
    static const std::array<juce::Path, 8>& segmentPaths();

    // The lit segments of a character: bit i is segment index i. Any thread.
    static int segmentsFor (juce::juce_wchar c) noexcept;

    // The whole number shown for a deviation; 0 for a NaN. Any thread.
    static int shownValue (float cents) noexcept;

    // What the window spells: the sign ("+", "-", empty for 0, a blank
    // without a reading) and the digits (two blanks without a reading).
    struct Text
    {
        juce::String sign;
        juce::String digits;
    };
    static Text textFor (bool valid, int value);

    // The accessibility description: "No reading", else "+5 cents", "0 cents",
    // "-5 cents". Any thread.
    static juce::String describe (bool valid, int value);

    // The area a change of value repaints: the window and its bezel.
    static juce::Rectangle<int> windowArea();

    bool dimUnlit = true; // unlit segments faint even with a reading; set by the editor
    bool valid = false;   // a reading is shown
    int value = 0;        // the shown cents, -50..50

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CentsReadout)
};

} // namespace norvek::tuner
