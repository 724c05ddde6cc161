#include "ChannelList.h"

#include "SettingsCard.h"

namespace norvek
{

// The footnote shows the hovered channel's full name at once, voiding any
// hover tip still pending.
void ChannelList::Tick::showInFootnote (const juce::String& text)
{
    auto* card = findParentComponentOfClass<SettingsCard>();

    if (card == nullptr)
        return;

    card->hoverTips().request ({});

    if (text.isNotEmpty())
        card->hoverTips().show (text);
}

} // namespace norvek
