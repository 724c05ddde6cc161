#pragma once

#include "ParameterAttachments.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace norvek
{

// Attachments of sliders and buttons to the plug-in's parameters, and the map
// from component to parameter by which the editor answers the host. Owned by
// the product editor; destroyed before its components and the tree state.
// The attachments show the parameters' own values, never a value a host wrote
// that the parameter refused. Message thread only (the attachments carry
// changes between threads).
class ControlAttachments
{
public:
    explicit ControlAttachments (juce::AudioProcessorValueTreeState& state);
    ~ControlAttachments();

    ControlAttachments (const ControlAttachments&) = delete;
    ControlAttachments& operator= (const ControlAttachments&) = delete;

    // Attaches and maps the control when the parameter exists; an unknown id
    // changes nothing (the control works unattached).
    void attach (juce::Slider& slider, juce::StringRef parameterId);
    void attach (juce::Button& button, juce::StringRef parameterId);

    // Maps the component to the parameter (replacing an earlier mapping);
    // gives it the parameter's name as title and the parameter id as test-id
    // when it has none yet.
    void mapComponent (juce::Component& component, juce::StringRef parameterId);

    std::function<juce::RangedAudioParameter* (juce::StringRef id)> findParameter;
    juce::UndoManager* undoManager = nullptr;
    std::vector<std::unique_ptr<SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<ButtonAttachment>> buttonAttachments;
    std::map<juce::Component*, juce::RangedAudioParameter*> componentParameters;
};

} // namespace norvek
