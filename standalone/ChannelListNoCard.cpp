#include "ChannelList.h"

namespace norvek
{

// Without the kit's settings card there is no footnote to show names in.
void ChannelList::Tick::showInFootnote (const juce::String&)
{
}

} // namespace norvek
