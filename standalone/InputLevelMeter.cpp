/*
 * Turns the device manager's measured input level into a row of lit segments. A 30 Hz timer calls
 * tick, which converts the level to a count and stores it in lit; paint draws from that stored
 * count, so a steady level causes no repaints.
 */
#include "InputLevelMeter.h"

#include "AutomationIds.h"
#include "LookAndFeel.h"
#include "Text.h"

#include <cmath>

namespace norvek
{

InputLevelMeter::InputLevelMeter (juce::AudioDeviceManager& deviceManager, juce::Value muteValue)
    : devices (deviceManager), levelGetter (deviceManager.getInputLevelGetter())
{
    // Shares the caller's value instead of copying it, so a mute change made elsewhere is seen at
    // the next tick without a listener.
    muted.referTo (muteValue);
    e2e::setTestId (*this, "audio-settings.input-meter");
    setInterceptsMouseClicks (false, false);
    startTimerHz (30);
}

InputLevelMeter::~InputLevelMeter()
{
    stopTimer();
    levelGetter = nullptr;
}

int InputLevelMeter::segmentsFor (double level)
{
    // NaN fails this test too; clamping before the conversion keeps +inf and
    // huge levels defined.
    if (! (level > 0.0))
        return 0;

    // A level of 0.1 is -20 dB: (-20 + 60) / 60 * 16 = 10.67, rounded up to 11 segments. Rounding
    // up lights the first segment as soon as the level passes -60 dB.
    const auto db = juce::jmax (20.0 * std::log10 (level), -60.0);
    const auto segments = std::ceil ((db + 60.0) / 60.0 * segmentCount);
    return (int) juce::jlimit (0.0, (double) segmentCount, segments);
}

juce::Font InputLevelMeter::font() const
{
    if (auto* look = dynamic_cast<LookAndFeel*> (&getLookAndFeel()))
        return look->theme.font (14.0f * look->scale);

    return juce::Font (14.0f);
}

void InputLevelMeter::tick()
{
    int n = 0;

    auto* device = devices.getCurrentAudioDevice();
    const bool running = device != nullptr && device->isOpen() && device->isPlaying();

    if (running && ! (bool) muted.getValue() && levelGetter != nullptr)
        n = segmentsFor (levelGetter->getCurrentLevel());

    if (n != lit)
    {
        lit = n;
        repaint();
    }
}

void InputLevelMeter::timerCallback()
{
    tick();
}

void InputLevelMeter::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const auto c = findColour (juce::Label::textColourId);
    const auto f = font();
    const auto fh = f.getHeight();

    const auto labelWidth = juce::jmin (b.getWidth(), text::stringBounds (f, "Input").getWidth() + 0.6f * fh);
    g.setColour (c.withAlpha (0.55f));
    g.setFont (f);
    g.drawText ("Input", juce::Rectangle<float> (b.getX(), b.getY(), labelWidth, b.getHeight()),
                juce::Justification::centredLeft, false);

    const auto x0 = b.getX() + labelWidth;
    const auto w = b.getWidth() - labelWidth;
    // The 30 is the 15 gaps of 2 between 16 segments, so it must change with segmentCount or the
    // gap. With w = 190, v is 10 and the last segment ends at 15 * 12 + 10 = 190.
    const auto v = (w - 30.0f) / (float) segmentCount;
    const auto s = std::round (0.55f * fh); // half away from zero
    const auto top = b.getY() + b.getHeight() / 2.0f - s / 2.0f;

    for (int i = 0; i < segmentCount; ++i)
    {
        g.setColour (c.withAlpha (i < lit ? 0.85f : 0.12f));
        g.fillRoundedRectangle ((float) i * (v + 2.0f) + x0, top, v, s, 1.0f);
    }
}

} // namespace norvek
