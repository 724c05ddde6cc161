#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace norvek
{

// The maker's wordmark shown on the About panel: an embedded SVG whose paths
// are all filled with inkColour.
namespace aboutLogo
{
    inline constexpr juce::uint32 inkColour = 0xff040606;

    // Any thread: the SVG document's bytes, embedded in the program.
    juce::MemoryBlock svgData();

    // Message thread: a fresh drawable of the wordmark with its ink replaced
    // by colour; null when the document does not parse. The caller owns it.
    std::unique_ptr<juce::Drawable> create (juce::Colour colour);
} // namespace aboutLogo

} // namespace norvek
