/*
 * Draws frames of a sprite sheet so that one image pixel lands on one device pixel. draw works out
 * the device size and sub-pixel offset as a Key, sizedFor picks the cache set for it, frameImage
 * fills that set through areaResampleInto on a miss, and copyExact paints the result. During a
 * live resize stretchExisting may paint a cached frame of another size instead. Two sets are kept,
 * so going back and forth between two sizes needs no resampling. Drawing changes the caches and
 * lastResampleMs without a lock, so a sheet must not be drawn from two threads at once.
 */
#include "ScaledSheet.h"

#include "FindImplementation.h"
#include "LiveResize.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace norvek
{
namespace
{

// Taps of one axis: for each destination index the first source index, the
// number of source indices and where their weights start in weights.
struct Taps
{
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> offset;
    std::vector<float> weights;
    // The longest tap; 0 when the source touches no destination index.
    int maxCount = 0;
};

// Source length L mapped onto [a, a + s) of a destination of length D.
Taps makeTaps (int L, int D, double a, double s)
{
    Taps taps;
    taps.first.assign ((size_t) D, 0);
    taps.count.assign ((size_t) D, 0);
    taps.offset.assign ((size_t) D, 0);
    // A tap spanning t source units touches fewer than t + 2 pixels and the spans add up to at
    // most L, so the weights never outgrow this.
    taps.weights.reserve ((size_t) L + (size_t) D * 2);

    // Source pixels per destination pixel: above 1 the image shrinks, below 1 it grows.
    const double f = (double) L / s;

    for (int i = 0; i < D; ++i)
    {
        // With L = 4, D = 3, a = 0.5 and s = 2, f is 2. Index 0 spans 0..1 and takes source 0 at
        // 0.5, index 1 spans 1..3 and takes sources 1 and 2 at 0.5 each, index 2 spans 3..4 and
        // takes source 3 at 0.5.
        const double lo = std::max ((i - a) * f, 0.0);
        const double hi = std::min ((i + 1 - a) * f, (double) L);

        // Outside the mapped range the count stays 0, which leaves the pixel transparent.
        if (! (lo < hi))
            continue;

        const int first = (int) std::floor (lo);
        // When hi is whole the pixel starting there isn't touched, hence the - 1.
        const int last = std::min ((int) std::ceil (hi) - 1, L - 1);

        taps.first[(size_t) i] = first;
        taps.offset[(size_t) i] = (int) taps.weights.size();

        // Each weight is the overlap divided by f, so a fully covered pixel's weights sum to 1 and
        // an edge pixel's to its covered fraction. That gives edges between device pixels their
        // soft alpha.
        for (int j = first; j <= last; ++j)
            taps.weights.push_back ((float) ((std::min ((double) (j + 1), hi) - std::max ((double) j, lo)) / f));

        taps.count[(size_t) i] = last - first + 1;
        taps.maxCount = std::max (taps.maxCount, last - first + 1);
    }

    return taps;
}

bool isFinite (juce::Rectangle<float> r) noexcept
{
    return std::isfinite (r.getX()) && std::isfinite (r.getY())
        && std::isfinite (r.getWidth()) && std::isfinite (r.getHeight());
}

// Rounds to 1/16 device pixel, halves away from zero.
double snapToSixteenth (double v) noexcept
{
    // 10.3 becomes 165 / 16 = 10.3125. Small float differences between paints thus mostly give the
    // same key and no new resampling.
    return std::round (v * 16.0) / 16.0;
}

// The horizontal pass of one source row into row (A, R, G, B floats per
// destination pixel). An RGB pixel adds full alpha, exactly as its ARGB copy
// would.
template <typename Pixel>
void filterRow (const juce::uint8* line, int stride, const Taps& xTaps, int dstW, float* row)
{
    constexpr bool hasAlpha = std::is_same_v<Pixel, juce::PixelARGB>;
    constexpr int r = Pixel::indexR;
    constexpr int g = Pixel::indexG;
    constexpr int b = Pixel::indexB;

    for (int x = 0; x < dstW; ++x)
    {
        float sa = 0.0f, sr = 0.0f, sg = 0.0f, sb = 0.0f;
        const int n = xTaps.count[(size_t) x];
        const float* w = xTaps.weights.data() + xTaps.offset[(size_t) x];
        const auto* p = line + (size_t) xTaps.first[(size_t) x] * (size_t) stride;

        for (int k = 0; k < n; ++k, p += stride)
        {
            if constexpr (hasAlpha)
                sa += w[k] * (float) p[juce::PixelARGB::indexA];
            else
                sa += w[k] * 255.0f;

            // ARGB pixels are premultiplied, so transparent ones add no colour and the sums need
            // no division by alpha.
            sr += w[k] * (float) p[r];
            sg += w[k] * (float) p[g];
            sb += w[k] * (float) p[b];
        }

        // Written even when n is 0, because the row buffer is reused and may hold an older source
        // row.
        float* o = row + (size_t) x * 4;
        o[0] = sa;
        o[1] = sr;
        o[2] = sg;
        o[3] = sb;
    }
}

// Cached frames are whole images: a device size beyond this is no drawing this
// sheet could allocate, and would overflow the integer sizes.
constexpr double kMaxDeviceSide = 65536.0;

} // namespace

juce::Image areaResampleInto (const juce::Image& src, juce::Rectangle<float> area, int dstW, int dstH)
{
    dstW = std::max (1, dstW);
    dstH = std::max (1, dstH);

    // Cleared to transparent: destination rows without a tap are skipped below and keep this
    // content.
    juce::Image out (juce::Image::ARGB, dstW, dstH, true, juce::SoftwareImageType());

    // An area that covers nothing maps the source nowhere; dividing by its size
    // would make the taps NaN.
    if (! src.isValid() || ! isFinite (area) || ! (area.getWidth() > 0.0f) || ! (area.getHeight() > 0.0f))
        return out;

    // RGB and ARGB sources are read in place; an RGB pixel counts as opaque,
    // as its ARGB copy would be. Copying a large RGB sheet to ARGB first would
    // cost a third more than its own size again and a pass over every pixel
    // per resample.
    const bool inPlace = src.getFormat() == juce::Image::RGB || src.getFormat() == juce::Image::ARGB;
    const auto source = inPlace ? src : src.convertedToFormat (juce::Image::ARGB);
    const bool opaque = source.getFormat() == juce::Image::RGB;
    const int W = source.getWidth();
    const int H = source.getHeight();

    const auto xTaps = makeTaps (W, dstW, area.getX(), area.getWidth());
    const auto yTaps = makeTaps (H, dstH, area.getY(), area.getHeight());

    if (xTaps.maxCount == 0 || yTaps.maxCount == 0)
        return out;

    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dst (out, juce::Image::BitmapData::writeOnly);

    constexpr int a = juce::PixelARGB::indexA;
    constexpr int r = juce::PixelARGB::indexR;
    constexpr int g = juce::PixelARGB::indexG;
    constexpr int b = juce::PixelARGB::indexB;

    // The horizontal pass of a source row, kept in a ring just deep enough for
    // one destination row's vertical tap, so that each source row is filtered
    // once and the working set stays small.
    const size_t rowFloats = (size_t) dstW * 4;
    // Consecutive rows take different slots, so the rows of one tap never overwrite each other.
    // With a maxCount of 3 there are 4 slots, and source row 5 goes to slot 1 in place of row 1.
    const int ringRows = yTaps.maxCount + 1;
    std::vector<float> ring ((size_t) ringRows * rowFloats);
    // -1 marks an empty slot, as source rows start at 0.
    std::vector<int> ringHolds ((size_t) ringRows, -1);

    auto horizontalRow = [&] (int j) -> const float*
    {
        const int slot = j % ringRows;
        float* row = ring.data() + (size_t) slot * rowFloats;

        if (ringHolds[(size_t) slot] == j)
            return row;

        ringHolds[(size_t) slot] = j;
        if (opaque)
            filterRow<juce::PixelRGB> (in.getLinePointer (j), in.pixelStride, xTaps, dstW, row);
        else
            filterRow<juce::PixelARGB> (in.getLinePointer (j), in.pixelStride, xTaps, dstW, row);

        return row;
    };

    std::vector<float> acc (rowFloats);

    auto toByte = [] (float v) noexcept
    {
        // The limits catch float sums that land slightly outside 0..255.
        return (juce::uint8) std::min (255, std::max (0, (int) std::floor (v + 0.5f)));
    };

    for (int y = 0; y < dstH; ++y)
    {
        const int n = yTaps.count[(size_t) y];

        if (n == 0)
            continue;

        std::fill (acc.begin(), acc.end(), 0.0f);
        const float* w = yTaps.weights.data() + yTaps.offset[(size_t) y];

        for (int k = 0; k < n; ++k)
        {
            const float* row = horizontalRow (yTaps.first[(size_t) y] + k);
            const float wk = w[k];

            for (size_t i = 0; i < rowFloats; ++i)
                acc[i] += wk * row[i];
        }

        auto* line = dst.getLinePointer (y);

        for (int x = 0; x < dstW; ++x)
        {
            const float* v = acc.data() + (size_t) x * 4;
            auto* p = line + (size_t) x * (size_t) dst.pixelStride;
            // The values are still premultiplied, as the ARGB pixel format expects.
            p[a] = toByte (v[0]);
            p[r] = toByte (v[1]);
            p[g] = toByte (v[2]);
            p[b] = toByte (v[3]);
        }
    }

    return out;
}

//==============================================================================
bool ScaledSheet::Key::operator== (const Key& other) const noexcept
{
    // Exact comparison of the floats works because they're multiples of 1/16 below 65536, which a
    // float holds without rounding.
    return deviceWidth == other.deviceWidth && deviceHeight == other.deviceHeight
        && offsetX == other.offsetX && offsetY == other.offsetY
        && coveredWidth == other.coveredWidth
        && coveredHeight == other.coveredHeight;
}

// At least one frame, so frameSourceArea never divides by zero.
ScaledSheet::ScaledSheet (juce::Image sheetImage, int numFrames)
    : image (std::move (sheetImage)), frameCount (std::max (1, numFrames))
{
}

int ScaledSheet::clampFrame (int frame) const noexcept
{
    return juce::jlimit (0, frameCount - 1, frame);
}

juce::Rectangle<int> ScaledSheet::frameSourceArea (int frame) const noexcept
{
    // Rows left over by the division are unused: 1000 rows in 3 frames give 333 each. Fewer rows
    // than frames give 0, and draw then does nothing.
    const int h = image.getHeight() / frameCount;
    return { 0, frame * h, image.getWidth(), h };
}

bool ScaledSheet::stretchesWhileLive (int mode, double lastMs) noexcept
{
    switch (mode)
    {
        case 0:
        case 3: return true;
        case 2: return lastMs > 4.0;
        default: return false;
    }
}

void ScaledSheet::draw (juce::Graphics& g, const juce::Component& c, int frame, juce::Rectangle<float> dest,
                        float opacity, float dim)
{
    if (! image.isValid() || frameSourceArea (0).isEmpty())
        return;

    // The negated comparisons also turn away NaN.
    if (! isFinite (dest) || ! (dest.getWidth() > 0.0f) || ! (dest.getHeight() > 0.0f))
        return;

    const double pps = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! (pps > 0.0) || ! std::isfinite (pps))
        return;

    const auto* top = c.getTopLevelComponent();
    const auto la = top->getLocalArea (&c, dest);

    if (la.isEmpty() || ! isFinite (la))
        return;

    // Device pixels per unit of the top-level component: where the art lands
    // on the device grid, whatever transforms lie between.
    const double k = pps * (double) dest.getWidth() / (double) la.getWidth();
    // With pps 2, a dest 100 wide and la 80 wide, k is 2.5. An la x of 10.1 then lies at device
    // pixel 25.25, so fx is 25 and the offset 0.25. k comes from the widths and serves both axes,
    // so the transforms must scale x and y alike.
    const double px = (double) la.getX() * k;
    const double py = (double) la.getY() * k;
    const double fx = std::floor (px);
    const double fy = std::floor (py);

    const double offsetX = snapToSixteenth (px - fx);
    const double offsetY = snapToSixteenth (py - fy);
    const double coveredW = snapToSixteenth ((double) la.getWidth() * k);
    const double coveredH = snapToSixteenth ((double) la.getHeight() * k);

    // Less than 1/32 of a device pixel snaps to nothing: draw nothing.
    if (! (coveredW > 0.0) || ! (coveredH > 0.0))
        return;

    if (! (offsetX + coveredW < kMaxDeviceSide) || ! (offsetY + coveredH < kMaxDeviceSide)
        || ! std::isfinite (fx) || ! std::isfinite (fy))
        return;

    Key key;
    // A covered width of 200 starting at offset 0.25 needs 201 pixels, the first and last only
    // partly covered.
    key.deviceWidth = (int) std::ceil (offsetX + coveredW);
    key.deviceHeight = (int) std::ceil (offsetY + coveredH);
    key.offsetX = (float) offsetX;
    key.offsetY = (float) offsetY;
    key.coveredWidth = (float) coveredW;
    key.coveredHeight = (float) coveredH;

    const LiveResize* live = dynamic_cast<const LiveResize*> (&c);

    if (live == nullptr)
        live = findImplementation<LiveResize> (c.getParentComponent());

    // Returning before sizedFor keeps the sizes passed through in a drag from pushing the cached
    // sets out. With no cached frame to stretch, the exact path below runs even during a live
    // resize.
    if (live != nullptr && live->isLiveResizing() && stretchesWhileLive (live->liveResizeMode(), lastResampleMs))
        if (stretchExisting (g, frame, dest, opacity, dim))
            return;

    auto& sized = sizedFor (key, dim);
    const juce::Rectangle<float> area (key.offsetX, key.offsetY, key.coveredWidth, key.coveredHeight);

    // The callback runs only on a cache miss, so lastResampleMs keeps the time of the last real
    // resampling. The time is reported outside a live phase too, since it helps decide whether the
    // next resize becomes live.
    const auto* img = frameImage (sized, frame, dim, [&] (const juce::Image& frameSource)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        auto resampled = areaResampleInto (frameSource, area, key.deviceWidth, key.deviceHeight);
        lastResampleMs = juce::Time::getMillisecondCounterHiRes() - start;

        if (live != nullptr)
            live->noteResample (lastResampleMs);

        return resampled;
    });

    if (img == nullptr)
        return;

    // One image pixel per device pixel, starting on the whole device pixel F.
    const juce::Rectangle<float> target ((float) ((double) dest.getX() + (fx - px) / pps),
                                         (float) ((double) dest.getY() + (fy - py) / pps),
                                         (float) (key.deviceWidth / pps),
                                         (float) (key.deviceHeight / pps));

    const int index = clampFrame (frame);
    // Normal and dimmed frames have separate bodies because their pixels differ. An empty body is
    // stored too, so a frame without one isn't searched again at each paint.
    auto& bodies = dim > 0.0f ? sized.dimBodies : sized.bodies;
    auto body = bodies.find (index);

    if (body == bodies.end())
        body = bodies.emplace (index, findOpaqueBody (*img)).first;

    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (opacity);
    // Image and device pixels match one to one, so smoother filtering would only cost time or
    // blur.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    copyExact (g, *img, body->second, target, pps, opacity);
}

