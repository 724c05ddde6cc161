#include "AppData.h"

#include "AppDataDir.h"

namespace norvek::appData
{

void migrateLegacyVendors (const juce::File& libraryDir, const juce::String& productName,
                           const juce::String& extraName)
{
    // The user application data directory stands for ~/.config; build that from
    // $HOME so that this merge and userProductDir() agree on the folder.
    const auto isUserDir = libraryDir == juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    appDataDir::adopt (isUserDir ? appDataDir::userAppSupport() : libraryDir, productName, extraName);
}

juce::String settingsFolder (const juce::String& productName)
{
    return "Norvek/" + juce::File::createLegalFileName (productName);
}

} // namespace norvek::appData
