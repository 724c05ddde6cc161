#pragma once

// Paints the tuner's display widgets over the face art the way the canvas
// shows them: a surface of the design canvas (4860 x 1498 plus a 50-pixel
// margin) scaled as a whole into an image. Headless; message thread.

#include "CentsMeter.h"
#include "CentsReadout.h"
#include "NoteDisplay.h"
#include "ScaledSheet.h"
#include "TunerArt.h"

#include <BinaryData.h>

#include <cmath>

namespace norvek::tuner::testing
{

class FaceSurface : public juce::Component
{
public:
    static constexpr int kMargin = 50;
    static constexpr int kWidth = 4860 + 2 * kMargin;
    static constexpr int kHeight = 1498 + 2 * kMargin;

    FaceSurface()
        : background (art::cached ("bg", BinaryData::face_bg_png, BinaryData::face_bg_pngSize), 1)
    {
        setBounds (0, 0, kWidth, kHeight);
        for (auto* widget : std::initializer_list<juce::Component*> { &note, &meter, &readout })
        {
            widget->setBounds (kMargin, kMargin, 4860, 1498);
            addAndMakeVisible (widget);
        }
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        background.draw (g, *this, 0, { (float) kMargin, (float) kMargin, 4860.0f, 1498.0f }, 1.0f, 0.0f);
    }

    // The whole surface at `scale` device pixels per design pixel (0.245 is
    // the default window, 1215 x 392).
    juce::Image render (float scale)
    {
        juce::Image image (juce::Image::ARGB, (int) std::round ((float) kWidth * scale),
                           (int) std::round ((float) kHeight * scale), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        paintEntireComponent (g, false);
        return image;
    }

    NoteDisplay note;
    CentsMeter meter;
    CentsReadout readout;

private:
    ScaledSheet background;
};

// One widget alone over transparency, at `scale`, cropped to a design-pixel
// area (in the widget's own coordinates).
inline juce::Image paintWidget (juce::Component& widget, float scale, juce::Rectangle<float> area)
{
    const auto device = (area * scale).getSmallestIntegerContainer();
    juce::Image image (juce::Image::ARGB, std::max (device.getWidth(), 1), std::max (device.getHeight(), 1), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setOrigin (-device.getPosition());
    g.addTransform (juce::AffineTransform::scale (scale));
    widget.paintEntireComponent (g, false);
    return image;
}

inline juce::File snapshotFolder()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("VX_UI_SNAPSHOT_DIR", {});
    juce::File folder (fromEnvironment.isNotEmpty() ? fromEnvironment : juce::String (VX_EDITOR_SNAPSHOT_DIR));
    folder.createDirectory();
    return folder;
}

inline bool savePng (const juce::Image& image, const juce::String& name)
{
    const auto file = snapshotFolder().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

} // namespace norvek::tuner::testing
