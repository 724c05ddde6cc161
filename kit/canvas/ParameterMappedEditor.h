#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace norvek
{

class ControlAttachments;

// The kit's tooltip window: a JUCE tooltip window drawn by the look-and-feel
// of the editor it lives in. Message thread only.
class ThemedTooltipWindow final : public juce::TooltipWindow
{
public:
    using juce::TooltipWindow::TooltipWindow;
};

// The plug-in editor base of every kit editor: tells the host which
// parameter a control stands for, from the product's attachments, and owns
// the tooltip window. Message thread only.
class ParameterMappedEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int kTooltipDelayMs = 700;

    // attachments belongs to the product editor, which may construct it after
    // this base and destroy it before: it is only referred to here, and read
    // only while the host asks (never while this base is built or destroyed).
    ParameterMappedEditor (juce::AudioProcessor&, ControlAttachments& attachments);
    ~ParameterMappedEditor() override;

    // The index of the parameter of the first mapped component among c and
    // its parents; -1 when none is mapped.
    int getControlParameterIndex (juce::Component& c) override;

    // Clicks in the editor take no keyboard focus; the standalone window
    // does not want it either.
    void parentHierarchyChanged() override;

    ThemedTooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }

private:
    ControlAttachments& controlAttachments;
    std::unique_ptr<ThemedTooltipWindow> tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterMappedEditor)
};

} // namespace norvek
