#pragma once

#include "NoticePill.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace norvek
{

// The pill over the tuner face that tells the user of the standalone
// application why the tuner hears nothing: "Input muted", "No input device"
// or "No audio input selected", with the action "Audio settings" that opens
// the audio settings card. Hidden while any audio settings card is open.
// Polls twice a second for what sends no change (a device that stops, an
// input set that empties).
// Inside a plug-in host (no device manager in the bridge) it stays empty and
// hidden and runs no timer.
//
// Message thread only. Owned by the canvas editor, which places it.
class MutedInputWarning : public NoticePill, private juce::Value::Listener, private juce::Timer
{
public:
    MutedInputWarning();
    ~MutedInputWarning() override;

    // Decides text and visibility from the bridge now.
    void refresh();

    // Whether it polls (only in the standalone application).
    bool isPolling() const { return isTimerRunning(); }

    // Installs the factory through which every canvas editor of the
    // standalone application makes its warning. Message thread.
    static void install();

private:
    void valueChanged (juce::Value&) override;
    void timerCallback() override;

    juce::Value mutedValue;
    juce::Value openCards;

    JUCE_DECLARE_NON_COPYABLE (MutedInputWarning)
};

} // namespace norvek
