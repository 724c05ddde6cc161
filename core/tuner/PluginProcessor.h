#pragma once

#include "EngineFeed.h"
#include "PitchAnalyzer.h"
#include "Processor.h"
#include "TunerState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

// The tuner's audio processor: passes audio through, mutes it on request and
// feeds the pitch engine, whose analysis side runs on its own worker thread.
class VX750Processor : public norvek::Processor,
                       public juce::AudioProcessorParameter::Listener,
                       public juce::AsyncUpdater
{
public:
    // Any thread (hosts construct and destroy plug-ins on threads of their
    // own); off the message thread the destructor waits for the message
    // thread to be between two callbacks, so that one must be running.
    VX750Processor();
    ~VX750Processor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    // The host's bypass switch: "bypass", or in LV2, which has no such
    // parameter, a switch of its own that JUCE's wrapper sets from the host's
    // enabled port before every block. Any thread.
    juce::AudioProcessorParameter* getBypassParameter() const override;

    // Whether the host's bypass switch is on. Any thread.
    bool isBypassed() const noexcept;

    // The tuner's face. Message thread; the editor is defined with the
    // editor's code (editor/PluginEditor.cpp), and whoever asks owns it.
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    // Copies between the instance's display settings and the shared preferences.
    void applyRemembered();
    void rememberMode();
    void rememberFlats();
    void rememberResponse();

    // Tells the host that the user changed what the instance keeps (a
    // session setting such as STROBE), so that it counts its project as
    // unsaved: LV2 hosts get state:StateChanged, VST3 hosts setDirty. A
    // parameter gesture that ends on a new value does the same; host
    // automation makes no gesture. Calls within one pass of the message loop
    // reach the host once. Message thread.
    void reportUserChange();

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout();
    static norvek::BusLayouts makeBusLayouts();

    norvek::tuner::TunerState tunerState;
    norvek::tuner::PitchAnalyzer analyzer;

    // The editor's automatic mute; set and cleared by atomic exchange.
    std::atomic<bool> autoMute { false };

    // One analysis step at nowMs (juce::Time::getMillisecondCounterHiRes()).
    // While no block has come for longer than the stall threshold (a device
    // gone, a host that stopped calling), the time since the last block counts
    // as silence: the reading clears after the hold, as when the input falls
    // silent, and cannot come back from before the gap. The analysis thread,
    // or whoever runs the steps in its place.
    void analyseAt (double nowMs) noexcept;

protected:
    // Set false before prepareToPlay to keep the analysis worker from
    // starting; whoever does so calls analyzer.analyse() itself, on one
    // thread. Tests drive the engine this way, step by step.
    bool runsAnalysisWorker = true;

private:
    class AnalysisWorker : public juce::Thread
    {
    public:
        explicit AnalysisWorker (VX750Processor& p) : juce::Thread ("Tuner analysis"), owner (p) {}

        void run() override
        {
            while (! threadShouldExit())
            {
                owner.analyseAt (juce::Time::getMillisecondCounterHiRes());
                wait (10);
            }
        }

    private:
        VX750Processor& owner;
    };

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void handleAsyncUpdate() override;

    AnalysisWorker worker { *this };
    juce::AudioBuffer<float> scratch;
    norvek::tuner::EngineFeed feed { tunerState };

    std::atomic<float>* rawReference = nullptr;
    std::atomic<float>* rawResponse = nullptr;
    std::atomic<float>* rawMute = nullptr;

    // The bypass switch in LV2: the host's enabled port, inverted. Not one of
    // the processor's parameters, so that JUCE's wrapper sends hosts nothing
    // when it sets it.
    juce::AudioParameterBool enabledPortBypass { juce::ParameterID { "enabledPortBypass", 1 }, "Bypass", false };
    juce::AudioProcessorParameter* bypassSwitch = nullptr;

    // What the next async update does: set by the message thread, taken by
    // handleAsyncUpdate.
    std::atomic<bool> responseGestureEnded { false };
    std::atomic<bool> userChanged { false };

    // Each parameter's value when its latest gesture began. Message thread.
    std::vector<float> gestureStartValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VX750Processor)
};
