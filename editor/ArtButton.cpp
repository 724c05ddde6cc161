/*
 * Paints the tuner's face buttons from pairs of bitmaps. Each concrete button hands a title, two
 * cached images and a pressed rectangle to the shared base, whose paintButton picks the image from
 * the held and toggled state. Mute and strobe also make themselves toggles in their constructors,
 * while the cog adds nothing to the base setup.
 */
#include "ArtButton.h"

#include "FaceGeometry.h"
#include "TunerArt.h"

#include <BinaryData.h>

#include <algorithm>

namespace norvek::tuner
{

namespace
{
// Mute and strobe share one key shape: the pressed key sits inset in its recess.
const juce::Rectangle<float> kKeyPressedBounds = face::kOblongPressed.as<juce::Rectangle<float>>();
}

ArtButton::ArtButton (const juce::String& title, juce::Image normalArt, juce::Image pressedArt,
                      juce::Rectangle<float> pressedArea)
    : norvek::Button (title),
      normal (std::move (normalArt), 1),
      pressed (std::move (pressedArt), 1),
      pressedBounds (pressedArea)
{
    setTitle (title);
}

void ArtButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The toggle state counts as pressed, so a key that is switched on keeps its pressed art after
    // the mouse is released.
    if (down || getToggleState())
        pressed.draw (g, *this, 0, pressedBounds, 1.0f, 0.0f);
    else
        normal.draw (g, *this, 0, getLocalBounds().toFloat(), 1.0f, 0.0f);

    if (highlighted && ! down)
    {
        // Moving by 4 and shrinking by 8 leaves a margin of 4 on every side: a 100 x 40 area gives
        // a 92 x 32 veil with a corner radius of 16. The lower limit of 0 keeps areas under 8
        // pixels from getting a negative size.
        const auto veil = pressedBounds.translated (4.0f, 4.0f)
                              .withSize (std::max (pressedBounds.getWidth() - 8.0f, 0.0f),
                                         std::max (pressedBounds.getHeight() - 8.0f, 0.0f));
        g.setColour (juce::Colours::white.withAlpha (0.04f));
        g.fillRoundedRectangle (veil, veil.getHeight() * 0.5f);
    }
}

MuteButton::MuteButton()
    : ArtButton ("Mute",
                 art::cached ("muteN", BinaryData::mute_normal_png, BinaryData::mute_normal_pngSize),
                 art::cached ("muteP", BinaryData::mute_pressed_png, BinaryData::mute_pressed_pngSize),
                 kKeyPressedBounds)
{
    setToggleable (true);
    setClickingTogglesState (true);
}

StrobeButton::StrobeButton()
    : ArtButton ("Strobe",
                 art::cached ("strobeN", BinaryData::strobe_normal_png, BinaryData::strobe_normal_pngSize),
                 art::cached ("strobeP", BinaryData::strobe_pressed_png, BinaryData::strobe_pressed_pngSize),
                 kKeyPressedBounds)
{
    setToggleable (true);
    setClickingTogglesState (true);
}

CogButton::CogButton()
    : ArtButton ("Settings",
                 art::cached ("gearN", BinaryData::gear_normal_png, BinaryData::gear_normal_pngSize),
                 art::cached ("gearP", BinaryData::gear_pressed_png, BinaryData::gear_pressed_pngSize),
                 face::kRoundPressed.as<juce::Rectangle<float>>())
{
}

} // namespace norvek::tuner
