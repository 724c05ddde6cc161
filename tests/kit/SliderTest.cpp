/*
 * Drives sliders with made-up key presses and mouse strokes and checks the value they end on. Key
 * steps, drags and jumps to the press each have a fixture or a table that fixes range, size and
 * start value, so the expected number can be worked out by hand. The gesture tests attach the
 * slider to a real parameter of a small processor, which logs the begin, value and end events a
 * host would receive. The rules for modifiers and jump distances are also called directly in the
 * detail namespace, without a slider.
 */
#include "StubProcessor.h"
#include "Slider.h"

#include "SyntheticMouse.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

using juce::KeyPress;
using juce::ModifierKeys;

constexpr auto shift = ModifierKeys::shiftModifier;
constexpr auto ctrl = ModifierKeys::ctrlModifier;
constexpr auto alt = ModifierKeys::altModifier;

//==============================================================================
struct KeyCase
{
    const char* name;
    double minimum, maximum, interval, start;
    int key;
    bool fine;
    bool enabled;
    bool handled;
    double expected;
};

// GoogleTest finds this overload by argument lookup and shows the case by name; without it a
// failing case would be printed as raw bytes.
void PrintTo (const KeyCase& c, std::ostream* os) { *os << c.name; }

class SliderKeys : public ::testing::TestWithParam<KeyCase>
{
protected:
    // As a fixture member it is built before the test body creates its slider and is torn down
    // after that slider is gone.
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_P (SliderKeys, StepsByTheIntervalOrOnePercent)
{
    const auto& c = GetParam();
    juce::Slider slider;
    slider.setRange (c.minimum, c.maximum, c.interval);
    slider.setValue (c.start, juce::dontSendNotification);
    slider.setEnabled (c.enabled);

    // The key press carries no modifiers; fineness is passed in as a flag, so this table checks
    // the step size apart from the modifier rules.
    EXPECT_EQ (detail::sliderKeyPressed (slider, KeyPress (c.key), c.fine), c.handled);
    EXPECT_NEAR (slider.getValue(), c.expected, 1e-9);
}

// With an interval the step is that interval: 440 goes to 441. Without one it is a percent of the
// range: -50 to 150 is 200 wide, so 0 goes to 2. A fine step is a tenth of that, 0.5 to 0.501.
// From 0.995 a step would reach 1.005 and is clamped to 1. At a limit the key still counts as
// handled though the value stays, while a disabled slider reports it as not handled.
INSTANTIATE_TEST_SUITE_P (
    Table, SliderKeys,
    ::testing::Values (
        KeyCase { "referenceUp", 415, 466, 1, 440, KeyPress::upKey, false, true, true, 441 },
        KeyCase { "referenceRight", 415, 466, 1, 440, KeyPress::rightKey, false, true, true, 441 },
        KeyCase { "referenceDown", 415, 466, 1, 440, KeyPress::downKey, false, true, true, 439 },
        KeyCase { "referenceLeft", 415, 466, 1, 440, KeyPress::leftKey, false, true, true, 439 },
        KeyCase { "referenceHome", 415, 466, 1, 440, KeyPress::homeKey, false, true, true, 415 },
        KeyCase { "referenceEnd", 415, 466, 1, 440, KeyPress::endKey, false, true, true, 466 },
        KeyCase { "upAtTheMaximumStays", 415, 466, 1, 466, KeyPress::upKey, false, true, true, 466 },
        KeyCase { "downAtTheMinimumStays", 415, 466, 1, 415, KeyPress::downKey, false, true, true, 415 },
        KeyCase { "continuousRight", 0, 1, 0, 0.5, KeyPress::rightKey, false, true, true, 0.51 },
        KeyCase { "continuousFineRight", 0, 1, 0, 0.5, KeyPress::rightKey, true, true, true, 0.501 },
        KeyCase { "continuousFineLeft", 0, 1, 0, 0.5, KeyPress::leftKey, true, true, true, 0.499 },
        KeyCase { "onePercentOfAWideRange", -50, 150, 0, 0, KeyPress::upKey, false, true, true, 2 },
        KeyCase { "nearTheEndClamps", 0, 1, 0, 0.995, KeyPress::rightKey, false, true, true, 1 },
        KeyCase { "disabledDoesNothing", 415, 466, 1, 440, KeyPress::upKey, false, false, false, 440 },
        KeyCase { "disabledHomeDoesNothing", 415, 466, 1, 440, KeyPress::homeKey, false, false, false, 440 },
        KeyCase { "otherKeysAreNotHandled", 415, 466, 1, 440, KeyPress::pageUpKey, false, true, false, 440 },
        KeyCase { "letterKeysAreNotHandled", 415, 466, 1, 440, 'a', false, true, false, 440 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
struct ModifierCase
{
    const char* name;
    int modifiers;
    double expected;
};

void PrintTo (const ModifierCase& c, std::ostream* os) { *os << c.name; }

class SliderKeyModifiers : public ::testing::TestWithParam<ModifierCase>
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

// Shift or Ctrl make key steps fine; on Linux Cmd is Ctrl, and a Ctrl step
// must not be swallowed by the macOS Ctrl+Cmd rule.
TEST_P (SliderKeyModifiers, ShiftOrCtrlStepFine)
{
    const auto& c = GetParam();
    // Here the kit's own Slider is used, not juce::Slider, because its keyPressed has to work out
    // fineness from the modifiers.
    Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0, 0.0);
    slider.setValue (0.5, juce::dontSendNotification);

    EXPECT_TRUE (slider.keyPressed (KeyPress (KeyPress::rightKey, ModifierKeys (c.modifiers), 0)));
    EXPECT_NEAR (slider.getValue(), c.expected, 1e-9);
}

// Shift and Ctrl together still give 0.501: the two do not multiply into a finer step. Alt has no
// part in key steps and gives the plain 0.51.
INSTANTIATE_TEST_SUITE_P (
    Table, SliderKeyModifiers,
    ::testing::Values (ModifierCase { "plain", 0, 0.51 },
                       ModifierCase { "shift", shift, 0.501 },
                       ModifierCase { "ctrl", ctrl, 0.501 },
                       ModifierCase { "command", ModifierKeys::commandModifier, 0.501 },
                       ModifierCase { "alt", alt, 0.51 },
                       ModifierCase { "shiftCtrl", shift | ctrl, 0.501 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (SliderModifierRules, CtrlClicksAreNeverIgnoredOffMacOS)
{
   #if ! JUCE_MAC
    EXPECT_FALSE (detail::ignoresPress (ModifierKeys (ctrl)));
    // Off macOS JUCE defines commandModifier as the same bit as Ctrl, so a rule that looks for
    // both would match each plain Ctrl click.
    EXPECT_FALSE (detail::ignoresPress (ModifierKeys (ctrl | ModifierKeys::commandModifier)));
    EXPECT_TRUE (detail::isFine (ModifierKeys (ctrl)));
   #endif
    EXPECT_TRUE (detail::isFine (ModifierKeys (shift)));
    EXPECT_FALSE (detail::isFine (ModifierKeys (alt)));
    EXPECT_FALSE (detail::isFine (ModifierKeys()));
    // Alt counts as an alt press only by itself; adding Shift or Ctrl cancels it.
    EXPECT_TRUE (detail::isAltPress (ModifierKeys (alt)));
    EXPECT_FALSE (detail::isAltPress (ModifierKeys (alt | shift)));
    EXPECT_FALSE (detail::isAltPress (ModifierKeys (alt | ctrl)));
}

//==============================================================================
// A processor with the tuner's reference parameter, to see what a host sees.
class HostView : public norvek::test::StubProcessor,
                 private juce::AudioProcessorParameter::Listener
{
public:
    HostView()
    {
        auto owned = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "reference", 1 }, "Reference",
                                                                  juce::NormalisableRange<float> (415.0f, 466.0f, 1.0f),
                                                                  440.0f);
        // The raw pointer is taken before release, since addParameter hands ownership to the
        // processor. It stays valid for as long as the processor base exists.
        reference = owned.get();
        addParameter (owned.release());
        reference->addListener (this);
    }

    // The parameter is deleted by the base class after this body has run, so it is still there to
    // unregister from.
    ~HostView() override { reference->removeListener (this); }

    const juce::String getName() const override { return "HostView"; }

    juce::AudioParameterFloat* reference = nullptr;
    juce::StringArray events;

private:
    // The float passed in is normalised to 0..1, where 440 would read as 25 / 51, about 0.49. The
    // log therefore asks the parameter for its real value.
    void parameterValueChanged (int, float) override { events.add ("value " + juce::String (reference->get())); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }
};

class SliderGesture : public ::testing::Test
{
protected:
    SliderGesture()
    {
        slider.setBounds (0, 0, 400, 40);
        attachment = std::make_unique<juce::SliderParameterAttachment> (*host.reference, slider);
        // Attaching gives the slider the range and value of the parameter. Clearing the log
        // afterwards leaves a test with just the events it causes.
        host.events.clear();
    }

    // The order of these members matters: the attachment refers to both the host's parameter and
    // the slider, so it comes last and is destroyed first, and JUCE's set-up outlives them all.
    juce::ScopedJuceInitialiser_GUI juce;
    HostView host;
    Slider slider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
};

// Hosts record automation only inside a gesture.
TEST_F (SliderGesture, AKeyStepIsOneGesture)
{
    ASSERT_TRUE (slider.keyPressed (KeyPress (KeyPress::upKey)));
    EXPECT_EQ (host.events.joinIntoString (", "), "begin, value 441, end");
    EXPECT_FLOAT_EQ (host.reference->get(), 441.0f);

    host.events.clear();
    ASSERT_TRUE (slider.keyPressed (KeyPress (KeyPress::homeKey)));
    EXPECT_EQ (host.events.joinIntoString (", "), "begin, value 415, end");
}

TEST_F (SliderGesture, AStepThatChangesNothingSendsNothing)
{
    // Goes to 466 first and drops the events of that move, so the up key that follows has nowhere
    // to go. It is still handled, but must not open an empty gesture.
    slider.keyPressed (KeyPress (KeyPress::endKey));
    host.events.clear();

    EXPECT_TRUE (slider.keyPressed (KeyPress (KeyPress::upKey)));
    EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ");

    slider.setEnabled (false);
    EXPECT_FALSE (slider.keyPressed (KeyPress (KeyPress::downKey)));
    EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ");
}

TEST_F (SliderGesture, AltClickReturnsToTheParameterDefaultAndTheDragThatFollowsDoesNothing)
{
    // Moves away from the default to 415, as a return to 440 would otherwise be no change and
    // leave nothing to see.
    slider.keyPressed (KeyPress (KeyPress::homeKey));
    host.events.clear();

    test::SyntheticMouse mouse (slider);
    mouse.press ({ 100.0f, 20.0f }, ModifierKeys (alt));
    EXPECT_TRUE (slider.altPress);
    EXPECT_FLOAT_EQ (host.reference->get(), 440.0f);
    EXPECT_EQ (host.events.joinIntoString (", "), "begin, value 440, end");

    // The reset already took place on the press. Without the alt state these 200 pixels would drag
    // the value away from 440; the flag is cleared by the time the button is up.
    mouse.drag ({ 300.0f, 20.0f }, ModifierKeys (alt));
    mouse.release ({ 300.0f, 20.0f });
    EXPECT_FALSE (slider.altPress);
    EXPECT_FLOAT_EQ (host.reference->get(), 440.0f);
}

TEST_F (SliderGesture, DoubleClickReturnsToTheParameterDefault)
{
    // Starts from 466, so that arriving at 440 proves the reset.
    slider.keyPressed (KeyPress (KeyPress::endKey));
    test::SyntheticMouse mouse (slider);
    mouse.press ({ 100.0f, 20.0f }, {}, 2);
    slider.mouseDoubleClick (mouse.at ({ 100.0f, 20.0f }, ModifierKeys (ModifierKeys::leftButtonModifier), 2));
    mouse.release ({ 100.0f, 20.0f });
    EXPECT_FLOAT_EQ (host.reference->get(), 440.0f);
}

TEST_F (SliderGesture, ADragIsOneGesture)
{
    test::SyntheticMouse mouse (slider);
    mouse.stroke ({ 100.0f, 20.0f }, { 300.0f, 20.0f });
    // A gesture that moves the value has at least begin, one value and end. How many values lie
    // between is left open, so the last event is found from the size.
    ASSERT_GE (host.events.size(), 3);
    EXPECT_EQ (host.events[0], "begin");
    EXPECT_EQ (host.events[host.events.size() - 1], "end");
    EXPECT_GT (host.reference->get(), 440.0f);
}

//==============================================================================
class SliderDrag : public ::testing::Test
{
protected:
    SliderDrag()
    {
        slider.setBounds (0, 0, 420, 40);
        slider.setRange (0.0, 1.0, 0.0);
        slider.setValue (0.0, juce::dontSendNotification);
    }

    // How far a stroke of the given length moves the value from 0.
    double travel (float pixels, ModifierKeys mods = {})
    {
        // Starts at the end that leaves room for a stroke to the right. A reversed slider loses
        // value in that direction, so from 0 it would be clamped at once and show no travel.
        slider.setValue (slider.reversed ? 1.0 : 0.0, juce::dontSendNotification);
        const auto before = slider.getValue();
        test::SyntheticMouse (slider).stroke ({ 100.0f, 20.0f }, { 100.0f + pixels, 20.0f }, mods);
        return slider.getValue() - before;
    }

    // The width of the track as the look and feel lays it out, which the drag is measured against
    // as long as trackLength is not set.
    float layoutWidth()
    {
        return (float) slider.getLookAndFeel().getSliderLayout (slider).sliderBounds.getWidth();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    Slider slider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
};

TEST_F (SliderDrag, ALinearDragMovesSixTenthsOfTheTravelOverTheTrack)
{
    // The value moves by scale * pixels / track, with a scale of 0.6 by default. A trackLength of
    // 200 replaces the laid-out width and gives 0.6 * 100 / 200 = 0.3; a dragScale of 0.78 then
    // gives 0.39.
    EXPECT_NEAR (travel (100.0f), 0.6 * 100.0 / layoutWidth(), 1e-4);

    slider.trackLength = 200.0f;
    EXPECT_NEAR (travel (100.0f), 0.3, 1e-4);

    slider.dragScale = 0.78f;
    EXPECT_NEAR (travel (100.0f), 0.39, 1e-4);
}

TEST_F (SliderDrag, AShiftOrCtrlDragMovesAQuarterAsFar)
{
    const auto plain = travel (120.0f);
    // Guards the comparisons below: if the plain stroke did not move, a quarter of it would be
    // zero too and they would pass without proving anything.
    ASSERT_GT (plain, 0.1);
    EXPECT_NEAR (travel (120.0f, ModifierKeys (shift)), plain / 4.0, 1e-4);
    EXPECT_NEAR (travel (120.0f, ModifierKeys (ctrl)), plain / 4.0, 1e-4);
}

TEST_F (SliderDrag, AnAltPressedStrokeDoesNotMove)
{
    EXPECT_DOUBLE_EQ (travel (120.0f, ModifierKeys (alt)), 0.0);
    // The stroke inside travel ends with a release, so the flag has to be down again here.
    EXPECT_FALSE (slider.altPress);
}

TEST_F (SliderDrag, AReversedSliderDragsTheOtherWay)
{
    // Measured before reversing, from 0 upwards. The second stroke starts at 1 and must fall by
    // the same amount.
    const auto plain = travel (100.0f);
    slider.reversed = true;
    EXPECT_NEAR (travel (100.0f), -plain, 1e-4);
}

TEST_F (SliderDrag, StepsAddUpToTheWholeStroke)
{
    slider.trackLength = 300.0f;
    test::SyntheticMouse mouse (slider);
    mouse.press ({ 50.0f, 20.0f });

    // Fifteen moves of 10 pixels cover 150 in all, so the sum must be 0.6 * 150 / 300 = 0.3, the
    // same as one long move. An error that builds up from step to step would show here.
    for (int x = 60; x <= 200; x += 10)
        mouse.drag ({ (float) x, 20.0f });

    mouse.release ({ 200.0f, 20.0f });
    EXPECT_NEAR (slider.getValue(), 0.6 * 150.0 / 300.0, 1e-4);
}

TEST_F (SliderDrag, AVerticalDragUpwardsRaisesTheValue)
{
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setBounds (0, 0, 40, 420);
    slider.trackLength = 200.0f;
    // Screen y grows downwards, so going from 300 to 200 is an upward drag of 100 pixels: 0.6 *
    // 100 / 200 = 0.3.
    test::SyntheticMouse (slider).stroke ({ 20.0f, 300.0f }, { 20.0f, 200.0f });
    EXPECT_NEAR (slider.getValue(), 0.3, 1e-4);
}

TEST_F (SliderDrag, ABarSliderDragsPerPixel)
{
    slider.setSliderStyle (juce::Slider::LinearBar);
    // For the bar style the divisor is JUCE's drag sensitivity in pixels and not the track width;
    // the 0.6 still applies.
    EXPECT_NEAR (travel (100.0f), 0.6 * 100.0 / slider.getMouseDragSensitivity(), 1e-4);
}

//==============================================================================
// Jumping to the press: the thumb moves to a press farther than the threshold.
class SliderJump : public ::testing::Test
{
protected:
    SliderJump()
    {
        slider.setBounds (0, 0, 600, 40);
        slider.setRange (0.0, 1.0, 0.0);
        slider.jumpThreshold = 85.2f;
    }

    double pressAt (float x, double start)
    {
        // Press and release share one point, so a change of value can come only from the jump and
        // not from a drag.
        slider.setValue (start, juce::dontSendNotification);
        test::SyntheticMouse mouse (slider);
        mouse.press ({ x, 20.0f });
        mouse.release ({ x, 20.0f });
        return slider.getValue();
    }

    float thumbAt (double proportion)
    {
        // Maps a share of the track to a pixel position from the first end to the second. It does
        // not look at reversed, so callers give the place on the track and not the value.
        const auto [start, end] = slider.handleEnds();
        return start + (float) proportion * (end - start);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    Slider slider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
};

TEST_F (SliderJump, APressNearTheThumbDoesNotMoveIt)
{
    // 50 pixels to either side is within the threshold of 85.2, so the value must stay exactly as
    // it was.
    EXPECT_DOUBLE_EQ (pressAt (thumbAt (0.25) + 50.0f, 0.25), 0.25);
    EXPECT_DOUBLE_EQ (pressAt (thumbAt (0.25) - 50.0f, 0.25), 0.25);
}

TEST_F (SliderJump, APressFarFromTheThumbSetsTheValueThere)
{
    const auto [start, end] = slider.handleEnds();
    // 200 pixels is beyond the threshold. The thumb goes to the press itself, so the new value is
    // the share of the track at x.
    const auto x = thumbAt (0.25) + 200.0f;
    EXPECT_NEAR (pressAt (x, 0.25), (x - start) / (end - start), 1e-4);
}

TEST_F (SliderJump, APressBeyondTheEndsClamps)
{
    const auto [start, end] = slider.handleEnds();
    // The press at 0 below must lie before the start of the track, or it would not test the lower
    // clamp.
    ASSERT_GT (start, 1.0f);
    EXPECT_NEAR (pressAt (end + 5.0f, 0.1), 1.0, 1e-6);
    EXPECT_NEAR (pressAt (0.0f, 0.9), 0.0, 1e-6);
}

TEST_F (SliderJump, AReversedSliderMirrorsThePress)
{
    slider.reversed = true;
    const auto [start, end] = slider.handleEnds();
    // Value 0.8 of a reversed slider sits at 0.2 of the track.
    const auto x = thumbAt (0.2) + 200.0f;
    // The share of the track is turned round: a press further right gives a smaller value.
    EXPECT_NEAR (pressAt (x, 0.8), 1.0 - (x - start) / (end - start), 1e-4);
    EXPECT_DOUBLE_EQ (pressAt (thumbAt (0.2) + 50.0f, 0.8), 0.8);
}

TEST_F (SliderJump, AVerticalTrackRunsUpwards)
{
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setBounds (0, 0, 40, 600);
    // On a vertical slider the first end is the bottom, which has the larger y, so shares are
    // measured downwards from it in the formulas below.
    const auto [bottom, top] = slider.handleEnds();
    ASSERT_GT (bottom, top);
    const auto y = bottom - 0.1f * (bottom - top) - 300.0f;
    slider.setValue (0.1, juce::dontSendNotification);
    test::SyntheticMouse mouse (slider);
    // The button stays down, unlike in pressAt, because the drag below has to continue from this
    // press.
    mouse.press ({ 20.0f, y });
    EXPECT_NEAR (slider.getValue(), (bottom - y) / (bottom - top), 1e-4);

    // The drag that follows continues from the jumped position.
    slider.trackLength = bottom - top;
    // trackLength now equals the distance between the ends, so 100 pixels upwards add 0.6 * 100 /
    // (bottom - top) to the value reached by the jump.
    mouse.drag ({ 20.0f, y - 100.0f });
    EXPECT_NEAR (slider.getValue(), (bottom - y) / (bottom - top) + 0.6 * 100.0 / (bottom - top), 1e-4);
    mouse.release ({ 20.0f, y - 100.0f });
}

TEST_F (SliderJump, NoThresholdNeverJumps)
{
    // Zero turns jumping off altogether; it does not mean that the smallest distance is enough.
    slider.jumpThreshold = 0.0f;
    EXPECT_DOUBLE_EQ (pressAt (thumbAt (0.25) + 300.0f, 0.25), 0.25);
}

// The thumb's place is given as a share of the track, the press and both ends as pixels. An empty
// expected means that the press must not jump.
struct JumpCase
{
    const char* name;
    double proportion;
    float coordinate, start, end;
    bool reversed;
    float threshold;
    std::optional<double> expected;
};

void PrintTo (const JumpCase& c, std::ostream* os) { *os << c.name; }

class JumpDistance : public ::testing::TestWithParam<JumpCase>
{
};

TEST_P (JumpDistance, FollowsThePress)
{
    const auto& c = GetParam();
    const auto d = detail::jumpDistance (c.proportion, c.coordinate, { c.start, c.end }, c.reversed, c.threshold, 350);
    // Stops the test if just one of the two is set, so both can be dereferenced below.
    ASSERT_EQ (d.has_value(), c.expected.has_value());

    if (d.has_value())
    {
        EXPECT_NEAR (*d, *c.expected, 1e-9);
    }
}

// The result is the new share minus the old one, times the 350 passed in: a press at 100 on a
// track from 0 to 200 is 0.5, so 175 from a thumb at 0. A thumb at 0.5 sits at 100, and a press at
// 185.2 is just 85.2 away, which is not yet beyond the threshold. Reversed, pixel 0 stands for a
// share of 1. Equal ends leave no length to divide by, so there is no jump.
INSTANTIATE_TEST_SUITE_P (
    Table, JumpDistance,
    ::testing::Values (
        JumpCase { "withinThreshold", 0.5, 150, 0, 200, false, 85.2f, std::nullopt },
        JumpCase { "exactlyAtThresholdStays", 0.5, 185.2f, 0, 200, false, 85.2f, std::nullopt },
        JumpCase { "beyondThreshold", 0.0, 100, 0, 200, false, 85.2f, 0.5 * 350 },
        JumpCase { "clampedAtTheEnd", 0.0, 500, 0, 200, false, 85.2f, 1.0 * 350 },
        JumpCase { "reversed", 0.0, 0, 0, 200, true, 85.2f, 1.0 * 350 },
        JumpCase { "verticalEnds", 0.0, 100, 200, 0, false, 85.2f, 0.5 * 350 },
        JumpCase { "noThreshold", 0.0, 200, 0, 200, false, 0.0f, std::nullopt },
        JumpCase { "noTrack", 0.0, 200, 50, 50, false, 85.2f, std::nullopt }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

} // namespace
} // namespace norvek
