/*
 * Derives a row's kind, its link and its tip text from which functions are set.
 */
#include "SettingsSpec.h"

namespace norvek
{

SettingsRowKind rowKind (const SettingsSwitch& setting) noexcept
{
    // With select and selected but no choices, a row still falls through to toggle or value.
    if (setting.select != nullptr && setting.selected != nullptr && ! setting.choices.isEmpty())
        return SettingsRowKind::choice;

    if (setting.setOn != nullptr)
        return SettingsRowKind::toggle;

    return SettingsRowKind::value;
}

bool hasLink (const SettingsSwitch& setting) noexcept
{
    return setting.makeDefault != nullptr || setting.action != nullptr;
}

juce::String SettingsSpec::resolveTip (const juce::String& key) const
{
    if (key.isEmpty() || tipText == nullptr)
        return {};

    return tipText (key);
}

} // namespace norvek
