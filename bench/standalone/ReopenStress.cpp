// Reopens the standalone application's audio device many times through the
// product's own paths, in-process, on the device its settings name: the
// sample-rate pin (the same device opened again) and the audio settings
// card's "Input" row switched to "None" and back (the device closed and a
// new one opened). Then quits through the application's own quit path.
// Run by jack_stress.sh; prints "reopen <i>" after each and "reopens <n>"
// at the end, and exits 0 when all were done, 2 when no device opened
// within 30 s.
//
// Usage: vx-reopen-stress <reopens>

#include "StandaloneApp.h"

#include "AudioSettingsCard.h"
#include "CommandLine.h"

#include <cstdio>
#include <cstdlib>

namespace
{

class ReopenStressApp : public juce::NorvekStandaloneApp, private juce::Timer
{
public:
    void initialise (const juce::String& commandLine) override
    {
        juce::NorvekStandaloneApp::initialise (commandLine);

        for (const auto& argument : getCommandLineParameterArray())
            if (! argument.startsWith ("-"))
                wanted = juce::jmax (0, argument.getIntValue());

        startedMs = juce::Time::getMillisecondCounter();
        startTimer (2);
    }

    void shutdown() override
    {
        stopTimer();
        juce::NorvekStandaloneApp::shutdown();
    }

private:
    juce::AudioDeviceManager* manager() const
    {
        auto* mainWindow = getWindow();
        auto* holder = mainWindow != nullptr ? mainWindow->getPluginHolder() : nullptr;
        return holder != nullptr ? &holder->deviceManager : nullptr;
    }

    bool deviceOpen() const
    {
        auto* devices = manager();
        auto* device = devices != nullptr ? devices->getCurrentAudioDevice() : nullptr;
        return device != nullptr && device->isOpen();
    }

    void timerCallback() override
    {
        if (! started)
        {
            if (deviceOpen())
            {
                started = true;
                card = norvek::showAudioSettings (getWindow()->getEditor(), *manager(), cardOptions());
            }
            else if (juce::Time::getMillisecondCounter() - startedMs > 30000)
            {
                finish ("no device opened", 2);
            }

            return;
        }

        if (done >= wanted)
        {
            finish ({}, 0);
            return;
        }

        if (done % 2 == 0)
            pinOtherRate();
        else if (! toggleInput())
        {
            finish ("the audio settings card has no Input row", 3);
            return;
        }

        ++done;
        std::printf ("reopen %d\n", done);
        std::fflush (stdout);
    }

    static norvek::AudioSettingsOptions cardOptions()
    {
        norvek::AudioSettingsOptions options;
        options.inputChannels = 1;
        options.outputChannels = 2;
        return options;
    }

    // The pin asks for a rate JACK cannot give: the device is opened again
    // at its own rate and the pin reports that it could not.
    void pinOtherRate()
    {
        auto* devices = manager();
        const auto current = devices->getAudioDeviceSetup().sampleRate;
        norvek::detail::pinSampleRateQuietly (*devices, current == 44100.0 ? 48000.0 : 44100.0);
    }

    // "None" when a device is chosen for input, else the first device.
    bool toggleInput()
    {
        if (card == nullptr)
            return false;

        for (const auto& row : card->getRows())
        {
            const auto& setting = row->getSetting();

            if (setting.label != "Input" || setting.select == nullptr || setting.choices.isEmpty())
                continue;

            const auto none = setting.choices.size() - 1;
            setting.select (setting.selected() == none ? 0 : none);
            return true;
        }

        return false;
    }

    void finish (const juce::String& problem, int code)
    {
        stopTimer();

        if (problem.isNotEmpty())
            std::fprintf (stderr, "vx-reopen-stress: %s\n", problem.toRawUTF8());

        std::printf ("reopens %d\n", done);
        std::fflush (stdout);
        setApplicationReturnValue (code);
        systemRequestedQuit();
    }

    int wanted = 100;
    int done = 0;
    bool started = false;
    juce::uint32 startedMs = 0;
    juce::Component::SafePointer<norvek::AudioSettingsCard> card;
};

juce::JUCEApplicationBase* createApp()
{
    return new ReopenStressApp();
}

} // namespace

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &createApp;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
