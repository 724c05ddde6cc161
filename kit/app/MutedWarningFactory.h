#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace norvek
{

// Makes the standalone application's muted-input warning for a canvas
// editor. The application installs it before it creates the editor; the kit
// itself builds and runs without one (as inside a plug-in host).
using MutedWarningFactory = std::function<std::unique_ptr<juce::Component>()>;

// The process-wide factory; empty until the application installs one.
// Message thread only.
MutedWarningFactory& mutedWarningFactory();

} // namespace norvek
