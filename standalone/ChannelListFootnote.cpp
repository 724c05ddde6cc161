#include "ChannelList.h"

namespace norvek
{

// The settings card's footnote is reached once the card is part of the build.
void ChannelList::Tick::showInFootnote (const juce::String&)
{
}

} // namespace norvek