void ScaledSheet::copyExact (juce::Graphics& g, const juce::Image& frame, const OpaqueBody& body,
                             juce::Rectangle<float> target, double pps, float opacity) const
{
    auto place = [&] (const juce::Image& pixels, juce::Rectangle<int> area)
    {
        // area is in image pixels; dividing by pps turns it into the units of g.
        g.drawImage (pixels,
                     { target.getX() + (float) (area.getX() / pps), target.getY() + (float) (area.getY() / pps),
                       (float) (area.getWidth() / pps), (float) (area.getHeight() / pps) },
                     juce::RectanglePlacement::stretchToFit);
    };

    // Blending with an opacity rounds RGB and ARGB sources apart: then the whole
    // frame goes in one piece.
    if (body.area.isEmpty() || opacity < 1.0f)
    {
        place (frame, frame.getBounds());
        return;
    }

    // The opaque inside, then the edge strips around it from the full frame.
    place (body.pixels, body.area);

    const auto all = frame.getBounds();
    const auto& in = body.area;
    // The strips and the body meet without overlapping, so soft edge pixels are blended once. For
    // a 201 x 40 frame with a body from x 1 to 200 over the full height, only the 1-pixel columns
    // at 0 and 200 are drawn.
    const juce::Rectangle<int> strips[] = {
        { 0, 0, all.getWidth(), in.getY() },
        { 0, in.getBottom(), all.getWidth(), all.getBottom() - in.getBottom() },
        { 0, in.getY(), in.getX(), in.getHeight() },
        { in.getRight(), in.getY(), all.getRight() - in.getRight(), in.getHeight() },
    };

    for (const auto& strip : strips)
        if (! strip.isEmpty())
            place (frame.getClippedImage (strip), strip);
}

