#pragma once

#include "EngineRecords.h"
#include "MeterNeedle.h"
#include "ResponseRange.h"
#include "TuningConstants.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace norvek::tuner
{

// Everything one display tick reads besides its own state, gathered by the
// editor on the message thread just before the tick. Time is an input, so the
// tick runs the same headless as in a window.
struct DisplayInputs
{
    PitchReading reading;    // a consistent copy through the sequence lock
    float response = 0.5f;   // raw "response", not clamped
    float mute = 0.0f;       // raw "mute"
    float bypass = 0.0f;     // the host's bypass switch, 1 when on
    bool autoMute = false;   // the processor's automatic mute
    bool strobe = false;     // the tuner state's fields
    bool flats = false;
    bool inTuneBlink = true;
    int source = 0;
    double nowMs = 0.0;      // juce::Time::getMillisecondCounterHiRes()
};

// The strobe settings the LED meter takes from the tuning constants.
struct StrobeSettings
{
    float bluePeak = 1.0f;
    float speed = 0.02f;
    float deadband = 1.5f;
    float period = 7.0f;
    bool towardDeviation = true;
    bool uniformCentre = true;
    float curve = 1.0f;
};

// The in-tune blink settings and the arrow fade the LED meter takes from the
// tuning constants; the blink's own state is not touched.
struct BlinkSettings
{
    float deadband = 1.5f;
    float rearmCents = 4.0f;
    float afterMs = 300.0f;
    float onMs = 70.0f;
    float offMs = 70.0f;
    int pulses = 2;
    float rearmMs = 0.0f;
    float side = 0.5f;
    int sideOffset = 4;
    float glow = 0.25f;
    float arrowFadeCents = 3.0f;
};

// The tuner face's 60 Hz display tick: reads the pitch reading through the
// caller, holds the note with hysteresis, moves the smoothed needle and the
// strobe follower with times from the "response" parameter and the note,
// feeds the note display, the LED meter and the cents readout, keeps the
// buttons and the meter settings in step with the tuner state, and sets the
// host notice. The editor owns one and drives it from its timer; tests drive
// it with a recording face.
//
// The Face the templates take is the editor's view of its widgets, with these
// operations (setters repaint what they change; toggles change without
// notification):
//   bool sourceExternal(), void setSourceExternal (bool)   source button
//   bool displayFlats(), void setDisplayFlats (bool)       note naming: the
//       setter rebuilds the shown name from the display's own stored note
//   void setNoteReading (int note, bool valid)
//   void setAccidentalToggle (bool), setStrobeToggle (bool), setMuteToggle (bool)
//   int meterMode(), void setMeterMode (int)               0 needle, 1 strobe:
//       the setter also resets the blink and repaints the meter region
//   bool meterBlinkEnabled(), void setMeterBlinkEnabled (bool)   likewise
//   void setStrobeSettings (const StrobeSettings&)
//   void setBlinkSettings (const BlinkSettings&)
//   float meterFrameRate()
//   void setMeterReading (float cents, bool valid, double dtMs)
//   bool readoutDim(), void setReadoutDim (bool)
//   void setReadoutReading (float cents, bool valid)
//   bool idleNeedleShown(), float idleNeedle(), void setIdleNeedle (bool, float)
//   void setHostNotice (const juce::String&)   stores it and updates the pill
//
// Message thread only; nothing here is read by another thread.
class DisplayTick
{
public:
    // One tick.
    template <typename Face>
    void tick (Face& face, const TuningConstants& k, const DisplayInputs& in);

    // The note naming from the "flats" field; the accidental button follows.
    template <typename Face>
    static void syncFlats (Face& face, bool flats);

    // The strobe and mute buttons and the meter's mode from the state.
    template <typename Face>
    static void syncStrobe (Face& face, bool strobe, float rawMute, bool autoMute);

    template <typename Face>
    static void applyStrobeParams (Face& face, const TuningConstants& k);

    template <typename Face>
    void applyBlinkParams (Face& face, const TuningConstants& k, bool inTuneBlink) const;

    // The strobe settings and blink settings for the current state.
    static StrobeSettings strobeSettings (const TuningConstants& k) noexcept;
    BlinkSettings blinkSettings (const TuningConstants& k) const noexcept;

    // The in-tune dead band for the last frequency seen, in cents.
    float blinkDeadband (const TuningConstants& k) const noexcept;

    // The first part of a tick: remember the frequency, set the needle's and
    // the strobe follower's time constants. Returns whether there is a reading.
    bool takeTimes (const TuningConstants& k, const PitchReading& reading, float response, bool needleMode) noexcept;

    // The jump detector, the note hysteresis, the needle step and the strobe
    // follower's target. Returns the needle's output.
    float follow (const PitchReading& reading, bool hasReading) noexcept;

    // One step of the strobe follower toward its target.
    void stepStrobe() noexcept;

    // The elapsed time since the previous tick; the first tick counts one
    // frame at frameRate.
    double elapsedMs (double nowMs, float frameRate) noexcept;

    // State, in the editor's order.
    float lastFrequency = 0.0f; // the latest frequency above 0 Hz; kept when the reading goes
    float lastResponse = kResponseDefault; // the latest finite "response"; kept when one is not

    // The strobe follower: rate in Hz, times in seconds, positions in cents.
    float strobeRate = 60.0f;
    float strobeAttack = 0.18f;
    float strobeRelease = 0.64f;
    float strobeIdle = 0.25f;
    float strobeTarget = -50.0f;
    float strobePosition = -50.0f;
    float strobePrevious = -50.0f;

    MeterNeedle needle; // parked at the bottom with no note and the default times

    bool readingWasValid = false;   // whether the previous tick had a reading
    float lastAbsoluteCents = 0.0f; // 100 x note + cents of the previous tick
    double lastTickMs = 0.0;        // time of the previous tick; 0 = none yet

    // Whether the latest tick jumped (beyond the new-note step): for tests.
    bool jumped = false;

    // The notice while "bypass" is on.
    static constexpr const char* kBypassedNotice = "Bypassed";

private:
    static constexpr float kIdleEpsilon = 0.05f;
};

//==============================================================================
template <typename Face>
void DisplayTick::tick (Face& face, const TuningConstants& k, const DisplayInputs& in)
{
    // The source button's label follows the field.
    const bool external = in.source == 1;
    if (external != face.sourceExternal())
        face.setSourceExternal (external);

    const bool hasReading = takeTimes (k, in.reading, in.response, face.meterMode() != 1);

    syncStrobe (face, in.strobe, in.mute, in.autoMute);
    syncFlats (face, in.flats);
    applyStrobeParams (face, k);
    applyBlinkParams (face, k, in.inTuneBlink);

    const auto needleOut = follow (in.reading, hasReading);
    stepStrobe();

    face.setNoteReading (needle.note, hasReading);

    const bool dim = k.devCentsDimUnlit == 1;
    if (dim != face.readoutDim())
        face.setReadoutDim (dim);

    const bool strobeMode = face.meterMode() == 1;
    const auto value = strobeMode ? strobePosition : needleOut;

    face.setMeterReading (value, hasReading, elapsedMs (in.nowMs, face.meterFrameRate()));
    face.setReadoutReading (value, hasReading);

    // After the reading is lost the needle-mode meter keeps showing the
    // falling needle until it has parked.
    bool shown = false;
    float v = 0.0f;
    if (! hasReading && (k.devIdleParked || needleOut > -47.5f) && ! strobeMode)
    {
        shown = true;
        v = std::clamp (needleOut, -50.0f, 50.0f);
    }

    if (shown != face.idleNeedleShown() || std::abs (v - face.idleNeedle()) >= kIdleEpsilon)
        face.setIdleNeedle (shown, v);

    face.setHostNotice (in.bypass >= 0.5f ? juce::String (kBypassedNotice) : juce::String());
}

template <typename Face>
void DisplayTick::syncFlats (Face& face, bool flats)
{
    if (flats != face.displayFlats())
        face.setDisplayFlats (flats);

    face.setAccidentalToggle (flats);
}

template <typename Face>
void DisplayTick::syncStrobe (Face& face, bool strobe, float rawMute, bool autoMute)
{
    face.setStrobeToggle (strobe);
    face.setMuteToggle (rawMute >= 0.5f || autoMute);

    const int mode = strobe ? 1 : 0;
    if (mode != face.meterMode())
        face.setMeterMode (mode);
}

template <typename Face>
void DisplayTick::applyStrobeParams (Face& face, const TuningConstants& k)
{
    face.setStrobeSettings (strobeSettings (k));
}

template <typename Face>
void DisplayTick::applyBlinkParams (Face& face, const TuningConstants& k, bool inTuneBlink) const
{
    face.setBlinkSettings (blinkSettings (k));

    if (inTuneBlink != face.meterBlinkEnabled())
        face.setMeterBlinkEnabled (inTuneBlink);
}

} // namespace norvek::tuner
