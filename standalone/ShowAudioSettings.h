#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace norvek
{

// Opens the audio settings card for the standalone application's device
// manager over parent; false, and nothing shown, inside a plug-in host (no
// device manager in the standalone bridge). Message thread.
bool showAudioSettings (juce::Component* parent);

} // namespace norvek