ScaledSheet::OpaqueBody ScaledSheet::findOpaqueBody (const juce::Image& frame)
{
    constexpr int kMaxTrim = 2;

    const int w = frame.getWidth();
    const int h = frame.getHeight();

    // Both sides must exceed 4 pixels, so that trimming 2 from each end leaves something.
    if (frame.getFormat() != juce::Image::ARGB || w <= 2 * kMaxTrim || h <= 2 * kMaxTrim)
        return {};

    const juce::Image::BitmapData data (frame, juce::Image::BitmapData::readOnly);

    auto opaque = [&] (int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (data.getPixelPointer (x, y)[juce::PixelARGB::indexA] != 255)
                    return false;

        return true;
    };

    // Trims up to kMaxTrim edge lines per side; an edge line counts as soft when
    // it has transparency along the part of it that lies between the other
    // axis's candidate trims (core) or, failing that, anywhere along it (full).
    auto trim = [&] (bool core) -> juce::Rectangle<int>
    {
        // The core test leaves out 2 pixels at each end of a line, so a soft left column doesn't
        // make the top row count as soft too.
        const int x0 = core ? kMaxTrim : 0, x1 = core ? w - kMaxTrim : w;
        const int y0 = core ? kMaxTrim : 0, y1 = core ? h - kMaxTrim : h;
        int left = 0, right = w, top = 0, bottom = h;

        while (left < kMaxTrim && ! opaque (left, y0, left + 1, y1))
            ++left;

        while (w - right < kMaxTrim && ! opaque (right - 1, y0, right, y1))
            --right;

        const int rowStart = core ? x0 : left, rowEnd = core ? x1 : right;

        while (top < kMaxTrim && ! opaque (rowStart, top, rowEnd, top + 1))
            ++top;

        while (h - bottom < kMaxTrim && ! opaque (rowStart, bottom - 1, rowEnd, bottom))
            --bottom;

        const juce::Rectangle<int> area (left, top, right - left, bottom - top);

        // A body under half the frame isn't used. The last test looks at every pixel inside, since
        // the trimming saw only edge lines.
        if (area.getWidth() * area.getHeight() * 2 < w * h || ! opaque (left, top, right, bottom))
            return {};

        return area;
    };

    auto area = trim (true);

    // A 100 x 100 frame with one transparent corner pixel shows why a second pass is needed: the
    // core pass misses the corner, trims nothing and fails the final test. The full pass trims one
    // column and finds a 99 x 100 body.
    if (area.isEmpty())
        area = trim (false);

    if (area.isEmpty())
        return {};

    // Dropping alpha loses nothing here, as each pixel of the area has 255.
    return { area, juce::NativeImageType().convert (frame.getClippedImage (area).convertedToFormat (juce::Image::RGB)) };
}

