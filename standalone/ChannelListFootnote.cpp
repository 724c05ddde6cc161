#include "ChannelList.h"

#include "SettingsCard.h"

namespace norvek
{

// The footnote shows the hovered channel's full name at once, voiding any
// hover tip still pending.
void ChannelList::Tick::showInFootnote (const juce::String& name)
{
    auto* card = findParentComponentOfClass<SettingsCard>();

    if (card == nullptr)
        return;

    card->hoverTips().request ({});

    if (name.isNotEmpty())
        card->hoverTips().show (name);
}

} // namespace norvek
