/*
 * Runs the tuner inside a host or as a standalone app. On the audio thread, processAudio feeds the
 * chosen input to the analyzer and then fills or mutes the outputs, while the worker calls
 * analyseAt about every 10 ms to do the analysis. Settings move between the shared preferences and
 * the instance through applyRemembered and the remember methods. Parameter gestures and session
 * changes set atomic flags, which handleAsyncUpdate takes on the message thread.
 */
#include "PluginProcessor.h"

#include "AppData.h"
#include "AppDataDir.h"
#include "MessageThreadLock.h"
#include "ResponseParameter.h"
#include "TunerParameters.h"

#include <algorithm>
#include <cmath>

namespace
{
// Names both the processor and its preferences folder, so changing it makes the tuner look for
// config.xml elsewhere.
const juce::String kProductName { "VX-750 Tuner" };
// Bounds the pointer array on processAudio's stack, so that no block needs an allocation.
constexpr int kMaxAnalysedChannels = 64;
} // namespace

norvek::BusLayouts VX750Processor::makeBusLayouts()
{
    // This runs before the base class is constructed, so it asks JUCE's static wrapper type, not
    // the member wrapperType.
    if (juce::PluginHostType::jucePlugInClientCurrentWrapperType == juce::AudioProcessor::wrapperType_Standalone)
        return norvek::BusLayouts::monoOrStereo();

    norvek::BusLayouts layouts { { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo() },
                                 { juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono() } };
    layouts.sidechain = juce::AudioChannelSet::mono();
    return layouts;
}

juce::AudioProcessorValueTreeState::ParameterLayout VX750Processor::makeLayout()
{
    // JUCE's LV2 wrapper writes the bypass switch from the host's enabled port
    // before every block: a "bypass" parameter beside it would have a host's
    // write undone at once.
    return norvek::tuner::makeParameterLayout (juce::PluginHostType::jucePlugInClientCurrentWrapperType
                                               != wrapperType_LV2);
}

VX750Processor::VX750Processor()
    : norvek::Processor (kProductName, makeBusLayouts(), makeLayout(), "PARAMS", nullptr)
{
    tunerState.attachParameters (apvts);

    norvek::appData::migrateLegacyVendors (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory),
                                           kProductName, "Norvek");

    // No usable home folder means no shared preferences, not a crash.
    const auto productDir = norvek::appDataDir::userProductDir (kProductName, {});
    tunerState.setAppConfigFile (productDir == juce::File() ? juce::File() : productDir.getChildFile ("config.xml"), 4);

    // Reads the preference fields and sets the "response" parameter, so it needs both the attached
    // parameters and the config file in place.
    applyRemembered();

    // Only the editor makes gestures: their ends are the user's changes.
    gestureStartValues.resize ((size_t) getParameters().size());
    // The listener's parameterIndex is a position in getParameters(), which is also how
    // gestureStartValues is indexed.
    for (auto* parameter : getParameters())
        parameter->addListener (this);

    rawReference = apvts.getRawParameterValue ("reference");
    rawResponse = apvts.getRawParameterValue ("response");
    rawMute = apvts.getRawParameterValue ("mute");
    bypassSwitch = apvts.getParameter ("bypass");
    if (bypassSwitch == nullptr)
        bypassSwitch = &enabledPortBypass;

    jassert (rawReference != nullptr && rawResponse != nullptr && rawMute != nullptr && bypassSwitch != nullptr);
}

VX750Processor::~VX750Processor()
{
    {
        // A host may destroy the processor on a thread of its own while the
        // message thread runs the config.xml poll, a session completion or
        // the "response" update: hold it off while they are all stopped.
        const norvek::MessageThreadLock messageThreadLock;

        // The listeners go first, so that no gesture can trigger another update after the pending
        // one is cancelled.
        for (auto* parameter : getParameters())
            parameter->removeListener (this);

        cancelPendingUpdate();
        tunerState.shutDown();
    }

    // The lock is released by now, so waiting up to a second for the worker does not hold up the
    // message thread. The worker uses the analyzer and must end before the members are destroyed.
    worker.stopThread (1000);
}