bool ScaledSheet::stretchExisting (juce::Graphics& g, int frame, juce::Rectangle<float> dest, float opacity, float dim)
{
    frame = clampFrame (frame);
    // Cached dim frames serve only the amount they were made for; at another amount the normal
    // frames are searched.
    const bool dimmed = dim > 0.0f && dim == cachedDim;

    const juce::Image* found = nullptr;
    const Key* foundKey = nullptr;

    for (auto* sized : { &current, &previous })
    {
        auto& frames = dimmed ? sized->dimFrames : sized->frames;
        auto it = frames.find (frame);

        if (it != frames.end() && it->second.isValid())
        {
            found = &it->second;
            foundKey = &sized->key;
            break;
        }
    }

    if (found == nullptr || ! isFinite (dest))
        return false;

    auto source = found->getBounds().toFloat();

    // Only the covered part is mapped onto dest; the whole image would include its partly empty
    // border pixels and shift the art.
    if (foundKey->coveredWidth > 0.0f && foundKey->coveredHeight > 0.0f)
        source = { foundKey->offsetX, foundKey->offsetY, foundKey->coveredWidth, foundKey->coveredHeight };

    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (opacity);
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    // The offset goes first, then the scale, then the move to dest. With offset 0.25, covered
    // width 200 and dest width 100, image x 200.25 becomes 200, then 100, the right edge of dest.
    g.drawImageTransformed (*found,
                            juce::AffineTransform::translation (-source.getX(), -source.getY())
                                .scaled (dest.getWidth() / source.getWidth(), dest.getHeight() / source.getHeight())
                                .translated (dest.getX(), dest.getY()));
    return true;
}

