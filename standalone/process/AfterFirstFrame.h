#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace norvek
{

// Runs an action once, on the message thread, as soon as a window's first
// frame is on its way to the screen: at the first vertical blank after the
// window says it has painted (the window system is handed the frame at that
// blank), or after a time limit should the window not paint (hidden, no
// display refresh). Slow work that would hold the first frame back goes
// there. Destroying it first cancels the action. Message thread only; the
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
