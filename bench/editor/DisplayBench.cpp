// Cost of painting the tuner's display widgets as a display tick makes them
// repaint: each widget's own repaint area, at the default window (the design
// canvas scaled by 1215 / 4960) and at twice that, into an ARGB image. The
// LED sheets are drawn from their caches, as on every tick after the first.

#include "CentsMeter.h"
#include "CentsReadout.h"
#include "NoteDisplay.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace norvek::tuner;

constexpr float kDefaultScale = 1215.0f / 4960.0f;

struct Gui
{
    juce::ScopedJuceInitialiser_GUI init;
};

// Paints `area` (design pixels) of a widget as JUCE does for a repaint of it:
// an image of the area's device pixels, clipped to it.
class Painter
{
public:
    Painter (juce::Component& w, juce::Rectangle<int> area, float s)
        : widget (w),
          scale (s),
          designArea (area),
          device ((area.toFloat() * s).getSmallestIntegerContainer()),
          target (juce::Image::ARGB, device.getWidth(), device.getHeight(), true, juce::SoftwareImageType())
    {
        widget.setBounds (0, 0, 4860, 1498);
    }

    void paint()
    {
        juce::Graphics g (target);
        g.setOrigin (-device.getPosition());
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (designArea);
        widget.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (target.getPixelData());
    }

private:
    juce::Component& widget;
    float scale;
    juce::Rectangle<int> designArea;
    juce::Rectangle<int> device;
    juce::Image target;
};

float scaleOf (const benchmark::State& state)
{
    return kDefaultScale * (float) state.range (0);
}

void scales (benchmark::internal::Benchmark* b)
{
    b->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
}

// A note with an accidental: the lit sign with its glow.
void BM_NoteDisplaySharp (benchmark::State& state)
{
    static Gui gui;
    NoteDisplay display;
    display.setReading (61, true);
    Painter painter (display, NoteDisplay::paintedArea(), scaleOf (state));

    for (auto _ : state)
        painter.paint();
}
BENCHMARK (BM_NoteDisplaySharp)->Apply (scales);

// A natural note: the engraved sign.
void BM_NoteDisplayNatural (benchmark::State& state)
{
    static Gui gui;
    NoteDisplay display;
    display.setReading (69, true);
    Painter painter (display, NoteDisplay::paintedArea(), scaleOf (state));

    for (auto _ : state)
        painter.paint();
}
BENCHMARK (BM_NoteDisplayNatural)->Apply (scales);

CentsMeter& tunerMeter (CentsMeter& meter, int mode)
{
    meter.setBluePeak (0.57f);
    meter.mode = mode;
    meter.strobeSpeed = 0.155f;
    meter.strobeCurve = 1.7f;
    meter.setReading (13.0f, true, 1000.0 / 60.0);
    return meter;
}

// The needle between two LEDs, one of them cross-faded, and the arrow.
void BM_CentsMeterNeedle (benchmark::State& state)
{
    static Gui gui;
    CentsMeter meter;
    Painter painter (tunerMeter (meter, 0), CentsMeter::meterRegion(), scaleOf (state));
    painter.paint(); // resamples and caches the frames

    for (auto _ : state)
        painter.paint();
}
BENCHMARK (BM_CentsMeterNeedle)->Apply (scales);

// A moving strobe band: most LEDs cross-faded, the region repainted every tick.
void BM_CentsMeterStrobe (benchmark::State& state)
{
    static Gui gui;
    CentsMeter meter;
    Painter painter (tunerMeter (meter, 1), CentsMeter::meterRegion(), scaleOf (state));
    painter.paint();

    for (auto _ : state)
    {
        meter.setReading (13.0f, true, 1000.0 / 60.0);
        painter.paint();
    }
}
BENCHMARK (BM_CentsMeterStrobe)->Apply (scales);

// A new value: the window with its digits.
void BM_CentsReadoutWindow (benchmark::State& state)
{
    static Gui gui;
    CentsReadout readout;
    readout.setReading (-13.0f, true);
    Painter painter (readout, CentsReadout::windowArea(), scaleOf (state));

    for (auto _ : state)
        painter.paint();
}
BENCHMARK (BM_CentsReadoutWindow)->Apply (scales);

// The whole readout with its side lines, as a full repaint draws it.
void BM_CentsReadoutWhole (benchmark::State& state)
{
    static Gui gui;
    CentsReadout readout;
    readout.setReading (-13.0f, true);
    Painter painter (readout, { 1680, 900, 1500, 115 }, scaleOf (state));

    for (auto _ : state)
        painter.paint();
}
BENCHMARK (BM_CentsReadoutWhole)->Apply (scales);

} // namespace

BENCHMARK_MAIN();
