// The bitmap parts the widgets draw on top of the face: LED strips, the
// in-tune arrow, the reference arrows, the keys, the response knob and the
// note window's frame.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vxart
{
// Four frames stacked vertically, brightness steps 0 (off) to 3 (full).
juce::Image ledStrip (int index);

juce::Image inTuneArrow (bool lit);                    // 424 x 448
juce::Image stepArrow (bool up);                       // 50 x 37
juce::Image oblongKey (const juce::String& label, juce::Colour lamp, bool pressed);   // 488 x 178 / 441 x 151
enum class RoundKey { gear, source };
juce::Image roundKey (RoundKey kind, bool pressed);   // 211 x 206 / 191 x 190
juce::Image sliderKnob();                              // 142 x 142
juce::Image noteScreenFrame();                         // 480 x 580

// The colour of an LED's light: cool blues outwards, green in the centre.
juce::Colour ledHue (int index, float saturation, float brightness);
} // namespace vxart
