/*
 * Carries values both ways between a control and a parameter. A control's change goes from its
 * listener callback through writeIfChanged to the parameter, unless ignoreCallbacks shows that the
 * attachment itself moved the control. A parameter's change arrives in parameterValueChanged and
 * ends in handleAsyncUpdate, which reads the parameter and calls show. The attachment constructors
 * show the first value before they listen to the control, so setting up writes nothing back.
 */
#include "ParameterAttachments.h"

#include <cmath>

namespace norvek
{

ParameterLink::ParameterLink (juce::RangedAudioParameter& p, std::function<void (float)> showValue,
                              juce::UndoManager* um)
    : parameter (p), undoManager (um), show (std::move (showValue))
{
    parameter.addListener (this);
}

ParameterLink::~ParameterLink()
{
    // Stops listening before the cancel, so that no later notification can queue another update
    // for an object that is going away.
    parameter.removeListener (this);
    cancelPendingUpdate();
}

void ParameterLink::sendInitialUpdate() { handleAsyncUpdate(); }

template <typename Write>
void ParameterLink::writeIfChanged (float plainValue, Write&& write)
{
    if (! std::isfinite (plainValue))
        return;

    const auto normalised = parameter.convertTo0to1 (plainValue);
    // Compares normalised values, so plain values that map to the same position count as
    // unchanged. As setValueAsCompleteGesture opens its gesture inside write, an unchanged value
    // makes no empty gesture or undo transaction.
    if (parameter.getValue() != normalised)
        write (normalised);
}

void ParameterLink::setValueAsCompleteGesture (float plainValue)
{
    writeIfChanged (plainValue,
                    [this] (float normalised)
                    {
                        beginGesture();
                        parameter.setValueNotifyingHost (normalised);
                        endGesture();
                    });
}

void ParameterLink::beginGesture()
{
    // A new transaction keeps this gesture's undoable changes apart from those recorded before it.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();

    parameter.beginChangeGesture();
}

void ParameterLink::setValueAsPartOfGesture (float plainValue)
{
    // Opens no gesture itself: the caller brackets it with beginGesture and endGesture, as the
    // slider's drag callbacks do.
    writeIfChanged (plainValue, [this] (float normalised) { parameter.setValueNotifyingHost (normalised); });
}

void ParameterLink::endGesture() { parameter.endChangeGesture(); }

void ParameterLink::parameterValueChanged (int, float)
{
    // The value carried here is the one written, which the parameter may
    // have refused; the parameter's own value is read when shown.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        // An update still queued from another thread would only show the same current value again.
        cancelPendingUpdate();
        handleAsyncUpdate();
    }
    else
    {
        triggerAsyncUpdate();
    }
}

void ParameterLink::handleAsyncUpdate()
{
    const auto normalised = parameter.getValue();
    if (show != nullptr && std::isfinite (normalised))
        show (parameter.convertFrom0to1 (normalised));
}

//==============================================================================
SliderAttachment::SliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& s, juce::UndoManager* um)
    : slider (s), link (parameter, [this] (float value) { setValue (value); }, um)
{
    // Both text functions go through the parameter's own conversion and stay on the slider after
    // the attachment is gone, so the parameter must outlive their use.
    slider.valueFromTextFunction = [&parameter] (const juce::String& text)
    { return (double) parameter.convertFrom0to1 (parameter.getValueForText (text)); };
    slider.textFromValueFunction = [&parameter] (double value)
    { return parameter.getText (parameter.convertTo0to1 ((float) value), 0); };
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));

    // The slider's range maps and snaps as the parameter's does, at whatever
    // ends the slider is given.
    auto range = parameter.getNormalisableRange();

    // Each of the three functions owns a copy of the range and overwrites its ends with those the
    // slider passes in, which is why they are mutable.
    auto from0To1 = [range] (double start, double end, double normalised) mutable
    {
        range.start = (float) start;
        range.end = (float) end;
        return (double) range.convertFrom0to1 ((float) normalised);
    };

    auto to0To1 = [range] (double start, double end, double plain) mutable
    {
        range.start = (float) start;
        range.end = (float) end;
        return (double) range.convertTo0to1 ((float) plain);
    };

    auto snap = [range] (double start, double end, double plain) mutable
    {
        range.start = (float) start;
        range.end = (float) end;
        return (double) range.snapToLegalValue ((float) plain);
    };

    juce::NormalisableRange<double> sliderRange { (double) range.start, (double) range.end, std::move (from0To1),
                                                  std::move (to0To1), std::move (snap) };
    // A range built from functions starts with interval 0 and skew 1. The interval must be copied
    // for Slider::getInterval to report it, and sliderKeyPressed takes its step from there.
    sliderRange.interval = range.interval;
    sliderRange.skew = range.skew;
    sliderRange.symmetricSkew = range.symmetricSkew;
    slider.setNormalisableRange (sliderRange);

    // Must follow the range, or the value would be limited to the slider's earlier ends.
    link.sendInitialUpdate();
    // Slider::setValue does nothing when the value is already the same, so this runs the hook at
    // least once.
    slider.valueChanged();
    slider.addListener (this);
}

SliderAttachment::~SliderAttachment() { slider.removeListener (this); }

void SliderAttachment::setValue (float plainValue)
{
    // The notification is synchronous so that sliderValueChanged runs while the flag is set; an
    // asynchronous one would arrive after it is restored and write the value back.
    const juce::ScopedValueSetter<bool> svs (ignoreCallbacks, true);
    slider.setValue (plainValue, juce::sendNotificationSync);
}

void SliderAttachment::sliderValueChanged (juce::Slider*)
{
    if (! ignoreCallbacks)
        link.setValueAsPartOfGesture ((float) slider.getValue());
}

//==============================================================================
ButtonAttachment::ButtonAttachment (juce::RangedAudioParameter& parameter, juce::Button& b, juce::UndoManager* um)
    : button (b), link (parameter, [this] (float value) { setValue (value); }, um)
{
    link.sendInitialUpdate();
    button.addListener (this);
}

ButtonAttachment::~ButtonAttachment() { button.removeListener (this); }

void ButtonAttachment::setValue (float plainValue)
{
    const juce::ScopedValueSetter<bool> svs (ignoreCallbacks, true);
    // Splits the plain value at the middle: 0.5 turns the button on, 0.49 turns it off. Other
    // listeners still hear the change, while buttonClicked ignores it.
    button.setToggleState (plainValue >= 0.5f, juce::sendNotificationSync);
}

void ButtonAttachment::buttonClicked (juce::Button*)
{
    if (! ignoreCallbacks)
        link.setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}

} // namespace norvek
