/*
 * Tells the host which parameter a control stands for by looking up the control and then its
 * parents in the attachments' map, and settles keyboard focus again whenever the editor's parents
 * change.
 */
#include "ParameterMappedEditor.h"

#include "ControlAttachments.h"
#include "DialogOverlay.h"

namespace norvek
{

ParameterMappedEditor::ParameterMappedEditor (juce::AudioProcessor& p, ControlAttachments& attachments)
    : juce::AudioProcessorEditor (p),
      controlAttachments (attachments),
      tooltipWindow (std::make_unique<ThemedTooltipWindow> (this, kTooltipDelayMs))
{
    tooltipWindow->setOpaque (false);
}

ParameterMappedEditor::~ParameterMappedEditor() = default;

int ParameterMappedEditor::getControlParameterIndex (juce::Component& c)
{
    const auto& map = controlAttachments.componentParameters;

    // A null parameter counts as no entry, so the search goes on to the parent.
    for (auto* component = &c; component != nullptr; component = component->getParentComponent())
        if (const auto found = map.find (component); found != map.end() && found->second != nullptr)
            return found->second->getParameterIndex();

    return -1;
}

void ParameterMappedEditor::parentHierarchyChanged()
{
    juce::AudioProcessorEditor::parentHierarchyChanged();
    keepClicksFromTakingFocus (*this);

    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    {
        auto* top = getTopLevelComponent();

        // An editor without a parent is its own top-level component, so there's no window to
        // change yet.
        if (top != this && dynamic_cast<juce::ResizableWindow*> (top) != nullptr)
            top->setWantsKeyboardFocus (false);
    }
}

} // namespace norvek
