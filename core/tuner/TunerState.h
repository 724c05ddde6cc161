#pragma once

#include "Field.h"
#include "State.h"
#include "TuningConstants.h"
#include "WindowSizeMemory.h"

namespace norvek::tuner
{

// The pitch source, the value of the "source" field.
enum class Source : int
{
    internal = 0, // the main input channels
    external = 1  // the mono side-chain bus
};

// The tuner's state: preferences shared through config.xml, per-instance
// display settings kept in the plug-in session, the remembered editor width,
// and the compiled-in tuning constants (set once at construction, read
// without synchronisation afterwards).
class TunerState : public State, public TuningConstants
{
public:
    TunerState();

    // Shuts the State down before the fields go. Any thread.
    ~TunerState() override;

    // The settings dialog's "Reset Defaults": the preferences back to their
    // defaults and no remembered default width. Session fields and the
    // remembered mode, response and note naming stay as they are.
    void resetDefaults();

    // Preferences (config.xml).
    Field<bool> muteWhileOpen;
    Field<bool> rememberSettings;
    Field<int> lastMode; // 1 means strobe
    Field<float> lastResponse;
    Field<bool> inTuneBlink;
    Field<bool> lastFlats;

    WindowSizeMemory windowSize;

    // Per instance (plug-in session).
    Field<bool> strobe;
    Field<bool> flats;
    Field<int> source; // a Source; the audio thread reads its mirror
};

} // namespace norvek::tuner
