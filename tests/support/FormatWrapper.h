#pragma once

// A plug-in format's wrapper around an editor: the window a host embeds. It
// sizes the editor to itself through the editor's constrainer, as JUCE's LV2
// wrapper does (setBoundsConstrained), or directly, as its VST3 wrapper does.
// Message thread only; the editor outlives it.

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace norvek::test
{

class FormatWrapper final : public juce::Component
{
public:
    enum class Sizing
    {
        constrained,
        direct
    };

    FormatWrapper (juce::AudioProcessorEditor& e, Sizing s) : editor (e), sizing (s)
    {
        setOpaque (true);
        setSize (editor.getWidth(), editor.getHeight());
        addAndMakeVisible (editor);
    }

    ~FormatWrapper() override { removeChildComponent (&editor); }

    void resized() override
    {
        if (sizing == Sizing::constrained)
        {
            const auto area = editor.getLocalArea (this, getLocalBounds());
            editor.setBoundsConstrained ({ area.getWidth(), area.getHeight() });
        }
        else
            editor.setBounds (getLocalBounds());

        if (onResized != nullptr)
            onResized();
    }

    void paint (juce::Graphics& g) override
    {
        if (onPaint != nullptr)
            onPaint (g);

        g.fillAll (juce::Colours::black);
    }

    std::function<void()> onResized;
    std::function<void (juce::Graphics&)> onPaint;

private:
    juce::AudioProcessorEditor& editor;
    Sizing sizing;
};

} // namespace norvek::test
