#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

namespace norvek
{

// A timer that runs a function: the kit's stand-in for juce::TimedCallback,
// which this JUCE lacks. Message thread only.
class TimedCallback final : public juce::Timer
{
public:
    TimedCallback() = default;
    explicit TimedCallback (std::function<void()> fn) : callback (std::move (fn)) {}
    ~TimedCallback() override { stopTimer(); }

    std::function<void()> callback;

private:
    void timerCallback() override
    {
        if (callback != nullptr)
            callback();
    }
};

} // namespace norvek
