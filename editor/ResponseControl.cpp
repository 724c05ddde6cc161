/*
 * Shows a knob on a horizontal track and binds its value to the "response" parameter. The outer
 * component paints nothing and gives its whole area to the inner slider, which draws the knob and
 * takes the mouse. Drawing and mouse mapping both take their positions from the response geometry.
 */
#include "ResponseControl.h"

#include "TunerArt.h"
#include "ResponseTrackGeometry.h"

#include <BinaryData.h>

namespace norvek::tuner
{

ResponseControl::Track::Track()
    : norvek::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox),
      knob (art::cached ("knob", BinaryData::slider_knob_png, BinaryData::slider_knob_pngSize), 1)
{
    jumpThreshold = response::kJumpThreshold;
    dragScale = response::kDragScale;
    setMouseDragSensitivity (response::kDragSensitivity);
}

void ResponseControl::Track::paint (juce::Graphics& g)
{
    // At proportions 0 and 1 the centre of this rectangle lies on the two x values handleEnds
    // returns. If only one of them changed, the knob would no longer sit where a press maps.
    knob.draw (g, *this, 0, response::knobBounds (valueToProportionOfLength (getValue())), 1.0f, 0.0f);
}

std::pair<float, float> ResponseControl::Track::handleEnds()
{
    return response::trackEnds();
}

ResponseControl::ResponseControl (juce::AudioProcessorValueTreeState& state, ControlAttachments& attachments,
                                  const juce::String& tooltip)
    : track (std::make_unique<Track>())
{
    // The attachments reach the parameter through the tree they were made for.
    juce::ignoreUnused (state);

    track->setTooltip (tooltip);
    track->setDescription (tooltip);
    attachments.attach (*track, "response");
    addAndMakeVisible (*track);
}

void ResponseControl::paint (juce::Graphics&) {}

void ResponseControl::resized()
{
    track->setBounds (getLocalBounds());
}

} // namespace norvek::tuner
