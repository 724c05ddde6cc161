#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace norvek::tuner
{

// Opens the standalone application's audio settings card over a parent and
// says whether it did. The settings card offers "Audio Settings..." only
// while one is installed: the application installs it before it creates the
// editor; inside a plug-in host it stays empty. Message thread only.
using AudioSettingsOpener = std::function<bool (juce::Component* parent)>;

// The process-wide opener, empty until installed.
AudioSettingsOpener& audioSettingsOpener();

} // namespace norvek::tuner
