// Start-up time of the standalone application to the first painted frame of
// its window: the product's own application, started the way a user starts
// it, with a transparent probe on top of the window whose first paint is the
// first frame on screen. Prints "first-frame-ms <ms>", then, once the audio
// device has opened (the application opens it after the first frame),
// "audio-open-ms <ms>" ("audio-open-ms none" when no device opened within
// 60 s), and quits.
//
// The clock starts at VX_BENCH_T0_MS (wall-clock milliseconds, taken by the
// caller just before it starts this program), else at main().

#include "StandaloneApp.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{
juce::int64 startMs = 0;

class FirstFrameProbe : public juce::Component, private juce::Timer
{
public:
    FirstFrameProbe() { setInterceptsMouseClicks (false, false); }

    std::function<bool()> audioOpen;

    void paint (juce::Graphics&) override
    {
        if (seen)
            return;

        seen = true;
        std::printf ("first-frame-ms %lld\n", (long long) (juce::Time::currentTimeMillis() - startMs));
        std::fflush (stdout);
        startTimer (1);
    }

private:
    void timerCallback() override
    {
        const auto elapsed = juce::Time::currentTimeMillis() - startMs;
        const auto open = audioOpen != nullptr && audioOpen();

        if (! open && elapsed < 60000)
            return;

        stopTimer();

        if (open)
            std::printf ("audio-open-ms %lld\n", (long long) elapsed);
        else
            std::printf ("audio-open-ms none\n");

        std::fflush (stdout);

        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    }

    bool seen = false;
};

class BenchApp : public juce::NorvekStandaloneApp
{
public:
    void initialise (const juce::String& commandLine) override
    {
        juce::NorvekStandaloneApp::initialise (commandLine);

        probe.audioOpen = [this]
        {
            auto* holder = getWindow() != nullptr ? getWindow()->getPluginHolder() : nullptr;
            auto* device = holder != nullptr ? holder->deviceManager.getCurrentAudioDevice() : nullptr;
            return isAudioStarted() && device != nullptr && device->isOpen();
        };

        if (auto* mainWindow = getWindow())
        {
            probe.setBounds (mainWindow->getLocalBounds());
            // On top of the window's content, not as its content (debug
            // builds of the window assert on a plain child otherwise).
            mainWindow->juce::Component::addAndMakeVisible (probe);
            probe.toFront (false);
        }
    }

    void shutdown() override
    {
        if (auto* mainWindow = getWindow())
            mainWindow->removeChildComponent (&probe);

        juce::NorvekStandaloneApp::shutdown();
    }

private:
    FirstFrameProbe probe;
};

juce::JUCEApplicationBase* createBenchApp()
{
    return new BenchApp();
}
} // namespace

int main (int argc, char* argv[])
{
    const auto* t0 = std::getenv ("VX_BENCH_T0_MS");
    startMs = t0 != nullptr ? (juce::int64) std::atoll (t0) : juce::Time::currentTimeMillis();

    juce::JUCEApplicationBase::createInstance = &createBenchApp;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
