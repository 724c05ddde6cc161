#pragma once

#include <juce_core/juce_core.h>

namespace norvek::appData
{

// Merges the legacy product folders into the current one under the user's
// library folder. On Linux the library folder and its "Application Support"
// folder are one and the same: the user application data directory (~/.config).
void migrateLegacyVendors (const juce::File& libraryDir, const juce::String& productName,
                           const juce::String& extraName);

// "Norvek/" followed by the product name made legal as a file name: the
// standalone settings file's folder as JUCE's properties file options name
// it. Any thread.
juce::String settingsFolder (const juce::String& productName);

} // namespace norvek::appData
