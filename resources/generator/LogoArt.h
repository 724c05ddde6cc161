// The maker's wordmark for the About panel: "NORVEK" in geometric capitals,
// the O drawn as a knob with its pointer at twelve o'clock.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vxart
{
// The SVG document: view box 1912.1067 x 359.78668, one path per letter, all
// filled #040606 (the panel recolours exactly that colour to its text).
juce::String makerLogoSvg();
} // namespace vxart
