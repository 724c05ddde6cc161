// Cost of the tuner face: one display tick with the repaint it causes, at the
// default window (1215 x 392) and at 2x (2430 x 783), for a steady 440 Hz
// tone, a tone gliding across a semitone and silence; the editor's open time
// to its first painted frame; one whole face painted with its art cached; one
// step of a resize drawn exactly; and the resident memory one open editor adds.
//
// The repaint is what the window's peer would do: the areas the tick
// invalidated are painted into the window's image, clipped to those areas
// (the copy to the screen is the display server's and is left out). The
// readings are published as the analysis thread would publish them.

#include "PluginEditor.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace
{

// Records every area the editor and its children ask to repaint.
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        all = true;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        region.add (area);
        return true;
    }
    void releaseResources() override {}

    juce::RectangleList<int> region;
    bool all = false;
};

struct Face
{
    Face (int width, int height)
    {
        editor.reset (dynamic_cast<VX750Editor*> (processor.createEditor()));
        editor->setSize (width, height);
        editor->setVisible (true);
        recorder = new RepaintRecorder();
        editor->setCachedComponentImage (recorder);
        image = juce::Image (juce::Image::RGB, width, height, true);
        paintAll(); // every sheet resampled for this size
    }

    ~Face() { editor->setCachedComponentImage (nullptr); }

    void paintAll()
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
        recorder->region.clear();
        recorder->all = false;
    }

    // Paints what was invalidated since the last paint; returns its pixels.
    int paintInvalidated()
    {
        if (recorder->all)
        {
            paintAll();
            return image.getWidth() * image.getHeight();
        }

        const auto region = recorder->region;
        recorder->region.clear();
        if (region.isEmpty())
            return 0;

        juce::Graphics g (image);
        g.reduceClipRegion (region);
        editor->paintEntireComponent (g, true);

        int pixels = 0;
        for (const auto& r : region)
            pixels += r.getWidth() * r.getHeight();
        return pixels;
    }

    void publish (float hz)
    {
        norvek::tuner::PitchReading r;
        if (hz > 0.0f)
        {
            const auto note = 69.0 + 12.0 * std::log2 (hz / 440.0);
            r.frequencyHz = hz;
            r.midiNote = (int) std::lround (note);
            r.cents = (float) (100.0 * (note - r.midiNote));
        }
        else
        {
            r.frequencyHz = 0.0f;
            r.midiNote = -1;
            r.cents = 0.0f;
        }
        processor.analyzer.reading.publish (r);
    }

    VX750Processor processor;
    std::unique_ptr<VX750Editor> editor;
    RepaintRecorder* recorder = nullptr; // owned by the editor
    juce::Image image;
};

struct Gui
{
    Gui() { juce::initialiseJuce_GUI(); }
};

