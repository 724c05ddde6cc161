/*
 * Builds the pixel operations and text outlines that the art is drawn with. The image helpers work
 * on raw channel values: they gather them as floats and round back to bytes at the end, so that
 * repeated passes and weighted sums lose little precision. Blurring rests on one box filter run
 * along rows and columns, and soft shapes are a filled path passed through that blur. Text starts
 * from font files loaded by weight and kept in a cache, becomes a path, and can then be filled as
 * an engraving. The presence of the fonts has to be checked before a font is asked for.
 */
#include "ArtTools.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace vxart
{
namespace
{
// One box pass along rows (horizontal) or columns over n channels.
void boxPass (std::vector<float>& data, int width, int height, int channels, int radius, bool horizontal)
{
    if (radius <= 0)
        return;

    const int length = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    std::vector<float> line ((size_t) length), sums ((size_t) length + 1);
    const float norm = 1.0f / (float) (2 * radius + 1);

    for (int l = 0; l < lines; ++l)
    {
        for (int c = 0; c < channels; ++c)
        {
            for (int i = 0; i < length; ++i)
            {
                const int x = horizontal ? i : l, y = horizontal ? l : i;
                line[(size_t) i] = data[((size_t) y * (size_t) width + (size_t) x) * (size_t) channels + (size_t) c];
            }

            // Running totals make each window sum a single subtraction, so the cost per pixel does
            // not grow with the radius.
            sums[0] = 0.0f;
            for (int i = 0; i < length; ++i)
                sums[(size_t) i + 1] = sums[(size_t) i] + line[(size_t) i];

            for (int i = 0; i < length; ++i)
            {
                // The window is cut off at the ends but still divided by its full size, so
                // whatever lies outside the image counts as zero. With radius 1 and a constant 90,
                // the first pixel becomes (90 + 90) / 3 = 60, which means shapes touching the
                // border fade there.
                const int a = std::max (0, i - radius), b = std::min (length, i + radius + 1);
                const int x = horizontal ? i : l, y = horizontal ? l : i;
                data[((size_t) y * (size_t) width + (size_t) x) * (size_t) channels + (size_t) c]
                    = (sums[(size_t) b] - sums[(size_t) a]) * norm;
            }
        }
    }
}
} // namespace

void blur (juce::Image& image, float radius)
{
    if (! image.isValid() || radius < 0.5f)
        return;

    const int w = image.getWidth(), h = image.getHeight();
    const bool single = image.getFormat() == juce::Image::SingleChannel;
    // Anything that isn't single-channel is read and written as four bytes per pixel, so a colour
    // image must be ARGB. Since its channels are premultiplied, they can be averaged independently
    // without colour bleeding out of transparent pixels.
    const int channels = single ? 1 : 4;
    std::vector<float> data ((size_t) w * (size_t) h * (size_t) channels);

    {
        // The inner scope releases this read access before the same image is opened for writing
        // below.
        const juce::Image::BitmapData bd (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto* p = bd.getPixelPointer (x, y);
                auto* d = &data[((size_t) y * (size_t) w + (size_t) x) * (size_t) channels];
                for (int c = 0; c < channels; ++c)
                    d[c] = (float) p[c];
            }
    }

    // Three box passes of this half-width give roughly a Gaussian of radius.
    const int box = std::max (1, juce::roundToInt (radius * 0.58f));
    // A radius of 10 gives a half-width of 6, so each pass averages 13 pixels.
    for (int pass = 0; pass < 3; ++pass)
    {
        boxPass (data, w, h, channels, box, true);
        boxPass (data, w, h, channels, box, false);
    }

    const juce::Image::BitmapData bd (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            auto* p = bd.getPixelPointer (x, y);
            const auto* d = &data[((size_t) y * (size_t) w + (size_t) x) * (size_t) channels];
            for (int c = 0; c < channels; ++c)
                p[c] = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (d[c]));
        }
}

juce::Image softPath (const juce::Path& path, int width, int height, juce::Colour colour, float radius,
                      juce::Point<float> offset)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        // The graphics context must be gone before the blur touches the pixels, hence the scope.
        // The path is clipped to the image at this point, so the caller has to leave room around
        // it for the soft edge.
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillPath (path, juce::AffineTransform::translation (offset));
    }
    blur (image, radius);
    return image;
}

