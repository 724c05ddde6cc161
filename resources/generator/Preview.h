// A preview of the whole face composed from the generated files, with the
// widgets' parts placed where the editor puts them, in three states: in tune
// on A, a sharp C# with the mute key held on, and a flat E-flat.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vxart
{
// Reads the art from resourceDir and writes face-<state>-<width>.png at the
// default (1215 x 392) and the largest (2430 x 783) window sizes into outDir.
bool writePreviews (const juce::File& resourceDir, const juce::File& outDir);
} // namespace vxart
