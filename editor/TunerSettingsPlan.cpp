/*
 * Holds the decisions behind the settings card, free of any component: row texts, which rows
 * appear where, and the window-size rules. The functions keep no state and work from their
 * arguments alone, so the dialog can ask again whenever it needs a current answer.
 */
#include "TunerSettingsPlan.h"

namespace norvek::tuner::settings
{

RowText text (RowId row) noexcept
{
    switch (row)
    {
        case RowId::muteOnOpen: return { "Mute On Open", "settings.muteOnOpen", RowKind::toggle };
        case RowId::blink: return { "Blink When In Tune", "settings.blink", RowKind::toggle };
        case RowId::noteDisplay: return { "Note Display", "settings.noteDisplay", RowKind::choice };
        case RowId::rememberSettings: return { "Remember Settings", "settings.rememberSettings", RowKind::toggle };
        case RowId::windowSize: return { "Window Size", "settings.windowSize", RowKind::value };
    }
    // Reached only by a value outside the enum; the empty strings keep label and tip valid
    // pointers.
    return { "", "", RowKind::value };
}

juce::StringArray noteDisplayChoices()
{
    // The signs are spelled as UTF-8 bytes and need fromUTF8, since juce::String's plain char
    // constructor expects ASCII.
    return { juce::String::fromUTF8 ("Sharp (\xe2\x99\xaf)"), juce::String::fromUTF8 ("Flat (\xe2\x99\xad)") };
}

std::vector<std::vector<RowId>> sections (Context context)
{
    std::vector<RowId> first;
    // Only a host can open the editor over running audio that it would want
    // silenced; the standalone application has no such row.
    if (! context.standalone)
        first.push_back (RowId::muteOnOpen);
    first.push_back (RowId::blink);
    first.push_back (RowId::noteDisplay);
    return { first, { RowId::rememberSettings, RowId::windowSize } };
}

bool hasAudioSettings (Context context) noexcept
{
    return context.standalone && context.audioSettingsAvailable;
}

juce::String windowSizeText (int width, int height)
{
    return juce::String (width) + juce::String::fromUTF8 (" \xc3\x97 ") + juce::String (height);
}

bool windowSizeIsDefault (WindowWidths widths) noexcept
{
    // With nothing stored, noted 1000 against a default of 1000 is the default. Once 900 is
    // stored, noted 1000 is not, even if it equals defaultWidth.
    if (widths.stored <= 0)
        return widths.noted == widths.defaultWidth;
    return widths.stored == widths.noted;
}

int widthToStore (WindowWidths widths) noexcept
{
    return widths.noted > 0 ? widths.noted : 0;
}

} // namespace norvek::tuner::settings
