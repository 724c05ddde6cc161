/*
 * Reads the start options and applies a forced sample rate to the audio device. forcedSampleRate
 * takes the rate from the command line and pinSampleRate hands it to the device manager; a rate of
 * 0 means none was asked for and passes through without effect. The detail functions return their
 * messages as text, and only the two outer functions write to stderr.
 */
#include "CommandLine.h"

#include <cmath>
#include <cstdio>

namespace norvek
{
namespace detail
{

bool hasFreshState (const juce::StringArray& arguments)
{
    // The whole argument has to match, including upper and lower case.
    return arguments.contains (freshStateOption, false);
}

namespace
{
    // Digits with an optional fraction ("48000", "44100.0"): no sign, space,
    // exponent or hexadecimal prefix, which a number reader would take or skip
    // in part.
    bool isPlainDecimal (const juce::String& text)
    {
        const auto digitsOnly = [] (const juce::String& part)
        { return part.isNotEmpty() && part.containsOnly ("0123456789"); };

        if (! text.containsChar ('.'))
            return digitsOnly (text);

        // Both sides of the first point need digits, so "44100.", ".5" and "1.2.3" are all turned
        // down.
        return digitsOnly (text.upToFirstOccurrenceOf (".", false, false))
            && digitsOnly (text.fromFirstOccurrenceOf (".", false, false));
    }
} // namespace

// The first argument that names the option decides, whether it is accepted or refused; later ones
// are not looked at.
SampleRateOption readSampleRate (const juce::StringArray& arguments)
{
    // The option without its last character is matched too, so that giving it with no value is
    // reported instead of silently passed over.
    const juce::String bareOption (juce::String (sampleRateOption).dropLastCharacters (1));

    for (const auto& argument : arguments)
    {
        if (argument != bareOption && ! argument.startsWith (sampleRateOption))
            continue;

        const auto text = argument.fromFirstOccurrenceOf ("=", false, false);
        const auto rate = isPlainDecimal (text) ? text.getDoubleValue() : 0.0;

        if (! std::isfinite (rate) || rate < lowestPinnableRate || rate > highestPinnableRate)
            return { 0.0, "norvek: ignoring " + argument + ": not a sample rate between "
                              + juce::String (juce::roundToInt (lowestPinnableRate)) + " and "
                              + juce::String (juce::roundToInt (highestPinnableRate))
                              + " Hz; keeping the device's own rate" };

        return { rate, {} };
    }

    return {};
}

std::string pinFailureMessage (double askedHz, double gotHz, const juce::String& error)
{
    const auto errorText = error.toStdString();
    // The first call only measures, returning the length without the terminator; the second
    // writes. Both must use the same format and arguments, or the text is cut short or padded.
    const int size = std::snprintf (nullptr, 0, "norvek: could not pin audio sample rate to %.0f Hz (got %.0f Hz%s%s)\n",
                                    askedHz, gotHz, error.isEmpty() ? "" : ", ", errorText.c_str());
    std::string message ((size_t) juce::jmax (0, size), '\0');
    std::snprintf (message.data(), message.size() + 1, "norvek: could not pin audio sample rate to %.0f Hz (got %.0f Hz%s%s)\n",
                   askedHz, gotHz, error.isEmpty() ? "" : ", ", errorText.c_str());
    return message;
}

std::string pinSampleRateQuietly (juce::AudioDeviceManager& deviceManager, double rateHz)
{
    // Written as a negation so that NaN is turned away along with 0 and negative rates.
    if (! (rateHz > 0.0))
        return {};

    // With no device open the setup names none: applied as the chosen
    // device it would replace the saved device (a JACK server that is not
    // running yet) with empty names, and the next start would open nothing.
    if (deviceManager.getCurrentAudioDevice() == nullptr)
        return pinFailureMessage (rateHz, 0.0, "no audio device is open");

    auto setup = deviceManager.getAudioDeviceSetup();

    if (setup.sampleRate == rateHz)
        return {};

    setup.sampleRate = rateHz;
    const auto error = deviceManager.setAudioDeviceSetup (setup, true);
    // The rate is read back because a device may settle on another one without reporting an error.
    // Asking for 48000 and getting 44100 counts as a failure even when error is empty.
    const auto got = deviceManager.getAudioDeviceSetup().sampleRate;

    if (error.isNotEmpty() || got != rateHz)
        return pinFailureMessage (rateHz, got, error);

    return {};
}

} // namespace detail

double forcedSampleRate()
{
    // Without a JUCE application object there are no command line parameters to read, so no rate
    // is forced.
    if (juce::JUCEApplicationBase::getInstance() == nullptr)
        return 0.0;

    const auto option = detail::readSampleRate (juce::JUCEApplicationBase::getCommandLineParameterArray());

    // The refusal has no line end of its own, unlike the text from pinFailureMessage, so one is
    // added here. A refused option also carries the rate 0, which leaves the device alone.
    if (option.refusal.isNotEmpty())
        std::fprintf (stderr, "%s\n", option.refusal.toRawUTF8());

    return option.rateHz;
}

void pinSampleRate (juce::AudioDeviceManager& deviceManager, double rateHz)
{
    const auto message = detail::pinSampleRateQuietly (deviceManager, rateHz);

    if (! message.empty())
    {
        std::fputs (message.c_str(), stderr);
        std::fflush (stderr);
    }
}

} // namespace norvek
