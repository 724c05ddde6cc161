#pragma once

#include <juce_graphics/juce_graphics.h>

namespace norvek::fonts
{

// The kit's Montserrat Regular (400) and Medium (500), made from the embedded
// font data on first use and kept until JUCE shuts its interface down. Any
// thread, though fonts are only drawn on the message thread.
juce::Typeface::Ptr sans();
juce::Typeface::Ptr sansMedium();

} // namespace norvek::fonts
