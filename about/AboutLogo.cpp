/*
 * Hands out the embedded wordmark, either as raw SVG bytes or as a drawable parsed and recoloured
 * for each call.
 */
#include "AboutLogo.h"

#include "AboutArt.h"

namespace norvek::aboutLogo
{

juce::MemoryBlock svgData()
{
    return { AboutArt::norvek_logo_svg, (size_t) AboutArt::norvek_logo_svgSize };
}

std::unique_ptr<juce::Drawable> create (juce::Colour colour)
{
    auto logo = juce::Drawable::createFromImageData (AboutArt::norvek_logo_svg, (size_t) AboutArt::norvek_logo_svgSize);
    if (logo != nullptr)
        logo->replaceColour (juce::Colour (inkColour), colour);
    return logo;
}

} // namespace norvek::aboutLogo
