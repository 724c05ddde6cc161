#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace norvek::detail
{

// The hover tips of a settings card's footnote: a non-empty tip shows once
// the pointer has rested for kDwellMs, unless a later request (empty or not)
// came first; an empty request clears at once. The delay runs through
// `schedule`, so that tests can drive it with a clock of their own. Pending
// delayed calls do nothing once this object is gone. Message thread only.
class HoverTipDwell
{
public:
    static constexpr int kDwellMs = 200;

    // Runs call once after delayMs on the message thread.
    using Schedule = std::function<void (int delayMs, std::function<void()> call)>;

    // onChanged runs whenever the shown text changes; may be empty.
    explicit HoverTipDwell (std::function<void()> onChanged = {});

    // A tip request from whatever the pointer entered (empty: it left).
    void request (const juce::String& text);

    // Shows text at once, leaving pending requests alone; true when it changed.
    bool show (const juce::String& text);

    const juce::String& text() const noexcept { return footnote; }

    // Counts requests; a pending tip shows only while this is still its own.
    int generation() const noexcept { return hoverGeneration; }

    // Defaults to juce::Timer::callAfterDelay. Never empty.
    Schedule schedule;

private:
    void due (int requestGeneration, const juce::String& tip);

    std::function<void()> onChanged;
    juce::String footnote;
    int hoverGeneration = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (HoverTipDwell)
    JUCE_DECLARE_NON_COPYABLE (HoverTipDwell)
};

} // namespace norvek::detail
