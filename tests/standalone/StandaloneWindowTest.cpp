#include "StandaloneApp.h"

#include "AudioSettingsHook.h"
#include "StandaloneBridge.h"
#include "UiBench.h"

#include <gtest/gtest.h>

#include <csignal>

namespace norvek
{
namespace
{

// What the test editor saw, and when.
struct Journal
{
    bool bridgeFilledWhenEditorBuilt = false;
    int inputsSeenByEditor = -1;
    bool bridgeClearedWhenEditorDeleted = false;
    bool processorAliveWhenEditorDeleted = false;
    bool editorDeleted = false;
    bool processorDeleted = false;
    bool editorDeletedBeforeProcessor = false;
};

Journal journal;

class RecordingEditor : public juce::AudioProcessorEditor
{
public:
    explicit RecordingEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p)
    {
        journal.bridgeFilledWhenEditorBuilt = StandaloneBridge::get().deviceManager != nullptr;
        journal.inputsSeenByEditor = StandaloneBridge::get().inputChannels;
        setResizable (true, false);
        getConstrainer()->setFixedAspectRatio (2.0);
        setResizeLimits (200, 100, 1600, 800);
        setSize (400, 200);
    }

    ~RecordingEditor() override
    {
        journal.bridgeClearedWhenEditorDeleted = StandaloneBridge::get().deviceManager == nullptr;
        journal.processorAliveWhenEditorDeleted = ! journal.processorDeleted;
        journal.editorDeleted = true;
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

class RecordingProcessor : public juce::AudioProcessor
{
public:
    explicit RecordingProcessor (bool withEditorIn)
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("In", juce::AudioChannelSet::stereo())
                                    .withOutput ("Out", juce::AudioChannelSet::stereo())),
          withEditor (withEditorIn)
    {
    }

    ~RecordingProcessor() override
    {
        journal.processorDeleted = true;
        journal.editorDeletedBeforeProcessor = journal.editorDeleted;
    }

    const juce::String getName() const override { return "Recording"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return withEditor ? new RecordingEditor (*this) : nullptr; }
    bool hasEditor() const override { return withEditor; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& data) override { data.append ("state", 5); }
    void setStateInformation (const void*, int) override {}

private:
    bool withEditor;
};

// JUCE's holder (no settings) with the test's processor in place of the
// product's, swapped in the way the holder itself plays a processor.
std::unique_ptr<juce::StandalonePluginHolder> makeHolder (bool withEditor)
{
    auto holder = std::make_unique<juce::StandalonePluginHolder> (nullptr, false);
    holder->stopPlaying();
    holder->processor = std::make_unique<RecordingProcessor> (withEditor);
    holder->startPlaying();
    journal = {};
    return holder;
}

TEST (StandaloneWindow, TheBridgeIsFilledBeforeTheEditorAndClearedBeforeItGoes)
{
    auto holder = makeHolder (true);
    auto* holderPtr = holder.get();

    auto window = std::make_unique<juce::NorvekStandaloneWindow> ("VX-750 Tuner", juce::Colours::black, std::move (holder));
    uitest::pumpPending();

    auto& bridge = StandaloneBridge::get();
    EXPECT_TRUE (journal.bridgeFilledWhenEditorBuilt);
    EXPECT_EQ (journal.inputsSeenByEditor, 2);
    EXPECT_EQ (bridge.deviceManager, &holderPtr->deviceManager);
    EXPECT_EQ (bridge.inputChannels, 2);
    EXPECT_EQ (bridge.outputChannels, 2);
    EXPECT_FALSE (bridge.acceptsMidi);
    EXPECT_FALSE (bridge.producesMidi);
    EXPECT_FALSE (bridge.offerMuteInput);

    // The bridge's mute value is the holder's, both ways.
    holderPtr->getMuteInputValue() = true;
    EXPECT_TRUE ((bool) bridge.muteInput.getValue());
    bridge.muteInput = false;
    EXPECT_FALSE ((bool) holderPtr->getMuteInputValue().getValue());

    // The window is the editor's size and follows the editor's limits.
    ASSERT_NE (window->getEditor(), nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getContentComponent()->getWidth(), 400);
    auto* frame = dynamic_cast<juce::NorvekStandaloneWindow::FrameConstrainer*> (window->getConstrainer());
    ASSERT_NE (frame, nullptr);
    EXPECT_EQ (frame->editorConstrainer, window->getEditor()->getConstrainer());

    // A user's resize of the window goes through its constrainer.
    window->setBoundsConstrained ({ window->getX(), window->getY(), 1000, 300 });
    uitest::pumpPending();
    const auto client = window->getContentComponent()->getBounds();
    EXPECT_EQ (client.getWidth(), 2 * client.getHeight()) << client.toString();

    window = nullptr;
    EXPECT_TRUE (journal.editorDeleted);
    EXPECT_TRUE (journal.bridgeClearedWhenEditorDeleted);
    EXPECT_TRUE (journal.processorAliveWhenEditorDeleted);
    EXPECT_TRUE (journal.processorDeleted);
    EXPECT_TRUE (journal.editorDeletedBeforeProcessor);
    EXPECT_EQ (bridge.deviceManager, nullptr);
}

TEST (StandaloneWindow, WithoutAnEditorItShowsEmptyWithoutTheFrameConstrainer)
{
    auto window = std::make_unique<juce::NorvekStandaloneWindow> ("VX-750 Tuner", juce::Colours::black, makeHolder (false));
    uitest::pumpPending();

    EXPECT_EQ (window->getEditor(), nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (dynamic_cast<juce::NorvekStandaloneWindow::FrameConstrainer*> (window->getConstrainer()), nullptr);
    EXPECT_NE (StandaloneBridge::get().deviceManager, nullptr);

    // Without an application the close button does nothing (and no crash).
    window->closeButtonPressed();
    window = nullptr;
    EXPECT_EQ (StandaloneBridge::get().deviceManager, nullptr);
}

TEST (StandaloneWindow, GivesTheTunersSettingsCardItsAudioSettings)
{
    auto window = std::make_unique<juce::NorvekStandaloneWindow> ("VX-750 Tuner", juce::Colours::black, makeHolder (true));
    uitest::pumpPending();

    // The settings card offers "Audio Settings..." only while this is set;
    // it opens the application's audio settings card over the editor.
    auto& open = tuner::audioSettingsOpener();
    ASSERT_TRUE (static_cast<bool> (open));
    ASSERT_NE (window->getEditor(), nullptr);
    EXPECT_TRUE (open (window->getEditor()));
    uitest::pumpPending();
    EXPECT_NE (uitest::findByTestId (*window, "audio-settings"), nullptr);

    window = nullptr;
    uitest::pumpPending();
}

TEST (StandaloneWindow, AFrameOfAPeerWithoutFrameIsEmpty)
{
    juce::NorvekStandaloneWindow::FrameConstrainer frame;
    EXPECT_EQ (frame.getAdditionalBorder(), juce::BorderSize<int>());

    juce::Component unshown;
    frame.frameOwner = &unshown;
    EXPECT_EQ (frame.getAdditionalBorder(), juce::BorderSize<int>());
}

TEST (QuitSignals, SigintAndSigtermArriveOnTheMessageThread)
{
    for (const auto signal : { SIGTERM, SIGINT })
    {
        struct sigaction before {};
        ::sigaction (signal, nullptr, &before);

        int requests = 0;
        {
            QuitSignals quit ([&] { ++requests; });
            ASSERT_TRUE (quit.isInstalled());

            // Only one set of handlers at a time.
            QuitSignals second ([] {});
            EXPECT_FALSE (second.isInstalled());

            ::raise (signal);
            EXPECT_TRUE (uitest::pumpUntil ([&] { return requests == 1; }));
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        }

        struct sigaction after {};
        ::sigaction (signal, nullptr, &after);
        EXPECT_EQ (after.sa_handler, before.sa_handler) << "the previous handler is back";
    }
}

} // namespace
} // namespace norvek