juce::Image areaResample (const juce::Image& source, int width, int height)
{
    const auto src = source.convertedToFormat (juce::Image::ARGB);
    const int sw = src.getWidth(), sh = src.getHeight();
    juce::Image out (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    // Per destination column and row, the covered source spans with weights.
    struct Span { int first; std::vector<float> weights; };
    auto spans = [] (int srcSize, int dstSize)
    {
        std::vector<Span> result ((size_t) dstSize);
        const double scale = (double) srcSize / (double) dstSize;
        for (int d = 0; d < dstSize; ++d)
        {
            const double a = d * scale, b = (d + 1) * scale;
            auto& span = result[(size_t) d];
            span.first = (int) std::floor (a);
            // Each weight is the overlap of source pixel s with [a, b) as a share of the span, so
            // the weights add up to 1. Shrinking 5 pixels to 2 gives a scale of 2.5: the first
            // span takes pixels 0 to 2 with 0.4, 0.4, 0.2, the second pixels 2 to 4 with 0.2, 0.4,
            // 0.4. The check against srcSize stops a rounded-up end from reading past the image.
            for (int s = span.first; s < (int) std::ceil (b) && s < srcSize; ++s)
                span.weights.push_back ((float) ((std::min ((double) s + 1.0, b) - std::max ((double) s, a)) / scale));
        }
        return result;
    };
    const auto xs = spans (sw, width), ys = spans (sh, height);

    std::vector<float> row ((size_t) width * 4);
    const juce::Image::BitmapData in (src, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData outData (out, juce::Image::BitmapData::writeOnly);

    for (int dy = 0; dy < height; ++dy)
    {
        std::fill (row.begin(), row.end(), 0.0f);
        const auto& ySpan = ys[(size_t) dy];
        for (size_t j = 0; j < ySpan.weights.size(); ++j)
        {
            const int sy = ySpan.first + (int) j;
            const float wy = ySpan.weights[j];
            for (int dx = 0; dx < width; ++dx)
            {
                const auto& xSpan = xs[(size_t) dx];
                for (size_t i = 0; i < xSpan.weights.size(); ++i)
                {
                    const auto* p = in.getPixelPointer (xSpan.first + (int) i, sy);
                    // The column and row weights multiply to the share of the destination pixel's
                    // area that this source pixel covers.
                    const float w = wy * xSpan.weights[i];
                    for (int c = 0; c < 4; ++c)
                        row[(size_t) dx * 4 + (size_t) c] += w * (float) p[c];
                }
            }
        }
        for (int dx = 0; dx < width; ++dx)
        {
            auto* p = outData.getPixelPointer (dx, dy);
            for (int c = 0; c < 4; ++c)
                p[c] = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (row[(size_t) dx * 4 + (size_t) c]));
        }
    }
    return out;
}

void fadeEdges (juce::Image& image, float marginX, float marginY)
{
    const int w = image.getWidth(), h = image.getHeight();
    const juce::Image::BitmapData bd (image, juce::Image::BitmapData::readWrite);
    auto ramp = [] (float d, float margin)
    {
        if (margin <= 0.0f)
            return 1.0f;
        // A smoothstep with no slope at either end, so the fade shows no crease. Distances run
        // from pixel centres: with a margin of 4 the outermost pixel has t = 0.125 and keeps about
        // 4% of its value.
        const float t = juce::jlimit (0.0f, 1.0f, d / margin);
        return t * t * (3.0f - 2.0f * t);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float dx = std::min ((float) x + 0.5f, (float) w - (float) x - 0.5f);
            const float dy = std::min ((float) y + 0.5f, (float) h - (float) y - 0.5f);
            const float f = ramp (dx, marginX) * ramp (dy, marginY);
            auto* p = bd.getPixelPointer (x, y);
            for (int c = 0; c < 4; ++c)
                p[c] = (juce::uint8) juce::roundToInt ((float) p[c] * f);
        }
}

// Treats the strip as four frames stacked vertically and darkens the last one. It first finds that
// frame's greatest HSL lightness m, then squeezes lightness between 0.45 and m into 0.45 to peak,
// keeping hue, saturation and alpha.
juce::Image deepenedStrip (const juce::Image& strip, float peak)
{
    const int fh = strip.getHeight() / 4;
    if (fh <= 0)
        return strip;

    float m = 0.0f;
    for (int y = 3 * fh; y < 4 * fh; ++y)
        for (int x = 0; x < strip.getWidth(); ++x)
        {
            const auto c = strip.getPixelAt (x, y);
            // Mostly transparent pixels don't take part in finding m, so a faint glow can't set
            // the scale.
            if (c.getAlpha() < 128)
                continue;
            const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
            m = std::max (m, (std::max ({ r, g, b }) + std::min ({ r, g, b })) * 0.5f);
        }
    if (peak >= m || m <= 0.45f)
        return strip;

    // juce::Image shares its pixels between copies, so writing without this would change the
    // caller's strip.
    auto copy = strip.createCopy();
    for (int y = 3 * fh; y < 4 * fh; ++y)
        for (int x = 0; x < copy.getWidth(); ++x)
        {
            const auto c = copy.getPixelAt (x, y);
            const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
            const float mx = std::max ({ r, g, b }), mn = std::min ({ r, g, b });
            const float l = (mx + mn) * 0.5f;
            // Greys are skipped as well as dark pixels, which also keeps the division by mx - mn
            // below from being by zero.
            if (l <= 0.45f || mx <= mn)
                continue;
            // With m = 0.85 and peak = 0.65, a lightness of 0.65 becomes 0.45 + 0.2 * 0.2 / 0.4 =
            // 0.55. The cap catches translucent pixels brighter than m, which were left out of the
            // search.
            const float l2 = std::min (peak, 0.45f + (l - 0.45f) * (peak - 0.45f) / (m - 0.45f));
            const float s = (mx - mn) / std::max (1.0f - std::abs (2.0f * l - 1.0f), 0.000001f);
            const float chroma = (1.0f - std::abs (2.0f * l2 - 1.0f)) * s;
            auto channel = [&] (float v) { return juce::jlimit (0.0f, 1.0f, l2 - chroma / 2.0f + chroma * (v - mn) / (mx - mn)); };
            copy.setPixelAt (x, y, juce::Colour::fromFloatRGBA (channel (r), channel (g), channel (b), c.getFloatAlpha()));
        }
    return copy;
}

namespace
{
juce::File interFile (const juce::String& weight)
{
    return juce::File ("/usr/share/fonts/opentype/inter/Inter-" + weight + ".otf");
}
} // namespace

bool interAvailable()
{
    // Just these two weights are checked; using another one in interFont needs its file added
    // here.
    return interFile ("Light").existsAsFile() && interFile ("SemiBold").existsAsFile();
}

juce::Font interFont (const juce::String& weight, float height)
{
    // Each weight is read from disk once and its typeface kept until the program ends. The map has
    // no lock, so calls must not overlap between threads.
    static std::map<juce::String, juce::Typeface::Ptr> faces;
    auto& face = faces[weight];
    if (face == nullptr)
    {
        juce::MemoryBlock data;
        interFile (weight).loadFileAsData (data);
        face = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }
    return juce::Font (face).withHeight (height);
}

juce::Path textPath (const juce::Font& font, const juce::String& text, float centreX, float baseline)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, baseline);
    juce::Path path;
    glyphs.createPath (path);
    // The line was laid out from x = 0, so its bounding box gives the shift that centres it. A
    // count of -1 takes in all glyphs, and whitespace is included, so leading or trailing spaces
    // move the visible text.
    const auto bounds = glyphs.getBoundingBox (0, -1, true);
    path.applyTransform (juce::AffineTransform::translation (centreX - bounds.getCentreX(), 0.0f));
    return path;
}

// The order matters: both offset copies go down first and the colour covers them, leaving slivers
// about depth pixels high at the upper and lower edges.
void engrave (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float depth)
{
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.fillPath (path, juce::AffineTransform::translation (0.0f, -depth));
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillPath (path, juce::AffineTransform::translation (0.0f, depth));
    g.setColour (colour);
    g.fillPath (path);
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream appends to an existing file, so the old one has to go first or the new PNG
    // would land behind its data.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}
} // namespace vxart
