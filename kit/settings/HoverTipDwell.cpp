/*
 * Delays a hover tip by stamping each request with a counter value that the delayed call must
 * still match; both paths end in show, which drops repeats.
 */
#include "HoverTipDwell.h"

#include <utility>

namespace norvek::detail
{

HoverTipDwell::HoverTipDwell (std::function<void()> changed)
    : onChanged (std::move (changed))
{
    schedule = [] (int delayMs, std::function<void()> call) { juce::Timer::callAfterDelay (delayMs, std::move (call)); };
}

void HoverTipDwell::request (const juce::String& tip)
{
    // Counted before the empty check, so leaving also voids a pending tip: with 4 pending, the
    // count becomes 5 and due (4) does nothing.
    const auto requestGeneration = ++hoverGeneration;

    if (tip.isEmpty())
    {
        show ({});
        return;
    }

    juce::WeakReference<HoverTipDwell> weak (this);
    schedule (kDwellMs, [weak, requestGeneration, tip]
    {
        if (auto* self = weak.get())
            self->due (requestGeneration, tip);
    });
}

bool HoverTipDwell::show (const juce::String& tip)
{
    if (footnote == tip)
        return false;

    // Stored first, so that onChanged already reads the new text.
    footnote = tip;
    if (onChanged != nullptr)
        onChanged();
    return true;
}

void HoverTipDwell::due (int requestGeneration, const juce::String& tip)
{
    if (requestGeneration == hoverGeneration)
        show (tip);
}

} // namespace norvek::detail
