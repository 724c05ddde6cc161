#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// What the tuner's settings card holds, as plain data: which rows exist in a
// plug-in host and in the standalone application, their texts and tip keys,
// and the rules of the "Window Size" row. The card itself is built from this
// by the editor. Any thread.
namespace norvek::tuner::settings
{

enum class RowId
{
    muteOnOpen,       // toggle, muteWhileOpen; only inside a plug-in host
    blink,            // toggle, inTuneBlink
    noteDisplay,      // choice of sharps or flats, flats
    rememberSettings, // toggle, rememberSettings
    windowSize        // value with a "Make default" link
};

enum class RowKind
{
    toggle,
    choice,
    value
};

struct RowText
{
    const char* label;
    const char* tip; // key into the strings table
    RowKind kind;
};

RowText text (RowId row) noexcept;

// The choices of "Note Display": "Sharp (♯)" and "Flat (♭)"; index 1 is flats.
juce::StringArray noteDisplayChoices();

// Where the card is shown: inside a plug-in host, or in the standalone
// application (which may or may not offer its audio settings).
struct Context
{
    bool standalone = false;
    bool audioSettingsAvailable = false; // the application provides its audio settings card
};

// The two untitled sections side by side, rows top to bottom.
std::vector<std::vector<RowId>> sections (Context context);

// The footer: "Audio Settings..." only in a standalone application that
// provides it; "Reset Defaults" always.
bool hasAudioSettings (Context context) noexcept;

inline constexpr const char* title = "Settings";
inline constexpr const char* audioSettingsLabel = "Audio Settings...";
inline constexpr const char* audioSettingsTip = "settings.audio";
inline constexpr const char* resetDefaultsLabel = "Reset Defaults";
inline constexpr const char* resetDefaultsTip = "settings.resetDefaults";
inline constexpr const char* makeDefaultTip = "settings.makeDefault";

// "1215 × 392": whole points, U+00D7 between.
juce::String windowSizeText (int width, int height);

// The window-size memory's view of the "Window Size" row.
struct WindowWidths
{
    int stored = 0;       // windowWidth in config.xml; 0 or less: none remembered
    int noted = 0;        // the width the memory last noted for this editor
    int defaultWidth = 0; // the default width the canvas editor gave it
};

// The row shows "Default": with nothing stored, when the noted width is the
// default width; otherwise when the stored width is the noted one.
bool windowSizeIsDefault (WindowWidths widths) noexcept;

// What "Make default" stores as windowWidth: the noted width when there is
// one (above 0); otherwise 0, meaning nothing is stored.
int widthToStore (WindowWidths widths) noexcept;

} // namespace norvek::tuner::settings
