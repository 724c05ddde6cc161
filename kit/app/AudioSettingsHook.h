#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace norvek
{

// Opens the standalone application's audio settings card over a parent and
// says whether it did: the link from a product's settings to the application
// that hosts it, kept beside the standalone bridge so that both sides reach
// it. A product's settings offer their audio settings only while one is
// installed: the application installs it before it creates the editor;
// inside a plug-in host it stays empty. Message thread only.
using AudioSettingsOpener = std::function<bool (juce::Component* parent)>;

// The process-wide opener, empty until installed.
AudioSettingsOpener& audioSettingsOpener();

} // namespace norvek