ScaledSheet::Sized& ScaledSheet::sizedFor (const Key& key, float dim)
{
    // The swap brings back the previous size if it matches. Otherwise the older set is replaced:
    // with A current and B previous, asking for C leaves C current and A previous.
    if (current.key != key)
    {
        std::swap (current, previous);

        if (current.key != key)
        {
            current = Sized();
            current.key = key;
        }
    }

    // Both sets are emptied because they share one cachedDim, which stretchExisting relies on for
    // either. Drawing undimmed leaves the dim frames in place.
    if (dim > 0.0f && dim != cachedDim)
    {
        current.dimFrames.clear();
        previous.dimFrames.clear();
        current.dimBodies.clear();
        previous.dimBodies.clear();
        cachedDim = dim;
    }

    return current;
}

const juce::Image* ScaledSheet::frameImage (Sized& sized, int frame, float dim, const Resample& resample)
{
    frame = clampFrame (frame);

    auto it = sized.frames.find (frame);

    if (it == sized.frames.end())
    {
        const auto source = image.getClippedImage (frameSourceArea (frame));
        auto resampled = resample != nullptr ? resample (source) : juce::Image();
        // An invalid result is stored as well, so a failed frame isn't tried again while this set
        // lives.
        it = sized.frames.emplace (frame, juce::NativeImageType().convert (resampled)).first;
    }

    if (! it->second.isValid())
        return nullptr;

    if (dim <= 0.0f)
        return &it->second;

    auto dimIt = sized.dimFrames.find (frame);

    if (dimIt == sized.dimFrames.end())
    {
        // The grey frame is made from the resampled one, so dimming needs no second resampling.
        // The conversion to ARGB makes the pixel casts below valid.
        const auto normal = juce::SoftwareImageType().convert (it->second).convertedToFormat (juce::Image::ARGB);
        juce::Image grey (juce::Image::ARGB, normal.getWidth(), normal.getHeight(), false, juce::SoftwareImageType());

        const juce::Image::BitmapData in (normal, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData out (grey, juce::Image::BitmapData::writeOnly);
        const float factor = 1.0f - std::min (1.0f, dim);

        for (int y = 0; y < normal.getHeight(); ++y)
        {
            for (int x = 0; x < normal.getWidth(); ++x)
            {
                const auto* p = reinterpret_cast<const juce::PixelARGB*> (in.getPixelPointer (x, y));
                // The three weights sum to 1, so the grey of a premultiplied pixel stays within
                // its alpha. Red 200, green 100 and blue 50 give 124.2; a dim of 0.25 makes the
                // factor 0.75 and the stored value 93.
                const float luma = ((float) p->getRed() * 0.299f + (float) p->getGreen() * 0.587f)
                                 + (float) p->getBlue() * 0.114f;
                const auto v = (juce::uint8) juce::jlimit (0L, 255L, std::lround (luma * factor));
                reinterpret_cast<juce::PixelARGB*> (out.getPixelPointer (x, y))->setARGB (p->getAlpha(), v, v, v);
            }
        }

        dimIt = sized.dimFrames.emplace (frame, juce::NativeImageType().convert (grey)).first;
    }

    return &dimIt->second;
}

} // namespace norvek
