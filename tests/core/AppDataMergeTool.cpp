// Runs the data-folder start-up of the tuner's processor (legacy merge, then
// the product folder) for the user in $HOME and prints the folder; tests start
// several at once to race whole processes.

#include "AppData.h"
#include "AppDataDir.h"

#include <cstdio>

int main()
{
    norvek::appData::migrateLegacyVendors (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory),
                                           "VX-750 Tuner", "Norvek");
    const auto dir = norvek::appDataDir::userProductDir ("VX-750 Tuner", {});
    std::printf ("%s\n", dir.getFullPathName().toRawUTF8());
    return dir.isDirectory() ? 0 : 1;
}
