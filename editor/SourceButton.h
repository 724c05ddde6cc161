#pragma once

#include "Button.h"
#include "ScaledSheet.h"

namespace norvek::tuner
{

namespace detail
{
// The outline of text in the readout typeface at pointHeight with the extra
// kerning factor, its baseline at y = baseline, centred horizontally in
// bounds (its vertical place comes from the baseline alone). Message thread
// (the readout typeface is created there).
juce::Path labelPath (const juce::String& text, float pointHeight, float kerningFactor,
                      juce::Rectangle<float> bounds, float baseline);
} // namespace detail

// The round button that opens the pitch-source menu. It wears a lit label:
// "EXT" glowing red while the external side-chain is the source, "INT" in
// cream otherwise. Momentary; the editor owns it, sets `external` and gives
// it its click action. Message thread only.
class SourceButton : public norvek::Button
{
public:
    SourceButton();

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    ScaledSheet normal;
    ScaledSheet pressed;

    // 1 while the source is the external side-chain, 0 otherwise (any value
    // but 1 shows "INT"). The editor changes it and repaints the button.
    int external = 0;

private:
    // A label ready to draw: its outline and its glow or shadow, blurred
    // once in design pixels (that takes milliseconds, far too long for every
    // paint) and drawn through a sheet, pixel-exact, under the crisp outline.
    struct Label
    {
        juce::Path path;
        ScaledSheet shadow;
        juce::Rectangle<int> madeFor;
    };

    Label& label (bool isExternal, bool down);

    Label labels[4]; // INT, INT held, EXT, EXT held

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceButton)
};

} // namespace norvek::tuner
