/*
 * Ties sliders and buttons to plug-in parameters and records which parameter a component stands
 * for. Both attach overloads look the id up, build an attachment that shares the undo manager, and
 * then call mapComponent, which looks the id up again and fills in a missing title and test id.
 */
#include "ControlAttachments.h"

#include "AutomationIds.h"

namespace norvek
{

// The lookup keeps a reference to state, so state must outlive any call of findParameter.
ControlAttachments::ControlAttachments (juce::AudioProcessorValueTreeState& state)
    : findParameter ([&state] (juce::StringRef id) { return state.getParameter (id); }),
      undoManager (state.undoManager)
{
}

ControlAttachments::~ControlAttachments()
{
    // The map first, then the attachments, buttons before sliders.
    componentParameters.clear();
    // An attachment's destructor removes its listener from the control, so the controls must still
    // exist here.
    buttonAttachments.clear();
    sliderAttachments.clear();
}

void ControlAttachments::attach (juce::Slider& slider, juce::StringRef parameterId)
{
    auto* parameter = findParameter (parameterId);
    if (parameter == nullptr)
        return;

    sliderAttachments.push_back (std::make_unique<SliderAttachment> (*parameter, slider, undoManager));
    mapComponent (slider, parameterId);
}

void ControlAttachments::attach (juce::Button& button, juce::StringRef parameterId)
{
    auto* parameter = findParameter (parameterId);
    if (parameter == nullptr)
        return;

    buttonAttachments.push_back (std::make_unique<ButtonAttachment> (*parameter, button, undoManager));
    mapComponent (button, parameterId);
}

void ControlAttachments::mapComponent (juce::Component& component, juce::StringRef parameterId)
{
    auto* parameter = findParameter (parameterId);
    if (parameter == nullptr)
        return;

    componentParameters[&component] = parameter;

    if (component.getTitle().isEmpty())
        component.setTitle (parameter->getName (256));

    if (e2e::testId (component).isEmpty())
        e2e::setTestId (component, parameterId);
}

} // namespace norvek
