#pragma once

#include "SettingsCard.h"
#include "Strings.h"
#include "TunerSettingsPlan.h"
#include "TunerState.h"

namespace norvek::tuner
{

// What the tuner's settings card reaches in the editor that opens it. The
// editor owns the dialog layer the card lives in, so it outlives every call
// the card makes while open. Message thread only.
class SettingsTarget
{
public:
    virtual ~SettingsTarget() = default;

    // The preferences and the window-size memory the rows read and write.
    virtual TunerState& settingsState() = 0;

    // The automatic mute of "Mute On Open": engaged only in a host with
    // "mute" off; released only when this editor engaged it.
    virtual void engageAutoMute() = 0;
    virtual void releaseAutoMute() = 0;

    // The meter follows inTuneBlink when it differs (its blink reset, its
    // region repainted).
    virtual void applyBlinkSetting() = 0;

    // Note naming: the flats field set, remembered and shown.
    virtual void setFlats (bool on) = 0;

    // The current strobe mode, response and note naming copied into the
    // remembered settings when "Remember Settings" is on.
    virtual void rememberCurrentSettings() = 0;

    // The display shows strobe mode and note naming as the fields say.
    virtual void syncDisplaySettings() = 0;

    // The editor's size in whole points, and back to its default size.
    virtual juce::Rectangle<int> editorBounds() const = 0;
    virtual void resizeToDefault() = 0;
};

// The settings card's layout metrics for the tuner: two untitled columns
// side by side.
SettingsCardMetrics tunerSettingsMetrics();

// Where the card is being opened: in the standalone application when the
// bridge has a device manager; its audio settings when an opener is installed.
settings::Context currentSettingsContext();

// The card's spec: rows and footer actions wired to target. editor is the
// component the "Audio Settings..." card opens over; the action holds only a
// weak reference to it, since it runs after the settings card has gone.
// Tips are read from a copy of strings.
SettingsSpec tunerSettingsSpec (SettingsTarget& target, juce::Component& editor, settings::Context context,
                                const Strings& strings);

// Opens the card over parent (the editor's dialog layer). The card belongs to
// its overlay; null when parent is null.
SettingsCard* showTunerSettings (juce::Component* parent, SettingsTarget& target, juce::Component& editor,
                                 const Strings& strings);

} // namespace norvek::tuner
