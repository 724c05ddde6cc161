#pragma once

#include <juce_graphics/juce_graphics.h>

namespace norvek::fonts
{

// The kit's Montserrat Regular (400) and Medium (500), made from the embedded
// font data once per process on first use and kept until exit. Any thread
// (function-local statics), though fonts are only drawn on the message thread.
juce::Typeface::Ptr sans();
juce::Typeface::Ptr sansMedium();

} // namespace norvek::fonts
