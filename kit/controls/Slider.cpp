/*
 * Turns real mouse movement into a synthetic position that juce::Slider then treats as an ordinary
 * drag. mouseDown sorts the press into ignored, Alt-click or drag, and the flags it sets decide
 * what mouseDrag and mouseUp do until the release. In a drag, dragPosition gathers scaled steps
 * while dragOrigin follows the real pointer. Keys bypass this path and set the value directly.
 */
#include "Slider.h"

#include <algorithm>
#include <cmath>

namespace norvek
{

namespace detail
{

bool ignoresPress (juce::ModifierKeys mods) noexcept
{
   #if JUCE_MAC
    return mods.isCtrlDown() && mods.isCommandDown();
   #else
    juce::ignoreUnused (mods);
    return false;
   #endif
}

bool isFine (juce::ModifierKeys mods) noexcept
{
    return (mods.isShiftDown() || mods.isCtrlDown() || mods.isCommandDown()) && ! ignoresPress (mods);
}

bool isAltPress (juce::ModifierKeys mods) noexcept
{
    return mods.isAltDown() && ! (mods.isCommandDown() || mods.isShiftDown() || mods.isCtrlDown());
}

bool sliderKeyPressed (juce::Slider& slider, const juce::KeyPress& key, bool fine)
{
    if (! slider.isEnabled())
        return false;

    const auto minimum = slider.getMinimum();
    const auto maximum = slider.getMaximum();
    const auto interval = slider.getInterval();
    // A range of 0 to 10 without an interval steps by 0.1, or by 0.01 when fine.
    auto step = interval > 0.0 ? interval : (maximum - minimum) * 0.01;

    if (fine)
        step *= 0.1;

    const auto value = slider.getValue();
    double target = 0.0;
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        target = value + step;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        target = value - step;
    else if (code == juce::KeyPress::homeKey)
        target = minimum;
    else if (code == juce::KeyPress::endKey)
        target = maximum;
    else
        return false;

    target = juce::jlimit (minimum, maximum, target);

    // A key press at an end changes nothing; only a real change is worth a
    // gesture in the host's automation.
    if (! juce::approximatelyEqual (target, value))
    {
        // Sends drag start and drag end around the change, which an attached SliderAttachment
        // turns into beginGesture and endGesture.
        const juce::Slider::ScopedDragNotification gesture (slider);
        slider.setValue (target, juce::sendNotificationSync);
    }

    // True even when the value was already at the end, so the key counts as handled.
    return true;
}

std::optional<double> jumpDistance (double proportion, float coordinate, std::pair<float, float> ends,
                                    bool reversed, float threshold, int sensitivity) noexcept
{
    const auto [start, end] = ends;

    if (threshold <= 0.0f || ! (end != start))
        return std::nullopt;

    // Signed on purpose: a vertical track has its minimum at the bottom, so length is negative and
    // the division below still gives 0 to 1. With ends (200, 0), a press at 50 gives q = 0.75.
    const auto length = (double) end - (double) start;
    const auto thumb = (reversed ? 1.0 - proportion : proportion) * length + start;

    if (! (std::abs ((double) coordinate - thumb) > (double) threshold))
        return std::nullopt;

    const auto q = juce::jlimit (0.0, 1.0, ((double) coordinate - start) / length);
    // From proportion 0.25 to q = 0.75 at a sensitivity of 350, the distance is 0.5 * 350 = 175.
    // It is negative when the value has to fall.
    return ((reversed ? 1.0 - q : q) - proportion) * sensitivity;
}

} // namespace detail

Slider::Slider (juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition textBox)
    : juce::Slider (style, textBox)
{
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    // The base class must not move the value on a press; jumpToPress does that, and only beyond
    // the threshold.
    setSliderSnapsToMousePosition (false);
    // The false stops modifier keys from switching juce::Slider to velocity mode, which leaves
    // them free for fine drags and Alt-clicks.
    setVelocityModeParameters (1.0, 1, 0.0, false,
                               static_cast<juce::ModifierKeys::Flags> (juce::ModifierKeys::ctrlModifier
                                                                       | juce::ModifierKeys::altModifier
                                                                       | juce::ModifierKeys::commandModifier));
    setMouseDragSensitivity (350);
}

std::pair<float, float> Slider::handleEnds()
{
    const auto bounds = getLookAndFeel().getSliderLayout (*this).sliderBounds.toFloat();

    if (isHorizontal())
        return { bounds.getX(), bounds.getRight() };

    return { bounds.getBottom(), bounds.getY() };
}

bool Slider::isLinearTrack() const noexcept
{
    // Bar styles also count as horizontal or vertical in JUCE, so they have to be excluded by
    // name.
    return (isHorizontal() || isVertical()) && ! isBar();
}

void Slider::mouseDown (const juce::MouseEvent& e)
{
    ignoredPress = detail::ignoresPress (e.mods);

    if (ignoredPress)
        return;

    altPress = detail::isAltPress (e.mods);

    if (altPress)
    {
        // Borrows the base class's double-click, which goes to the double-click return value if
        // one is set. The base never sees this press as a mouseDown, so its drags and release are
        // held back too.
        juce::Slider::mouseDoubleClick (e);
        return;
    }

    dragPosition = e.position;
    // mouseDrag must measure in the same space as here, local for linear tracks and screen for
    // other styles, because it subtracts the two positions.
    dragOrigin = isLinearTrack() ? e.position : e.getScreenPosition().toFloat();
    juce::Slider::mouseDown (e);
    jumpToPress (e);
}

void Slider::jumpToPress (const juce::MouseEvent& e)
{
    if (jumpThreshold <= 0.0f || ! isLinearTrack())
        return;

    const auto proportion = valueToProportionOfLength (getValue());
    const auto coordinate = isHorizontal() ? e.position.x : e.position.y;
    const auto distance = detail::jumpDistance (proportion, coordinate, handleEnds(), reversed,
                                                jumpThreshold, getMouseDragSensitivity());

    if (! distance.has_value())
        return;

    // Upward movement raises the value while y grows downwards, hence the minus. The distance
    // already allows for reversed, so no gain is applied. dragOrigin stays at the real press, and
    // the drag carries on from there.
    if (isHorizontal())
        dragPosition.x += (float) *distance;
    else
        dragPosition.y -= (float) *distance;

    juce::Slider::mouseDrag (e.withNewPosition (dragPosition));
}

void Slider::mouseDrag (const juce::MouseEvent& e)
{
    if (ignoredPress || altPress)
        return;

    auto gain = detail::isFine (e.mods) ? fineFactor : 1.0f;

    if (reversed)
        gain = -gain;

    if (isLinearTrack())
    {
        auto length = trackLength;

        if (! (length > 0.0f))
        {
            const auto bounds = getLookAndFeel().getSliderLayout (*this).sliderBounds;
            length = (float) (isHorizontal() ? bounds.getWidth() : bounds.getHeight());
        }

        // Makes a drag along the whole track cover dragScale of the range whatever the
        // sensitivity. With sensitivity 350, scale 0.6 and length 200 the gain is 1.05, so 200
        // pixels become 210 of 350, or 0.6. The lower limit of 1 avoids dividing by zero.
        gain *= (float) getMouseDragSensitivity() * dragScale / std::max (length, 1.0f);
    }
    else if (isBar())
    {
        gain *= dragScale;
    }

    const auto current = isLinearTrack() ? e.position : e.getScreenPosition().toFloat();
    // Scales just the step since the last event, so pressing or releasing a fine modifier during a
    // drag changes the speed without making the value jump.
    dragPosition += (current - dragOrigin) * gain;
    dragOrigin = current;

    juce::Slider::mouseDrag (e.withNewPosition (dragPosition));
}

void Slider::mouseUp (const juce::MouseEvent& e)
{
    // Clears the flag and keeps the release from the base class, which was given no matching
    // mouseDown. The ignored press below is treated alike.
    if (altPress)
    {
        altPress = false;
        return;
    }

    if (ignoredPress)
    {
        ignoredPress = false;
        return;
    }

    juce::Slider::mouseUp (e);
}

bool Slider::keyPressed (const juce::KeyPress& key)
{
    return detail::sliderKeyPressed (*this, key, detail::isFine (key.getModifiers()));
}

} // namespace norvek
