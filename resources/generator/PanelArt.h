// The face background: everything on the tuner's front that never changes.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vxart
{
juce::Image faceBackground();   // 4860 x 1498, opaque
} // namespace vxart
