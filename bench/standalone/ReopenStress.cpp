// The standalone application itself, in-process, with a watch on its audio
// device for jack_stress.sh. It prints "device open" once the device its
// settings name has opened. With a count of reopens it then reopens the
// device that many times through the product's own paths, the sample-rate
// pin (the same device opened again) and the audio settings card's "Input"
// row switched to "None" and back (the device closed and a new one opened),
// printing "reopen <i>" after each and "reopens <n>" at the end, and quits
// through the application's own quit path. With none it runs until it is
// told to quit (SIGTERM takes the application's own path). Exits 0 when all
// went well, 2 when no device opened within 30 s.
//
// Usage: vx-reopen-stress [reopens]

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
                std::printf ("device open\n");
                std::fflush (stdout);

                if (wanted == 0)
                    stopTimer();
                else
                    card = norvek::showAudioSettings (getWindow()->getEditor(), *manager(), cardOptions());
            }
            else if (juce::Time::getMillisecondCounter() - startedMs > 30000)
            {
                finish ("no device opened (" + deviceState() + ")", 2);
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

    // What the device manager has, for a run that opened no device.
    juce::String deviceState() const
    {
        auto* devices = manager();

        if (devices == nullptr)
            return "no device manager";

        juce::String state = "driver " + devices->getCurrentAudioDeviceType();

        if (auto* device = devices->getCurrentAudioDevice())
            state << ", device " << device->getName() << (device->isOpen() ? " open" : " closed")
                  << ", error \"" << device->getLastError() << "\"";
        else
            state << ", no device";

        if (auto* type = devices->getCurrentDeviceTypeObject())
            state << ", outputs {" << type->getDeviceNames (false).joinIntoString (",") << "}";

        return state;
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

    int wanted = 0;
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
