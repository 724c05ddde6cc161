#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

namespace norvek
{

// Exact-area box resampling: returns a new dstW x dstH ARGB image (premultiplied)
// in which the whole of src is mapped onto area, given in destination pixel
// coordinates. Pixels outside area are transparent; partly covered edge pixels
// get the covered fraction of their alpha. An area of no width or height (or a
// non-finite one), or an invalid source, gives a fully transparent image.
// Sizes below 1 become 1. Any thread (it touches only its arguments).
juce::Image areaResampleInto (const juce::Image& src, juce::Rectangle<float> area, int dstW, int dstH);

// A sprite sheet of equal frames stacked vertically, drawn pixel-exact: each
// frame is resampled once for the device size and sub-pixel position it appears
// at, cached for the current and the previous device size, and then copied 1:1
// onto the device pixel grid. A grey, dimmed variant is cached beside it. While
// an editor is resized live, frames already cached are stretched instead.
// Message thread only (it is drawn from paint). A movable value; assigning a new
// sheet drops every cached frame.
class ScaledSheet
{
public:
    // One device rendering of the art: the cached image size in device pixels,
    // and where the art lies inside it (multiples of 1/16 device pixel).
    struct Key
    {
        int deviceWidth = 0;
        int deviceHeight = 0;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        float coveredWidth = 0.0f;
        float coveredHeight = 0.0f;

        bool operator== (const Key& other) const noexcept;
        bool operator!= (const Key& other) const noexcept { return ! operator== (other); }
    };

    // The opaque inside of a cached frame, kept as an RGB copy: copying it
    // needs no blending, which about halves the cost of a cached draw (more on
    // RGB window images). The area is empty when the frame has no large opaque
    // inside.
    struct OpaqueBody
    {
        juce::Rectangle<int> area;
        juce::Image pixels;
    };

    // The frames cached for one key, by frame index, in the native image type,
    // with their opaque insides.
    struct Sized
    {
        Key key;
        std::map<int, juce::Image> frames;
        std::map<int, juce::Image> dimFrames;
        std::map<int, OpaqueBody> bodies;
        std::map<int, OpaqueBody> dimBodies;
    };

    // Resamples one frame's source image to the cache's device size.
    using Resample = std::function<juce::Image (const juce::Image& frameSource)>;

    // An empty sheet of one frame: draws nothing.
    ScaledSheet() = default;

    // A sheet of frameCount frames (fewer than 1 counts as 1); frame k occupies
    // rows [k * h, (k + 1) * h) with h = image height / frameCount.
    ScaledSheet (juce::Image sheetImage, int frameCount);

    // Draws frame (clamped to the sheet) into dest, a rectangle in the
    // coordinates of g, which paints component c. opacity multiplies the
    // drawing; dim > 0 draws the grey variant at that level. Nothing is drawn for
    // an invalid sheet or a destination that covers less than 1/32 of a device
    // pixel in width or height.
    void draw (juce::Graphics& g, const juce::Component& c, int frame, juce::Rectangle<float> dest,
               float opacity, float dim);

    // The live-resize shortcut: stretches a frame cached for either device size
    // into dest. False when neither cache holds the frame.
    bool stretchExisting (juce::Graphics& g, int frame, juce::Rectangle<float> dest, float opacity, float dim);

    // The cache for key: the current one, or the previous one (which then
    // becomes current), or else a fresh one replacing the older of the two. A new
    // dim level drops the dimmed frames of both caches.
    Sized& sizedFor (const Key& key, float dim);

    // The cached image of frame (clamped) in sized, made with resample when
    // missing; the dimmed variant when dim > 0.
    const juce::Image* frameImage (Sized& sized, int frame, float dim, const Resample& resample);

    // The opaque inside of a frame image: what is left after trimming at most
    // two edge rows and columns on each side that hold any transparency, when it
    // is wholly opaque and at least half the image; else an empty body. Drawn
    // apart from the edges only at full opacity.
    static OpaqueBody findOpaqueBody (const juce::Image& frame);

    // Whether a sheet whose last resample took lastMs stretches during a live
    // resize in the given mode: modes 0 and 3 always, mode 2 only after a
    // resample slower than 4 ms, any other mode never.
    static bool stretchesWhileLive (int mode, double lastMs) noexcept;

    // What the sheet holds, for the editor and for tests.
    const juce::Image& getImage() const noexcept { return image; }
    int getFrameCount() const noexcept { return frameCount; }
    float getCachedDim() const noexcept { return cachedDim; }
    double getLastResampleMs() const noexcept { return lastResampleMs; }
    const Sized& getCurrent() const noexcept { return current; }
    const Sized& getPrevious() const noexcept { return previous; }

private:
    int clampFrame (int frame) const noexcept;
    void copyExact (juce::Graphics& g, const juce::Image& frame, const OpaqueBody& body,
                    juce::Rectangle<float> target, double pps, float opacity) const;
    juce::Rectangle<int> frameSourceArea (int frame) const noexcept;

    juce::Image image;
    int frameCount = 1;
    float cachedDim = 0.0f;
    double lastResampleMs = 0.0;
    Sized current;
    Sized previous;
};

} // namespace norvek
