// Cost of the pixel-exact sprite sheets on a face-sized background: the exact
// area resample of a 4860 x 1498 opaque image to the default window and to 2x,
// and one sheet draw once the frame is cached.

#include "ScaledSheet.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int kArtWidth = 4860;
constexpr int kArtHeight = 1498;

// A synthetic face: opaque gradients with some noise and a few hard edges,
// so the filter sees the kind of detail real art has.
const juce::Image& faceArt()
{
    static const juce::Image art = []
    {
        juce::Image image (juce::Image::ARGB, kArtWidth, kArtHeight, false, juce::SoftwareImageType());
        juce::Random random (750);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < kArtHeight; ++y)
        {
            for (int x = 0; x < kArtWidth; ++x)
            {
                const auto noise = random.nextInt (24) - 12;
                const auto stripe = ((x / 97) + (y / 61)) % 2 == 0 ? 30 : 0;
                const auto r = juce::jlimit (0, 255, x * 255 / kArtWidth + noise + stripe);
                const auto g = juce::jlimit (0, 255, y * 255 / kArtHeight + noise);
                const auto b = juce::jlimit (0, 255, (int) (127.5 + 127.5 * std::sin (x * 0.01 + y * 0.003)) + noise);
                reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y))
                    ->setARGB (255, (juce::uint8) r, (juce::uint8) g, (juce::uint8) b);
            }
        }

        return image;
    }();

    return art;
}

// The background's destination at the default window (1191 x 367 device
// pixels at scale 1) and at 2x. As on the real canvas the art ends inside the
// last column and row (1215 points wide, it covers 1190.5 x 366.9375 device
// pixels), so the edges are partly transparent.
juce::Rectangle<float> coveredArea (int w, int h)
{
    return { 0.0f, 0.0f, (float) w - 0.5f, (float) h - 0.0625f };
}

void resampleArgs (benchmark::internal::Benchmark* b)
{
    b->Args ({ 1191, 367 })->Args ({ 2382, 734 })->Unit (benchmark::kMillisecond);
}

struct Gui
{
    juce::ScopedJuceInitialiser_GUI init;
};

void BM_AreaResample (benchmark::State& state)
{
    const auto& art = faceArt();
    const auto w = (int) state.range (0);
    const auto h = (int) state.range (1);

    for (auto _ : state)
    {
        auto out = norvek::areaResampleInto (art, coveredArea (w, h), w, h);
        benchmark::DoNotOptimize (out.getPixelData());
    }
}
BENCHMARK (BM_AreaResample)->Apply (resampleArgs);

// Paints the background as the canvas does: the whole art into a window-sized
// component, one device pixel per unit, onto an ARGB window image (what JUCE
// paints X11 windows into where the display offers ARGB visuals).
struct Window
{
    Window (int w, int h) : target (juce::Image::ARGB, w, h, true, juce::SoftwareImageType())
    {
        component.setSize (w, h);
    }

    void paint (norvek::ScaledSheet& sheet)
    {
        juce::Graphics g (target);
        sheet.draw (g, component, 0, coveredArea (target.getWidth(), target.getHeight()), 1.0f, 0.0f);
    }

    juce::Image target;
    juce::Component component;
};

// The first draw at a size: resample, cache and copy.
void BM_SheetFirstDraw (benchmark::State& state)
{
    static Gui gui;
    Window window ((int) state.range (0), (int) state.range (1));

    for (auto _ : state)
    {
        norvek::ScaledSheet sheet (faceArt(), 1);
        window.paint (sheet);
        benchmark::DoNotOptimize (window.target.getPixelData());
    }
}
BENCHMARK (BM_SheetFirstDraw)->Apply (resampleArgs);

// Every later paint at that size: one 1:1 copy of the cached frame.
void BM_SheetCachedDraw (benchmark::State& state)
{
    static Gui gui;
    Window window ((int) state.range (0), (int) state.range (1));
    norvek::ScaledSheet sheet (faceArt(), 1);
    window.paint (sheet);

    for (auto _ : state)
    {
        window.paint (sheet);
        benchmark::DoNotOptimize (window.target.getPixelData());
    }

    state.counters["resampleMs"] = sheet.getLastResampleMs();
}
BENCHMARK (BM_SheetCachedDraw)->Apply (resampleArgs);

} // namespace

BENCHMARK_MAIN();
