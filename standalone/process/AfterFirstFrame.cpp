#include "AfterFirstFrame.h"

namespace norvek
{

AfterFirstFrame::AfterFirstFrame (juce::Component& window, std::function<bool()> painted,
                                  std::function<void()> actionToRun, int limitMs)
    : hasPainted (std::move (painted)), action (std::move (actionToRun))
{
    blank = std::make_unique<juce::VBlankAttachment> (&window, [this] { onBlank(); });
    startTimer (juce::jmax (1, limitMs));
}

AfterFirstFrame::~AfterFirstFrame()
{
    cancelPendingUpdate();
    stopTimer();
}

void AfterFirstFrame::onBlank()
{
    // The frame painted before this blank is handed over at it.
    if (! due && hasPainted != nullptr && hasPainted())
    {
        due = true;
        triggerAsyncUpdate();
    }
}

void AfterFirstFrame::timerCallback()
{
    stopTimer();

    if (! due)
    {
        due = true;
        triggerAsyncUpdate();
    }
}

void AfterFirstFrame::handleAsyncUpdate()
{
    stopTimer();
    // Not from within the attachment's own callback.
    blank = nullptr;

    if (ran)
        return;

    ran = true;

    if (action != nullptr)
        action();
}

} // namespace norvek
