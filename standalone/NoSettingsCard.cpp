#include "ChannelList.h"
#include "ShowAudioSettings.h"

// Built only while the kit has no settings card: no card to open and no
// footnote to show names in.
namespace norvek
{

bool showAudioSettings (juce::Component*)
{
    return false;
}

void ChannelList::Tick::showInFootnote (const juce::String&)
{
}

} // namespace norvek
