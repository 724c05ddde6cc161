// Pixel helpers the art generator shares: soft shadows and glows, area
// resampling, fonts from the system's Inter files, PNG writing.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vxart
{
// Blurs a premultiplied ARGB or single-channel image in place (three box
// passes, close to a Gaussian of the given radius).
void blur (juce::Image& image, float radius);

// An ARGB image of the given size holding the path filled with colour and
// blurred by radius; offset moves the path.
juce::Image softPath (const juce::Path& path, int width, int height, juce::Colour colour, float radius,
                      juce::Point<float> offset = {});

// Averages each destination pixel over the source area it covers (any
// scale, separately in x and y), as the product does with its art.
juce::Image areaResample (const juce::Image& source, int width, int height);

// Multiplies every pixel (all four premultiplied channels) by a factor that
// falls smoothly to 0 within margin pixels of the image's edges.
void fadeEdges (juce::Image& image, float marginX, float marginY);

// The product's deepening of a lit LED frame, used for the preview only.
juce::Image deepenedStrip (const juce::Image& strip, float peak);

// Inter from Debian's fonts-inter; weight is a file name part, e.g. "SemiBold".
juce::Font interFont (const juce::String& weight, float height);
bool interAvailable();

// Outline of a line of text centred on centreX with its baseline at baseline.
juce::Path textPath (const juce::Font& font, const juce::String& text, float centreX, float baseline);

// Fills path with colour as if cut into the metal: a light edge below and a
// dark edge above.
void engrave (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float depth);

bool writePng (const juce::Image& image, const juce::File& file);

// A fixed-seed noise source so that every run makes the same pixels.
class Noise
{
public:
    explicit Noise (juce::int64 seed) : random (seed) {}
    float next() { return random.nextFloat() * 2.0f - 1.0f; }

private:
    juce::Random random;
};
} // namespace vxart
