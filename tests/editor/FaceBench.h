#pragma once

#include "StubProcessor.h"
#include "ControlAttachments.h"
#include "ScaledSheet.h"
#include "TunerParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

// What the face controls need around them in a test: the tuner's parameters
// on a bare processor, and a design canvas of 4860 x 1498 art pixels that is
// scaled, margin included, into a window of a given width as the editor
// scales its canvas. Message thread only.
namespace norvek::tuner::test
{

// The tuner's four parameters, nothing else.
class ParameterHost : public norvek::test::StubProcessor
{
public:
    ParameterHost() : state (*this, nullptr, "PARAMS", makeParameterLayout()) {}

    const juce::String getName() const override { return "Parameter Host"; }

    float raw (juce::StringRef id) const { return state.getRawParameterValue (id)->load(); }

    juce::AudioProcessorValueTreeState state;
};

// The face: the design canvas with (optionally) the face background, scaled
// into a window width w as the editor does it: canvas plus 50-pixel margin,
// 4960 x 1598 art pixels, to w x round (w * 1598 / 4960).
class Face : public juce::Component
{
public:
    static constexpr float kCanvasWidth = 4960.0f;
    static constexpr float kCanvasHeight = 1598.0f;

    explicit Face (int windowWidth, juce::Image background = {})
        : scale ((float) windowWidth / kCanvasWidth), canvas (std::move (background))
    {
        setSize (windowWidth, juce::roundToInt (kCanvasHeight * scale));
        canvas.setBounds (0, 0, 4860, 1498);
        canvas.setTransform (juce::AffineTransform::translation (50.0f, 50.0f).scaled (scale));
        addAndMakeVisible (canvas);
    }

    // Adds a control at its place on the face, in design pixels.
    void place (juce::Component& c, int x, int y, int w, int h)
    {
        c.setBounds (x, y, w, h);
        canvas.addAndMakeVisible (c);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    struct Canvas : public juce::Component
    {
        explicit Canvas (juce::Image image) : background (std::move (image), 1)
        {
            setInterceptsMouseClicks (true, true);
        }

        void paint (juce::Graphics& g) override
        {
            background.draw (g, *this, 0, getLocalBounds().toFloat(), 1.0f, 0.0f);
        }

        ScaledSheet background;
    };

    const float scale;
    Canvas canvas;
};

} // namespace norvek::tuner::test
