#pragma once

#include "Button.h"
#include "ScaledSheet.h"

namespace norvek::tuner
{

// A face button painted from two bitmaps: the normal art over the whole
// button at rest, and the smaller pressed art inside pressedBounds while it is
// held down or switched on; a faint veil shows the hover. Mouse, keys and
// accessibility are the kit button's. The editor owns the buttons as members.
// Message thread only.
class ArtButton : public norvek::Button
{
public:
    // title: what assistive technology reads (also the button's name).
    // pressedBounds: where the pressed art goes, in design pixels of the button.
    ArtButton (const juce::String& title, juce::Image normalArt, juce::Image pressedArt,
               juce::Rectangle<float> pressedBounds);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    ScaledSheet normal;
    ScaledSheet pressed;
    juce::Rectangle<float> pressedBounds;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtButton)
};

// Mute: a toggle; the editor attaches it to "mute". 488 x 178 design pixels.
class MuteButton : public ArtButton
{
public:
    MuteButton();
};

// Strobe: a toggle for the meter's strobe mode. 488 x 178 design pixels.
class StrobeButton : public ArtButton
{
public:
    StrobeButton();
};

// The cog that opens the settings menu: momentary. 211 x 206 design pixels.
class CogButton : public ArtButton
{
public:
    CogButton();
};

} // namespace norvek::tuner
