#pragma once

#include <juce_core/juce_core.h>

namespace norvek::detail
{

// The host-notice rule: a stall seen by the probe for more than 700 ms
// shows "Host isn't sending audio"; otherwise the product's own text; and
// nothing while the muted-input warning is visible. stallSince is the time
// the current stall was first seen (0 = none); it is updated here. Times
// are milliseconds. Message thread only.
juce::String hostNoticeFor (double& stallSince, double now, bool stalled,
                            bool mutedWarningVisible, const juce::String& productText);

inline constexpr double kStallNoticeMs = 700.0;

} // namespace norvek::detail
