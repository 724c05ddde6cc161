#pragma once

#include "InTuneBlink.h"
#include "MeterLevels.h"
#include "ScaledSheet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace norvek::tuner
{

// The arc of 21 LEDs across the tuner face and the in-tune arrow below its
// centre. In needle mode the LED nearest the smoothed deviation is lit and
// cross-fades into its neighbour, a symmetric pair flashes when the note
// settles in tune and the arrow fades in toward zero; in strobe mode a band of
// lit LEDs scrolls toward the side of the deviation and stands still when in
// tune. It covers the whole design canvas (4860 x 1498) and takes no clicks;
// the editor owns it, sets its settings and feeds it every display tick.
// Message thread only.
class CentsMeter : public juce::Component
{
public:
    CentsMeter();

    // With the LED sheets built for peak at once (see setBluePeak): an editor
    // that knows its peak never builds, nor keeps, the plain sheets.
    explicit CentsMeter (float peak);
    ~CentsMeter() override;

    // One display tick: the deviation (clamped to +-50), whether there is a
    // reading, and the milliseconds since the previous tick. Repaints the
    // meter region only when something visible changed.
    void setReading (float cents, bool valid, double dtMs);

    // Rebuilds the LED sheets with their lit frames capped at peak lightness
    // (the centre LED excepted); nothing when the peak is unchanged.
    void setBluePeak (float peak);

    // One four-frame sheet per LED, every one but the centre deepened to peak.
    static std::array<ScaledSheet, 21> ledSheets (float peak);

    void paint (juce::Graphics& g) override;

    // What paint shows, by table position of norvek::tuner::face::kLeds.
    meter::Levels displayedLevels() const;

    // The lit arrow's opacity now; none when it is not drawn.
    std::optional<float> litArrowOpacity() const;

    // The area every change repaints: all LEDs and the arrow, in design pixels.
    static juce::Rectangle<int> meterRegion();

    // Settings, written by the editor.
    float bluePeak = 1.0f;            // the peak the sheets were built with
    std::array<ScaledSheet, 21> leds; // by sheet index
    ScaledSheet arrowOff;
    ScaledSheet arrowOn;
    int mode = 0;                     // 0 needle, 1 strobe
    float strobeSpeed = 0.02f;        // phase per cent and second
    float strobeDeadband = 1.5f;      // at or below this (cents) the band stands still
    float strobePeriod = 7.0f;        // pattern period in LEDs
    bool strobeTowardDeviation = true; // the band moves toward the deviation's side
    bool strobeUniformCentre = true;  // in strobe mode the centre LED looks like its neighbours
    float strobeCurve = 1.0f;         // power of the band's brightness curve
    InTuneBlink blink;                // settings and state of the in-tune blink

    // State.
    float strobePhase = 0.0f;         // in pattern periods, kept within [0, 1)
    float frameRate = 60.0f;          // display ticks per second
    float cents = 0.0f;               // shown deviation, clamped to +-50
    float idleNeedle = 0.0f;          // the falling needle shown without a reading
    bool idleNeedleShown = false;
    double lastTickMs = 0.0;          // the editor's previous tick; 0 = none
    bool blinkEnabled = true;
    float arrowFadeCents = 3.0f;      // deviation at which the lit arrow is down to 0.15
    bool valid = false;               // a reading is present

private:
    void describe (float reading, bool hasReading);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CentsMeter)
};

} // namespace norvek::tuner
