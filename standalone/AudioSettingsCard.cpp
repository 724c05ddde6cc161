/*
 * Shows the audio settings card and keeps it in step with the device manager. The short
 * showAudioSettings() fills the options from StandaloneBridge and hands them to the longer one,
 * which creates the card and gives it to an overlay. The card lets AudioSettingsSections build its
 * rows, then listens to the manager: a changed offer rebuilds the rows, while other changes
 * refresh them in place.
 */
#include "AudioSettingsCard.h"
#include "AudioSettingsSections.h"

#include "AutomationIds.h"
#include "DialogOverlay.h"
#include "StandaloneBridge.h"

namespace norvek
{

const AudioSettingsLayout& audioSettingsLayout()
{
    static const AudioSettingsLayout layout = []
    {
        AudioSettingsLayout l;
        auto& m = l.metrics;
        m.minColumnWidth = 150.0f;
        m.columnGap = 22.0f;
        m.labelGap = 14.0f;
        m.sidePadding = 22.0f;
        m.topPadding = 14.0f;
        m.bottomPadding = 14.0f;
        m.titleHeight = 30.0f;
        m.titleGap = 6.0f;
        m.headingHeight = 18.0f;
        m.headingGap = 2.0f;
        m.headingKerning = 0.1f;
        m.rowHeight = 40.0f;
        m.linkRowHeight = 40.0f;
        m.switchWidth = 32.0f;
        m.switchHeight = 17.0f;
        m.knobInset = 2.0f;
        m.chevronWidth = 9.0f;
        m.footerGap = 10.0f;
        m.footnoteLineFactor = 1.4f;
        m.footnoteMaxLines = 1;
        m.cornerPadding = 22.0f;
        m.footerItemGap = 16.0f;
        m.footerButtonGap = 4.0f;
        m.sectionGap = 18.0f;
        m.accessoryWidth = 0.0f;
        m.maxTrimmedLabelWidth = 360.0f;
        m.maxChoiceWidth = 170.0f;
        m.perColumnWidths = true;
        return l;
    }();

    return layout;
}

// Starts from the shared default layout, since a plain AudioSettingsLayout would carry metrics
// that have not been filled in here.
AudioSettingsOptions::AudioSettingsOptions() : layout (audioSettingsLayout())
{
}

//==============================================================================
bool showAudioSettings (juce::Component* parent)
{
    auto& bridge = StandaloneBridge::get();

    if (bridge.deviceManager == nullptr)
        return false;

    AudioSettingsOptions options;
    options.inputChannels = bridge.inputChannels;
    options.outputChannels = bridge.outputChannels;
    options.showMidiInput = bridge.acceptsMidi;
    options.showMidiOutput = bridge.producesMidi;
    options.showMuteInput = bridge.offerMuteInput;
    // referTo() shares the underlying value, so switching the row in the card also changes the
    // bridge's value.
    options.muteInput.referTo (bridge.muteInput);
    options.minimumBufferSize = bridge.minimumBufferSize;
    options.midiInputs.referTo (bridge.midiInputs);

    return showAudioSettings (parent, *bridge.deviceManager, std::move (options)) != nullptr;
}

AudioSettingsCard* showAudioSettings (juce::Component* parent, juce::AudioDeviceManager& deviceManager,
                                      AudioSettingsOptions options)
{
    if (parent == nullptr)
        return nullptr;

    auto owned = std::make_unique<AudioSettingsCard> (deviceManager, std::move (options));
    // The pointer is taken before ownership moves to the overlay; it is valid for as long as the
    // overlay keeps the card.
    auto* card = owned.get();
    showSettingsCard (*parent, std::move (owned));
    return card;
}

//==============================================================================
namespace
{

// Reserves 200 units for the input meter when there are inputs; otherwise the default width of 0
// stays.
SettingsCardMetrics cardMetrics (const AudioSettingsOptions& options)
{
    auto metrics = options.layout.metrics;

    if (options.inputChannels > 0)
        metrics.accessoryWidth = 200.0f;

    return metrics;
}

} // namespace

AudioSettingsCard::AudioSettingsCard (juce::AudioDeviceManager& manager, AudioSettingsOptions options)
    : SettingsCard (spec (manager), cardMetrics (options)),
      deviceManager (manager),
      inputChannels (options.inputChannels),
      showMuteInput (options.showMuteInput),
      minimumBufferSize (options.minimumBufferSize),
      singleColumn (options.layout.singleColumn)
{
    muteInput.referTo (options.muteInput);
    sections = std::make_unique<AudioSettingsSections> (manager, options,
                                                        [this] (const juce::String& error) { showInFootnote (error); });
    e2e::setTestId (*this, "audio-settings");

    if (inputChannels > 0)
    {
        // Without a mute row the meter gets a fixed false of its own, so a mute value that the
        // user cannot see here does not affect it.
        meter = std::make_unique<InputLevelMeter> (deviceManager, showMuteInput ? muteInput : juce::Value (juce::var (false)));
        addAndMakeVisible (*meter);
    }

    // Pinning comes first so that the first rows are built after the request for a larger buffer.
    bufferPin.apply (deviceManager, minimumBufferSize);
    rebuild();
    deviceManager.addChangeListener (this);

    auto& open = audioSettingsOpen();
    // Matched by the decrement in the destructor, so two cards count 2 and closing one leaves 1.
    open = (int) open.getValue() + 1;
}

AudioSettingsCard::~AudioSettingsCard()
{
    deviceManager.removeChangeListener (this);
    auto& open = audioSettingsOpen();
    open = (int) open.getValue() - 1;
    meter = nullptr;
}

// Static because its result goes to the base class constructor, before this object's members
// exist.
SettingsSpec AudioSettingsCard::spec (juce::AudioDeviceManager& manager)
{
    SettingsSpec s;
    s.title = "Audio settings";

    SettingsAction test;
    test.label = "Test";
    test.tip = "Plays a short tone on the output.";
    test.keepOpen = true;
    // Holds the manager by reference, which is one reason it must outlive the card.
    test.onClick = [&manager] { manager.playTestSound(); };
    s.primary = test;

    s.tipText = [] (const juce::String& key) { return key; };
    return s;
}

// The rows hold copies of the device, rate and size lists, so a new offer needs new rows. The
// summary is stored with them for the next comparison.
void AudioSettingsCard::rebuild()
{
    offeredSummary = offered();
    setSections (sections->build (getLookAndFeel()));
    ++rebuilds;
}

juce::String AudioSettingsCard::offered() const
{
    return detail::offeredSummary (deviceManager);
}

void AudioSettingsCard::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A newly chosen device may have opened with a buffer below the minimum.
    bufferPin.apply (deviceManager, minimumBufferSize);

    // Going from 256 to 512 samples leaves the summary alone and refreshes the rows. A new sample
    // rate changes it, and the rebuild also renews the milliseconds in the buffer size labels.
    if (offered() != offeredSummary)
    {
        rebuild();
        return;
    }

    refreshRows();
    repaint();
}

void AudioSettingsCard::parentHierarchyChanged()
{
    SettingsCard::parentHierarchyChanged();

    // The single column layout fits its list height to the look and feel, which the card may
    // inherit from its new parent. Nothing is rebuilt when the card is being removed.
    if (singleColumn && getParentComponent() != nullptr)
        rebuild();
}

void AudioSettingsCard::resized()
{
    SettingsCard::resized();

    // There is no meter when the card has no input channels.
    if (meter != nullptr)
        meter->setBounds (accessoryBounds.toNearestInt());
}

} // namespace norvek
