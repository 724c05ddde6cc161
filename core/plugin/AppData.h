#pragma once

#include <juce_core/juce_core.h>

namespace norvek::appData
{

// Merges the legacy product folders into the current one under the user's
// library folder. On Linux the library folder and its "Application Support"
// folder are one and the same: the user application data directory (~/.config).
void migrateLegacyVendors (const juce::File& libraryDir, const juce::String& productName,
                           const juce::String& extraName);

} // namespace norvek::appData