// Resident memory, read from /proc, after handing freed heap back to the
// system (what the resampling scratch leaves behind is not the editor's).
double residentMb()
{
    malloc_trim (0);
    long pages = 0, resident = 0;
    if (auto* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (f);
    }
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

// Whether the decoded face sits in JUCE's image cache, under the key the
// tuner's art is cached with.
bool faceInImageCache()
{
    return juce::ImageCache::getFromHashCode ((juce::String ("vxtuner.art.") + "bg").hashCode64()).isValid();
}

// What one open editor adds, painted at the default size (scale 1) or at 2x
// with its window image: first in a process that had none (its widgets, the
// art decoded, every resampled frame), then beside it a second one. Only the
// first run in a process sees no editor before it (firstInProcess); run one
// scale per process (--benchmark_filter) for the first editor's figure.
void residentMemoryOfOneEditor (benchmark::State& state)
{
    static Gui gui;
    static bool firstInProcess = true;
    const int scale = (int) state.range (0);

    for (auto _ : state)
    {
        VX750Processor processor;
        const auto before = residentMb();
        Face first (1215 * scale, scale == 1 ? 392 : 783);
        const auto afterFirst = residentMb();
        Face second (1215 * scale, scale == 1 ? 392 : 783);
        const auto afterSecond = residentMb();
        state.counters["firstEditorMB"] = afterFirst - before;
        state.counters["anotherEditorMB"] = afterSecond - afterFirst;
        state.counters["faceInImageCache"] = faceInImageCache() ? 1.0 : 0.0;
    }

    state.counters["firstInProcess"] = firstInProcess ? 1.0 : 0.0;
    firstInProcess = false;
}

// Runs first, in a process where no editor has decoded the art yet.
BENCHMARK (residentMemoryOfOneEditor)->ArgName ("scale")->Arg (1)->Arg (2)->Iterations (1);

enum Signal
{
    steady440,
    glide,
    silence,
    strobe446
};

// Frequency of the signal at tick t (60 per second).
float signalHz (int signal, int64_t t)
{
    switch (signal)
    {
        case steady440: return 440.0f;
        case glide: return (float) (440.0 * std::pow (2.0, std::sin ((double) t * 0.02) * 0.6 / 12.0));
        case strobe446: return 446.0f;
        default: return 0.0f;
    }
}

void tickWithRepaint (benchmark::State& state)
{
    static Gui gui;
    const int scale = (int) state.range (0);
    const int signal = (int) state.range (1);
    Face face (1215 * scale, scale == 1 ? 392 : 783);

    if (signal == strobe446)
        face.processor.tunerState.strobe.set (true);

    // Settle the display on the signal first.
    int64_t t = 0;
    for (; t < 120; ++t)
    {
        face.publish (signalHz (signal, t));
        face.editor->tickNow();
        face.paintInvalidated();
    }

    int64_t pixels = 0;
    for (auto _ : state)
    {
        face.publish (signalHz (signal, t++));
        face.editor->tickNow();
        pixels += face.paintInvalidated();
    }

    state.counters["repaintedPx"] = benchmark::Counter ((double) pixels / (double) state.iterations());
}

BENCHMARK (tickWithRepaint)
    ->ArgNames ({ "scale", "signal" })
    ->ArgsProduct ({ { 1, 2 }, { steady440, glide, silence, strobe446 } })
    ->Unit (benchmark::kMicrosecond);

// One whole face painted into the window image: the background from its sheet
// cache and every widget on top, as a full repaint after an expose does.
void fullFacePaint (benchmark::State& state)
{
    static Gui gui;
    const int scale = (int) state.range (0);
    Face face (1215 * scale, scale == 1 ? 392 : 783);
    face.publish (446.0f);
    face.editor->tickNow();
    face.paintAll();

    for (auto _ : state)
        face.paintAll();
}

BENCHMARK (fullFacePaint)->ArgName ("scale")->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// From asking the processor for its editor to the first whole frame painted
// at the default size. The art decodes once per process (the image cache
// keeps it); the first open is reported apart.
double openOnceMs (VX750Processor& processor, int width, int height)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    std::unique_ptr<VX750Editor> editor (dynamic_cast<VX750Editor*> (processor.createEditor()));
    if (width != editor->getWidth())
        editor->setSize (width, height);
    juce::Image image (juce::Image::RGB, width, height, true);
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
    }
    return juce::Time::getMillisecondCounterHiRes() - start;
}

void openToFirstFrame (benchmark::State& state)
{
    static Gui gui;
    const int scale = (int) state.range (0);
    VX750Processor processor;

    static double firstOpenMs = -1.0;
    if (firstOpenMs < 0.0)
        firstOpenMs = openOnceMs (processor, 1215, 392);

    for (auto _ : state)
        benchmark::DoNotOptimize (openOnceMs (processor, 1215 * scale, scale == 1 ? 392 : 783));

    state.counters["firstOpenInProcessMs"] = firstOpenMs;
}

BENCHMARK (openToFirstFrame)->ArgName ("scale")->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->Iterations (10);

// One step of a resize from the default size, drawn exactly: a new window
// size and the whole face painted at it, every sheet resampled for it (what
// a host's resize or the first step of a drag costs; later steps of a live
// drag stretch the frames already made). The widths cycle through more sizes
// than the sheets cache.
void resizeStep (benchmark::State& state)
{
    static Gui gui;
    Face face (1215, 392);
    juce::Image window (juce::Image::RGB, 1400, 460, true);
    int step = 0;

    for (auto _ : state)
    {
        const int width = 1215 + 4 * (1 + step++ % 20);
        face.editor->setSize (width, juce::roundToInt (width * 392.0 / 1215.0));
        juce::Graphics g (window);
        face.editor->paintEntireComponent (g, true);
    }
}

BENCHMARK (resizeStep)->Unit (benchmark::kMillisecond)->Iterations (40);

} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
