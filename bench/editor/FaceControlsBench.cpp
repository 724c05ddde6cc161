// Cost of painting each face control (art buttons, source button, reference
// and response controls) into an image at the default window (1215 points
// wide) and at 2x, with the art already cached for that device size, as
// every paint after the first is.

#include "ArtButton.h"
#include "ReferenceControl.h"
#include "ResponseControl.h"
#include "SourceButton.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace norvek::tuner;

// The design canvas scaled into a window width as the editor scales it.
struct Face : juce::Component
{
    // The canvas has a 50-unit margin on each side, so the face is 4860 + 100 = 4960 by 1498 + 100
    // = 1598 units. A 1215-point window gives a scale of about 0.245 and a height of 391.
    explicit Face (int windowWidth) : scale ((float) windowWidth / 4960.0f)
    {
        setSize (windowWidth, juce::roundToInt (1598.0f * scale));
        canvas.setBounds (0, 0, 4860, 1498);
        // The translation comes before the scaling, so the margin shrinks with the face: 50 units
        // become about 12 points at 1215 wide.
        canvas.setTransform (juce::AffineTransform::translation (50.0f, 50.0f).scaled (scale));
        addAndMakeVisible (canvas);
    }

    // The bounds are in canvas units, unscaled. The canvas does not own the control, which stays
    // the caller's.
    void place (juce::Component& c, juce::Rectangle<int> bounds)
    {
        c.setBounds (bounds);
        canvas.addAndMakeVisible (c);
    }

    const float scale;
    juce::Component canvas;
};

// Paints the control as the window would: into its device-pixel area.
void paintOnce (juce::Component& control, juce::Image& image, float scale)
{
    // The image is reused for each paint, so without this clear, partly transparent pixels would
    // build up over the previous pass.
    image.clear (image.getBounds());
    juce::Graphics g (image);
    // The control paints in canvas units from its own top left corner, and this transform alone
    // brings it to device pixels.
    g.addTransform (juce::AffineTransform::scale (scale));
    control.paintEntireComponent (g, false);
}

template <typename Control>
void paintControl (benchmark::State& state, Control& control, juce::Rectangle<int> bounds)
{
    const auto width = (int) state.range (0);
    Face face (width);
    face.place (control, bounds);

    // The extra pixel keeps a partly covered last row or column when the size rounds down: a
    // height of 206 units at 1215 wide is 50.46 pixels, which rounds to 50 and needs 51.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) bounds.getWidth() * face.scale) + 1,
                       juce::roundToInt ((float) bounds.getHeight() * face.scale) + 1, true);
    paintOnce (control, image, face.scale); // decode and cache the art for this size

    for (auto _ : state)
    {
        paintOnce (control, image, face.scale);
        // Reading a pixel back makes the painted result count as used. This read and the clear in
        // paintOnce are part of the measured time.
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }

    state.SetLabel ((juce::String (width) + " points wide").toStdString());
    // The control belongs to the caller and outlives the face, so it is detached before the face
    // is destroyed.
    face.canvas.removeChildComponent (&control);
}

void BM_MuteButton (benchmark::State& state)
{
    MuteButton button;
    paintControl (state, button, { 3643, 1190, 488, 178 });
}

void BM_MuteButtonOn (benchmark::State& state)
{
    MuteButton button;
    // The state is set before paintControl, so the untimed first paint already prepares the look
    // that the loop measures.
    button.setToggleState (true, juce::dontSendNotification);
    paintControl (state, button, { 3643, 1190, 488, 178 });
}

void BM_StrobeButton (benchmark::State& state)
{
    StrobeButton button;
    paintControl (state, button, { 729, 1190, 488, 178 });
}

void BM_CogButton (benchmark::State& state)
{
    CogButton button;
    paintControl (state, button, { 4400, 1174, 211, 206 });
}

void BM_SourceButtonInt (benchmark::State& state)
{
    SourceButton button;
    paintControl (state, button, { 4158, 1174, 211, 206 });
}

void BM_SourceButtonExt (benchmark::State& state)
{
    SourceButton button;
    button.external = 1;
    paintControl (state, button, { 4158, 1174, 211, 206 });
}

void BM_ReferenceControl (benchmark::State& state)
{
    ReferenceControl control;
    // The range goes in before the value, so that 440 lies inside the limits in force when it is
    // set.
    control.setRange (415.0, 466.0, 1.0);
    control.setValue (440.0, juce::dontSendNotification);
    paintControl (state, control, { 262, 1199, 382, 154 });
}

void BM_ResponseTrack (benchmark::State& state)
{
    ResponseControl::Track track;
    track.setRange (0.0, 1.0, 0.01);
    track.setValue (0.5, juce::dontSendNotification);
    paintControl (state, track, { 1726, 1221, 1408, 142 });
}

} // namespace

// Each Arg arrives as state.range (0), the window width in points; 2430 is twice 1215.
BENCHMARK (BM_MuteButton)->Arg (1215)->Arg (2430)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MuteButtonOn)->Arg (1215)->Arg (2430)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_StrobeButton)->Arg (1215)->Arg (2430)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_CogButton)->Arg (1215)->Arg (2430)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SourceButtonInt)->Arg (1215)->Arg (2430)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SourceButtonExt)->Arg (1215)->Arg (2430)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ReferenceControl)->Arg (1215)->Arg (2430)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ResponseTrack)->Arg (1215)->Arg (2430)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // The benchmarks create components, so JUCE has to be initialised before they run and stay so
    // until they finish.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
