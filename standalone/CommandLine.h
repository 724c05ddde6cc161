#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <string>

// The standalone application's command line and the sample-rate pin it can
// ask for.
//
// "--fresh-state": start without the settings file (nothing read or written).
// "--audio-sample-rate=<Hz>": run the audio device at that rate when it can.
namespace norvek
{

// The rate asked for with "--audio-sample-rate=" on this process's command
// line; 0 when none, when no application instance exists, or when the value
// is refused (a refusal is reported on the standard error stream).
// Message thread.
double forcedSampleRate();

// Tries to run the open device of deviceManager at rateHz and reports a
// failure on the standard error stream; nothing happens for a rate of 0 or
// less or when the device already runs at it. With no device open nothing is
// tried (the saved device choice stays as it is) and the failure is reported.
// The device keeps whatever rate it ends up at. Message thread (the device restarts synchronously).
void pinSampleRate (juce::AudioDeviceManager& deviceManager, double rateHz);

namespace detail
{

// The whole argument, case-sensitive.
inline constexpr const char* freshStateOption = "--fresh-state";
inline constexpr const char* sampleRateOption = "--audio-sample-rate=";

// Rates outside this range are no audio device's rate: refused.
inline constexpr double lowestPinnableRate = 8000.0;
inline constexpr double highestPinnableRate = 768000.0;

// Whether the arguments hold "--fresh-state" exactly.
bool hasFreshState (const juce::StringArray& arguments);

struct SampleRateOption
{
    double rateHz = 0.0;   // 0: nothing to pin
    juce::String refusal;  // why a given value was refused; empty otherwise
};

// The first "--audio-sample-rate=" argument (or a bare "--audio-sample-rate")
// decides. Its value must be digits with an optional fraction, in the
// pinnable range; anything else (no value, text, hexadecimal, spaces, a sign,
// inf, nan, an absurd rate) is refused with a message.
SampleRateOption readSampleRate (const juce::StringArray& arguments);

// The standard-error line for a pin that failed (with its newline).
std::string pinFailureMessage (double askedHz, double gotHz, const juce::String& error);

// pinSampleRate without printing: the message it would print, empty when the
// pin succeeded or was not tried.
std::string pinSampleRateQuietly (juce::AudioDeviceManager& deviceManager, double rateHz);

} // namespace detail
} // namespace norvek
