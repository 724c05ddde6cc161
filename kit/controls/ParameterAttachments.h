#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace norvek
{

// Keeps a control in step with a parameter, as JUCE's attachments do, but
// takes what it shows from the parameter's own value, never from the value a
// change notification carries: a host may send a value the parameter refuses
// (a NaN, an infinity), and a control shown that value would never settle.
// A value that is still not finite leaves the control as it is. Controls'
// writes that are not finite are dropped, so they never reach the host.
// Built, used and destroyed on the message thread; notifications may come
// from any thread and are carried to the message thread.
class ParameterLink : private juce::AudioProcessorParameter::Listener, private juce::AsyncUpdater
{
public:
    // show receives the parameter's plain (denormalised) value.
    ParameterLink (juce::RangedAudioParameter& parameter, std::function<void (float)> show,
                   juce::UndoManager* undoManager);
    ~ParameterLink() override;

    ParameterLink (const ParameterLink&) = delete;
    ParameterLink& operator= (const ParameterLink&) = delete;

    // Shows the parameter's current value now.
    void sendInitialUpdate();

    // Writes a plain value when it differs from the parameter's, as one
    // gesture or within one.
    void setValueAsCompleteGesture (float plainValue);
    void beginGesture();
    void setValueAsPartOfGesture (float plainValue);
    void endGesture();

private:
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool) override {}
    void handleAsyncUpdate() override;

    template <typename Write>
    void writeIfChanged (float plainValue, Write&& write);

    juce::RangedAudioParameter& parameter;
    juce::UndoManager* undoManager = nullptr;
    std::function<void (float)> show;
};

// A slider attached to a parameter: range, texts and double-click value from
// the parameter, drags as gestures. Message thread only.
class SliderAttachment : private juce::Slider::Listener
{
public:
    SliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& slider, juce::UndoManager* undoManager);
    ~SliderAttachment() override;

    SliderAttachment (const SliderAttachment&) = delete;
    SliderAttachment& operator= (const SliderAttachment&) = delete;

private:
    void setValue (float plainValue);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override { link.beginGesture(); }
    void sliderDragEnded (juce::Slider*) override { link.endGesture(); }

    juce::Slider& slider;
    ParameterLink link;
    bool ignoreCallbacks = false;
};

// A toggle button attached to an on/off parameter: each click is one
// gesture. Message thread only.
class ButtonAttachment : private juce::Button::Listener
{
public:
    ButtonAttachment (juce::RangedAudioParameter& parameter, juce::Button& button, juce::UndoManager* undoManager);
    ~ButtonAttachment() override;

    ButtonAttachment (const ButtonAttachment&) = delete;
    ButtonAttachment& operator= (const ButtonAttachment&) = delete;

private:
    void setValue (float plainValue);
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    ParameterLink link;
    bool ignoreCallbacks = false;
};

} // namespace norvek