void VX750Processor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    norvek::Processor::prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);

    // The analysis must not run while the analyzer is being prepared; the worker starts again at
    // the end, once everything is ready.
    worker.stopThread (1000);
    analyzer.prepare (sampleRate, maximumExpectedSamplesPerBlock);

    // The scratch buffer stays all zeros: it is the silence fed when there is no input channel. It
    // has at least one sample even if the host announces a block size of 0.
    const int length = std::max (1, maximumExpectedSamplesPerBlock);
    if (scratch.getNumChannels() != 1 || scratch.getNumSamples() != length)
        scratch.setSize (1, length);
    scratch.clear();

    if (runsAnalysisWorker)
        worker.startThread (juce::Thread::Priority::low);
}

// Turns a stall into a count of missing samples: a gap of 500 ms at 48000 Hz, if above the
// threshold, gives 24000. A shorter gap gives 0, so ordinary jitter between blocks adds no
// silence.
void VX750Processor::analyseAt (double nowMs) noexcept
{
    // Bounded so that the count stays exact and finite for any gap, the
    // "no block yet" mark included.
    constexpr double kMaxMissingSamples = 1.0e12;

    const auto gapMs = nowMs - lastBlockMs.load();
    int64_t missing = 0;

    if (gapMs > stallThresholdMs.load())
        missing = (int64_t) std::min (gapMs * 0.001 * (double) analyzer.sampleRate.load(), kMaxMissingSamples);

    analyzer.analyse (missing);
}

void VX750Processor::releaseResources()
{
    // The worker keeps running until the next prepareToPlay or destruction.
}

juce::AudioProcessorParameter* VX750Processor::getBypassParameter() const { return bypassSwitch; }

// The switch holds a normalised value; from 0.5 up it counts as on.
bool VX750Processor::isBypassed() const noexcept { return bypassSwitch->getValue() >= 0.5f; }

// The order matters: the input is analysed before the outputs are filled or cleared, because
// inputs and outputs share the same buffer channels. This is why the tuner keeps reading while the
// output is muted.
void VX750Processor::processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int n = buffer.getNumSamples();

    feed.applySettings (analyzer, rawReference->load (std::memory_order_relaxed));

    // Bypass wins over both the mute parameter and the editor's automatic mute, so a bypassed
    // tuner lets the audio through.
    const bool bypassed = isBypassed();
    const bool muted = ! bypassed
                    && (rawMute->load (std::memory_order_relaxed) >= 0.5f || autoMute.load (std::memory_order_relaxed));

    const int bufferChannels = buffer.getNumChannels();
    const int mainInputs = getMainBusNumInputChannels();

    if (n >= 1)
    {
        // The channels of the chosen source, as far as the buffer has them.
        int first = 0, count = 0;

        const bool external = tunerState.source.mirror != nullptr
                           && tunerState.source.mirror->load (std::memory_order_relaxed)
                                  == (int) norvek::tuner::Source::external;

        if (external)
        {
            // A side-chain that is absent, disabled or without channels leaves count at 0, and the
            // engine then gets silence instead of the main input.
            if (getBusCount (true) >= 2)
                if (auto* sidechain = getBus (true, 1); sidechain != nullptr && sidechain->isEnabled()
                                                        && sidechain->getNumberOfChannels() >= 1)
                {
                    first = getChannelIndexInProcessBlockBuffer (true, 1, 0);
                    count = sidechain->getNumberOfChannels();
                }
        }
        else if (getBusCount (true) >= 1)
        {
            first = getChannelIndexInProcessBlockBuffer (true, 0, 0);
            count = mainInputs;
        }

        // The buffer may hold fewer channels than the bus reports: with 2 channels and first at 2,
        // min gives 0. A negative difference is raised to 0 as well.
        count = std::clamp (std::min (count, bufferChannels - first), 0, kMaxAnalysedChannels);

        const float* channels[kMaxAnalysedChannels];
        for (int c = 0; c < count; ++c)
            channels[c] = buffer.getReadPointer (first + c);

        feed.feed (analyzer, channels, count, n, scratch.getReadPointer (0), scratch.getNumSamples());
    }

    // Outputs beyond the inputs carry the last input channel.
    const int mainOutputs = std::min (getMainBusNumOutputChannels(), bufferChannels);
    // With mono in and stereo out, source is 0 and channel 1 gets its copy. A buffer marked as
    // cleared is already silent, so copying would add nothing.
    if (mainInputs < mainOutputs && n >= 1 && ! buffer.hasBeenCleared())
    {
        const int source = std::min (std::max (1, mainInputs) - 1, bufferChannels - 1);
        for (int ch = mainInputs; ch < mainOutputs; ++ch)
            if (ch != source)
                buffer.copyFrom (ch, 0, buffer, source, 0, n);
    }

    if (muted && ! buffer.hasBeenCleared())
        buffer.clear();
}

