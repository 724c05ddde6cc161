// Start-up time of the standalone application to the first painted frame of
// its window: the product's own application, started the way a user starts
// it, with a transparent probe on top of the window whose first paint is the
// first frame on screen. Prints "first-frame-ms <ms>" and quits.
//
// The clock starts at VX_BENCH_T0_MS (wall-clock milliseconds, taken by the
// caller just before it starts this program), else at main().

#include "StandaloneApp.h"

#include <cstdio>
#include <cstdlib>

namespace
{
juce::int64 startMs = 0;

class FirstFrameProbe : public juce::Component
{
public:
    FirstFrameProbe() { setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics&) override
    {
        if (seen)
            return;

        seen = true;
        std::printf ("first-frame-ms %lld\n", (long long) (juce::Time::currentTimeMillis() - startMs));
        std::fflush (stdout);

        juce::MessageManager::callAsync ([]
        {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
    }

private:
    bool seen = false;
};

class BenchApp : public juce::NorvekStandaloneApp
{
public:
    void initialise (const juce::String& commandLine) override
    {
        juce::NorvekStandaloneApp::initialise (commandLine);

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
