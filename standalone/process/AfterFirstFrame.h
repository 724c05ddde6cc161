#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace norvek
{

// Runs an action once, as soon as a window's first frame is on its way to the
// screen (the first vertical blank after the window says it has painted), or
// after limitMs should it never paint: slow work that would hold that frame
// back goes there. Destroying it cancels the action. Message thread only; the
// window must outlive it.
class AfterFirstFrame : private juce::AsyncUpdater, private juce::Timer
{
public:
    AfterFirstFrame (juce::Component& window, std::function<bool()> hasPainted, std::function<void()> action,
                     int limitMs = 2000);
    ~AfterFirstFrame() override;

    // Whether the action has run.
    bool hasRun() const noexcept { return ran; }

private:
    void onBlank();
    void handleAsyncUpdate() override;
    void timerCallback() override;

    std::function<bool()> hasPainted;
    std::function<void()> action;
    std::unique_ptr<juce::VBlankAttachment> blank;
    bool due = false;
    bool ran = false;

    JUCE_DECLARE_NON_COPYABLE (AfterFirstFrame)
};

} // namespace norvek
