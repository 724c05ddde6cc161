#include "State.h"

namespace norvek
{

void State::saveAppConfig()
{
    const juce::ScopedLock sl (lock);

    if (appConfigFile == juce::File())
        return;

    // A failure here shows up as a failed write below.
    appConfigFile.getParentDirectory().createDirectory();

    bool written = false;
    if (auto xml = appConfigTree.createXml())
        written = xml->writeTo (appConfigFile);

    if (! written && appConfigErrorCallback)
        appConfigErrorCallback ("Couldn't write " + appConfigFile.getFullPathName() + " (no write access?)");

    // Recorded whatever the outcome, so the next poll does not reload our own write.
    appConfigTime = appConfigFile.getLastModificationTime();
}

} // namespace norvek
