/*
 * Sets up the tuner's fields with their defaults, scope and limits, and puts the preferences back
 * on request. The base State is built before the fields, which take a reference to it, and shut
 * down before they go.
 */
#include "TunerState.h"

#include "ResponseRange.h"

namespace norvek::tuner
{

namespace
{
    constexpr Traits kAppConfig {};
    constexpr Traits kSession { FieldScope::session };
    // For fields the audio thread reads: processAudio takes the source from this mirror, not from
    // the field.
    constexpr Traits kSessionMirrored = []
    {
        Traits t { FieldScope::session };
        t.realtimeMirror = true;
        return t;
    }();
} // namespace

// The limits given to source are the two Source values, 0 and 1.
TunerState::TunerState()
    : State ("NORVEK_VXTUNER", 1, 1),
      muteWhileOpen (*this, "muteWhileOpen", false, kAppConfig),
      rememberSettings (*this, "rememberSettings", true, kAppConfig),
      lastMode (*this, "lastMode", 0, kAppConfig),
      // Feeds the "response" parameter, so it never holds a value outside its range.
      lastResponse (*this, "lastResponse", 0.5f, kAppConfig, std::nullopt,
                    std::pair { kResponseMin, kResponseMax }),
      inTuneBlink (*this, "inTuneBlink", true, kAppConfig),
      lastFlats (*this, "lastFlats", false, kAppConfig),
      windowSize (*this),
      strobe (*this, "strobe", false, kSession),
      flats (*this, "flats", false, kSession),
      source (*this, "source", (int) Source::internal, kSessionMirrored, std::nullopt,
              std::pair { (int) Source::internal, (int) Source::external })
{
    for (const auto* name : TuningConstants::names())
        devKeys.emplace_back (name);

    windowSize.mode = 1;
}

TunerState::~TunerState()
{
    // The poll refreshes every field: it must stop before they are destroyed.
    shutDown();
}

void TunerState::resetDefaults()
{
    // Uses each field's own default, so the values are written only once, in the constructor.
    rememberSettings.set (rememberSettings.defaultValue);
    inTuneBlink.set (inTuneBlink.defaultValue);
    muteWhileOpen.set (muteWhileOpen.defaultValue);
    // A width of 0 means that none is remembered.
    windowSize.windowWidth.set (0);
}

} // namespace norvek::tuner
