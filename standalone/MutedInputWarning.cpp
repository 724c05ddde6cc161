/*
 * Keeps a notice pill in step with the input situation. Changes of the mute value or of the open
 * card count arrive through value listeners, device changes through a 2 Hz timer; both paths end
 * in refresh, which works out text, action and visibility afresh.
 */
#include "MutedInputWarning.h"

#include "AudioDeviceChanges.h"
#include "AutomationIds.h"
#include "InputNotice.h"
#include "MutedWarningFactory.h"
#include "ShowAudioSettings.h"
#include "StandaloneBridge.h"

namespace norvek
{

MutedInputWarning::MutedInputWarning() : NoticePill ("Input notice")
{
    setWantsKeyboardFocus (false);
    setInterceptsMouseClicks (true, false);
    setTitle ("Input muted");
    e2e::setTestId (*this, "mutedWarning");

    auto& bridge = StandaloneBridge::get();

    if (bridge.deviceManager != nullptr)
    {
        mutedValue.referTo (bridge.muteInput);
        openCards.referTo (audioSettingsOpen());
        mutedValue.addListener (this);
        openCards.addListener (this);
        startTimerHz (2);
    }

    refresh();
}

MutedInputWarning::~MutedInputWarning()
{
    stopTimer();
    mutedValue.removeListener (this);
    openCards.removeListener (this);
}

void MutedInputWarning::refresh()
{
    const auto newNotice = detail::inputNotice (detail::currentInputSituation());
    const auto newAction = newNotice.isNotEmpty() ? juce::String ("Audio settings") : juce::String();

    // The action may be held longer than this component lives; the safe pointer then turns null
    // and the click does nothing.
    juce::Component::SafePointer<MutedInputWarning> self (this);
    setNotice (newNotice, newAction, [self]
    {
        if (self != nullptr)
            showAudioSettings (self->getParentComponent());
    });

    // Reads the shared count directly, because openCards refers to it only when the bridge had a
    // device manager at construction.
    setVisible (detail::inputNoticeVisible (newNotice, (int) audioSettingsOpen().getValue()));
}

void MutedInputWarning::install()
{
    mutedWarningFactory() = [] { return std::unique_ptr<juce::Component> (std::make_unique<MutedInputWarning>()); };
}

void MutedInputWarning::valueChanged (juce::Value&)
{
    refresh();
}

void MutedInputWarning::timerCallback()
{
    refresh();
}

} // namespace norvek