void VX750Processor::getStateInformation (juce::MemoryBlock& destData)
{
    tunerState.writeSession (destData);
}

void VX750Processor::setStateInformation (const void* data, int sizeInBytes)
{
    tunerState.readSession (data, sizeInBytes);

    // In the standalone app the remembered preferences override the session just read, so this has
    // to come second.
    if (wrapperType == wrapperType_Standalone)
        applyRemembered();
}

// With rememberSettings off, this sets needle mode, no flats and the factory response, whatever
// the last values were.
void VX750Processor::applyRemembered()
{
    const bool remember = tunerState.rememberSettings.get();

    tunerState.strobe.set (remember && tunerState.lastMode.get() == 1);
    tunerState.flats.set (remember && tunerState.lastFlats.get());

    if (auto* response = dynamic_cast<norvek::tuner::ResponseParameter*> (apvts.getParameter ("response")))
    {
        // The preference holds the plain value, but the parameter is set with a normalised one.
        const float value = remember ? response->convertTo0to1 (tunerState.lastResponse.get())
                                     : response->factoryNormalised();

        // Only in AAX does the parameter's default follow the remembered value; elsewhere the
        // override stays unset and the factory default applies.
        if (wrapperType == wrapperType_AAX)
            response->defaultOverride.store (value);

        response->setValueNotifyingHost (value);
    }
}

// Writes the preference only on a real change, so calling it repeatedly costs no further writes;
// rememberFlats does the same.
void VX750Processor::rememberMode()
{
    const int mode = tunerState.strobe.get() ? 1 : 0;
    if (tunerState.rememberSettings.get() && tunerState.lastMode.get() != mode)
        tunerState.lastMode.set (mode);
}

void VX750Processor::rememberFlats()
{
    const bool flats = tunerState.flats.get();
    if (tunerState.rememberSettings.get() && tunerState.lastFlats.get() != flats)
        tunerState.lastFlats.set (flats);
}

void VX750Processor::rememberResponse()
{
    // This is the plain value, the form applyRemembered converts back from.
    const float value = rawResponse->load();
    const float last = tunerState.lastResponse.get();
    if (tunerState.rememberSettings.get() && (last != value || std::isnan (value)))
        tunerState.lastResponse.set (value);
}

// Host automation arrives here too, so nothing is remembered or reported; the gesture callback
// handles the user's changes.
void VX750Processor::parameterValueChanged (int, float) {}

void VX750Processor::reportUserChange()
{
    // Set before the trigger, so that the update finds the flag.
    userChanged.store (true);
    triggerAsyncUpdate();
}

void VX750Processor::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    // JUCE's array returns null for an index out of range.
    auto* parameter = getParameters()[parameterIndex];
    if (parameter == nullptr || (size_t) parameterIndex >= gestureStartValues.size())
        return;

    auto& startValue = gestureStartValues[(size_t) parameterIndex];

    if (gestureIsStarting)
    {
        startValue = parameter->getValue();
        return;
    }

    // Set before reportUserChange, so that the same update also stores the response.
    if (parameter == apvts.getParameter ("response"))
        responseGestureEnded.store (true);

    // A press on a slider is a gesture too, one that may change nothing.
    if (parameter->getValue() != startValue)
        reportUserChange();
}

void VX750Processor::handleAsyncUpdate()
{
    // exchange reads and clears the flag in one step, so a change arriving meanwhile sets it again
    // for the next update.
    if (responseGestureEnded.exchange (false))
        rememberResponse();

    if (userChanged.exchange (false))
        updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VX750Processor();
}
