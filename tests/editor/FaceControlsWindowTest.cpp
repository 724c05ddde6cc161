/*
 * Drives the tuner's face controls with simulated mouse and keyboard input in a real window and
 * checks what the controls, the host's parameters and the painted keys show afterwards. One
 * fixture builds the parameter host, the face, the controls, their attachments and the window anew
 * for each test, so the reference starts at 440 and the response at 0.5 whatever ran before. Input
 * goes in at design-pixel points of a control, passes through the control and its attachment, and
 * is read back both from the control and as the host's raw value. Two tables cover stepping and
 * typing; the paint checks at the end compare pixels.
 */
#include "ArtButton.h"
#include "FaceBench.h"
#include "ReferenceControl.h"
#include "ResponseControl.h"
#include "UiBench.h"

#include <gtest/gtest.h>

namespace norvek::tuner
{
namespace
{

using juce::KeyPress;
using juce::ModifierKeys;
namespace ui = norvek::uitest;

// About a quarter of the 4860-pixel design width, so one window pixel covers about four design
// pixels and a click can land a little off the point a test names.
constexpr int kDefaultWidth = 1215;
const auto ctrl = ModifierKeys (ModifierKeys::ctrlModifier);

// The face controls on a default-size face in a real window, attached to the
// tuner's parameters as the editor attaches them.
class FaceControls : public ::testing::Test
{
protected:
    FaceControls()
    {
        // Built in the body, not as a plain member, because it takes the attachments, which are
        // declared after the controls and exist only once all members are constructed.
        response = std::make_unique<ResponseControl> (host.state, attachments, "How quickly");
        face.place (reference, 262, 1199, 382, 154);
        attachments.attach (reference, "reference");
        face.place (*response, 1726, 1221, 1408, 142);
        face.place (mute, 3643, 1190, 488, 178);
        attachments.attach (mute, "mute");
        face.place (strobe, 729, 1190, 488, 178);
        face.place (cog, 4400, 1174, 211, 206);
        // Comes last, so the window opens on a face that already holds every control.
        window = std::make_unique<ui::TestWindow> (face, face.getWidth(), face.getHeight());
    }

    ~FaceControls() override
    {
        // The window goes first and the queue is pumped while the controls still exist, so
        // messages left over from a test find them alive instead of arriving during a later test.
        window.reset();
        ui::pumpPending();
    }

    void type (const juce::String& keys)
    {
        // One key press per character, so the editor's input filter and length limit act on each
        // as they do for a person typing.
        for (auto i = 0; i < keys.length(); ++i)
            ui::pressKey (reference.editor, KeyPress ((int) keys[i], ModifierKeys(), keys[i]));
    }

    // Double-clicks the value, types and finishes with the key.
    void typeValue (const juce::String& keys, int finishKey)
    {
        ui::doubleClick (reference, juce::Point<int> { 150, 77 });
        // In a helper, ASSERT_TRUE leaves only the helper: the calling test records the failure
        // and still runs its own checks.
        ASSERT_TRUE (reference.editor.isVisible());
        type (keys);
        ui::pressKey (reference.editor, KeyPress (finishKey));
        ui::pump (30); // the editor's focus-lost message arrives after it is hidden
    }

    // The controls outlive the attachments, as in the editor.
    test::ParameterHost host;
    test::Face face { kDefaultWidth };
    ReferenceControl reference;
    std::unique_ptr<ResponseControl> response;
    MuteButton mute;
    StrobeButton strobe;
    CogButton cog;
    ControlAttachments attachments { host.state };
    std::unique_ptr<ui::TestWindow> window;
};

//==============================================================================
TEST_F (FaceControls, TheControlsCarryTheirIdsTitlesAndTheParametersRange)
{
    EXPECT_EQ (ui::findByTestId (face, "reference"), &reference);
    EXPECT_EQ (ui::findByTestId (face, "reference.editor"), &reference.editor);
    // The response's id sits on the inner track, not on the control around it, so the lookup must
    // return the track.
    EXPECT_EQ (ui::findByTestId (face, "response"), response->track.get());
    EXPECT_EQ (ui::title (reference), "Reference pitch");
    EXPECT_EQ (ui::tooltip (*response->track), "How quickly");
    EXPECT_EQ (response->track->getDescription(), "How quickly");
    // The limits 415 and 466 and the start value 440 are the numbers the step and typing tables
    // rely on.
    EXPECT_DOUBLE_EQ (reference.getMinimum(), 415.0);
    EXPECT_DOUBLE_EQ (reference.getMaximum(), 466.0);
    EXPECT_DOUBLE_EQ (reference.getValue(), 440.0);
    EXPECT_EQ (ui::title (mute), "Mute");
    EXPECT_EQ (ui::title (strobe), "Strobe");
    EXPECT_EQ (ui::title (cog), "Settings");
}

//==============================================================================
struct StepCase
{
    // Also becomes the last part of the test's name, so it must be unique in its table and hold
    // only letters, digits and underscores.
    const char* name;
    double start;
    // Design pixels within the control, which is 382 wide and 154 high.
    int x, y;
    int mods;
    double expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// failures then print the case name instead of raw bytes.
void PrintTo (const StepCase& c, std::ostream* os) { *os << c.name; }

class ReferenceStep : public FaceControls, public ::testing::WithParamInterface<StepCase> {};

TEST_P (ReferenceStep, AClickInTheStepZoneStepsByOne)
{
    const auto& c = GetParam();
    // Sent synchronously so that the parameter has the start value before the click. In
    // theTopHolds the click changes nothing, so the 466 read from the host below can only come
    // from this call.
    reference.setValue (c.start, juce::sendNotificationSync);

    ui::click (reference, juce::Point<int> { c.x, c.y }, ModifierKeys (c.mods));

    EXPECT_DOUBLE_EQ (reference.getValue(), c.expected);
    EXPECT_FLOAT_EQ (host.raw ("reference"), (float) c.expected);
    EXPECT_FALSE (reference.editor.isVisible());
}

// Points at y 8 and 68 raise, 101 and 146 lower. The zone's x values start at 300, just right of
// the text editor, which ends at 40 + 244 = 284; x 150 is on the value and must not step. Steps
// past 415 or 466 hold at the limit.
INSTANTIATE_TEST_SUITE_P (
    Table, ReferenceStep,
    ::testing::Values (StepCase { "upArrowRaises", 440, 329, 68, 0, 441 },
                       StepCase { "topOfTheZoneRaises", 440, 300, 8, 0, 441 },
                       StepCase { "downArrowLowers", 440, 329, 101, 0, 439 },
                       StepCase { "bottomOfTheZoneLowers", 440, 370, 146, 0, 439 },
                       StepCase { "theTopHolds", 466, 329, 68, 0, 466 },
                       StepCase { "theBottomHolds", 415, 329, 101, 0, 415 },
                       StepCase { "aCtrlClickStepsToo", 440, 329, 68, ModifierKeys::ctrlModifier, 441 },
                       StepCase { "aClickOnTheValueDoesNotStep", 440, 150, 40, 0, 440 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// Each click of a double click in the zone steps; the editor stays shut.
TEST_F (FaceControls, ADoubleClickInTheStepZoneStepsTwice)
{
    ui::doubleClick (reference, juce::Point<int> { 329, 68 });
    EXPECT_DOUBLE_EQ (reference.getValue(), 442.0);
    EXPECT_FALSE (reference.editor.isVisible());
}

// A step press is a click, not the start of a drag: moving the mouse before
// letting go changes nothing more, even after an earlier drag of the value.
TEST_F (FaceControls, AStepPressDoesNotDrag)
{
    ui::drag (reference, { 150, 100 }, { 150, 20 });
    const auto afterDrag = reference.getValue();
    ASSERT_GT (afterDrag, 440.0);

    // The press is on the lowering arrow but the mouse then moves up, which would raise the value
    // if it dragged. A net change of exactly -1 therefore shows that only the step happened.
    ui::drag (reference, { 329, 101 }, { 329, 10 });

    EXPECT_DOUBLE_EQ (reference.getValue(), afterDrag - 1.0);
}

// Each step is one gesture, so that a host records it.
TEST_F (FaceControls, EachStepIsOneGesture)
{
    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        // Starts and ends are counted apart, so a gesture left open shows up as unequal counts.
        void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }
        int begun = 0, ended = 0;
    } gestures;

    auto* parameter = host.state.getParameter ("reference");
    parameter->addListener (&gestures);
    ui::click (reference, juce::Point<int> { 329, 68 });
    ui::click (reference, juce::Point<int> { 329, 101 });
    // The listener lives on this test's stack while the parameter lives on in the fixture, so it
    // must be removed before the test returns.
    parameter->removeListener (&gestures);

    EXPECT_EQ (gestures.begun, 2);
    EXPECT_EQ (gestures.ended, 2);
}

//==============================================================================
TEST_F (FaceControls, ADoubleClickOnTheValueOpensTheEditorWithTheValueSelected)
{
    ui::doubleClick (reference, juce::Point<int> { 150, 77 });

    ASSERT_TRUE (reference.editor.isVisible());
    EXPECT_TRUE (reference.editor.hasKeyboardFocus (true));
    EXPECT_EQ (reference.editor.getText(), "440");
    // All three characters are selected, so the first key typed replaces the old value instead of
    // adding to it.
    EXPECT_EQ (reference.editor.getHighlightedRegion(), juce::Range<int> (0, 3));
    EXPECT_EQ (reference.editor.getBounds(), juce::Rectangle<int> (40, 0, 244, 154));
    EXPECT_DOUBLE_EQ (reference.getValue(), 440.0);
}

struct TypedCase
{
    const char* name;
    const char* keys;
    int finishKey;
    double expected;
};

void PrintTo (const TypedCase& c, std::ostream* os) { *os << c.name; }

class ReferenceTyping : public FaceControls, public ::testing::WithParamInterface<TypedCase> {};

TEST_P (ReferenceTyping, ReturnCommitsWithinTheRangeAndEscapeCancels)
{
    const auto& c = GetParam();
    typeValue (c.keys, c.finishKey);

    EXPECT_FALSE (reference.editor.isVisible());
    EXPECT_DOUBLE_EQ (reference.getValue(), c.expected);
    EXPECT_FLOAT_EQ (host.raw ("reference"), (float) c.expected);
}

// Numbers are clamped to 415..466 and rounded to whole hertz, so 440.6 gives 441. "4,4,2" reads as
// 4.4 and ",5" as 0.5, both clamped up to 415; reading the first as 442 would fail. Text without a
// digit leaves 440, and Escape drops even a number that would have been clamped.
INSTANTIATE_TEST_SUITE_P (
    Table, ReferenceTyping,
    ::testing::Values (TypedCase { "aboveTheRange", "1000", KeyPress::returnKey, 466 },
                       TypedCase { "belowTheRange", "12", KeyPress::returnKey, 415 },
                       TypedCase { "aFractionSnapsToTheInterval", "440.6", KeyPress::returnKey, 441 },
                       TypedCase { "aPlainValue", "432", KeyPress::returnKey, 432 },
                       // A decimal comma is the full stop; the half then
                       // snaps up to the 1 Hz step, as it does typed with a stop.
                       TypedCase { "aDecimalComma", "442,5", KeyPress::returnKey, 443 },
                       TypedCase { "aDecimalStop", "442.5", KeyPress::returnKey, 443 },
                       TypedCase { "aCommaBelowAHalf", "438,4", KeyPress::returnKey, 438 },
                       TypedCase { "twoCommasReadTheLeadingNumber", "4,4,2", KeyPress::returnKey, 415 },
                       TypedCase { "aLeadingCommaIsAFraction", ",5", KeyPress::returnKey, 415 },
                       TypedCase { "aLoneCommaLeavesTheValue", ",", KeyPress::returnKey, 440 },
                       TypedCase { "lettersAreRefused", "4x5y0", KeyPress::returnKey, 450 },
                       TypedCase { "aLoneStopLeavesTheValue", ".", KeyPress::returnKey, 440 },
                       TypedCase { "escapeLeavesTheValue", "450", KeyPress::escapeKey, 440 },
                       TypedCase { "escapeAfterAnOutOfRangeNumber", "1000", KeyPress::escapeKey, 440 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (FaceControls, ASeventhCharacterIsRefused)
{
    ui::doubleClick (reference, juce::Point<int> { 150, 77 });
    type ("4401234");
    // The first key replaced the selected "440", so the six characters left are all typed ones and
    // only the final 4 was refused.
    EXPECT_EQ (reference.editor.getText(), "440123");
    ui::pressKey (reference.editor, KeyPress (KeyPress::escapeKey));
}

// Hiding the editor takes its focus away, and the focus-lost handler
// commits; an Escape must still leave the value, and no late message may
// commit it afterwards.
TEST_F (FaceControls, EscapeStaysACancelAfterTheFocusLeaves)
{
    typeValue ("450", KeyPress::escapeKey);
    ui::pump (100);
    // Moves the focus once more after the cancel, giving a focus-lost commit another chance to put
    // 450 in.
    reference.grabKeyboardFocus();
    ui::pump (30);

    EXPECT_DOUBLE_EQ (reference.getValue(), 440.0);
    EXPECT_FALSE (reference.editor.isVisible());
}

TEST_F (FaceControls, APressOutsideTheEditorCommits)
{
    ui::doubleClick (reference, juce::Point<int> { 150, 77 });
    type ("450");

    // An empty spot of the canvas, well above the controls, whose tops are at 1174 or lower, so
    // the press can do nothing but end the edit.
    ui::click (face.canvas, juce::Point<int> { 2400, 400 });

    EXPECT_FALSE (reference.editor.isVisible());
    EXPECT_DOUBLE_EQ (reference.getValue(), 450.0);

    // The listener went with the editor: a later press elsewhere changes nothing.
    reference.setValue (440.0, juce::sendNotificationSync);
    ui::click (face.canvas, juce::Point<int> { 2400, 400 });
    EXPECT_DOUBLE_EQ (reference.getValue(), 440.0);
}

TEST_F (FaceControls, APressInsideTheEditorKeepsItOpen)
{
    ui::doubleClick (reference, juce::Point<int> { 150, 77 });
    type ("445");

    ui::click (reference.editor, juce::Point<int> { 60, 77 });

    EXPECT_TRUE (reference.editor.isVisible());
    // The typed 445 is still only text here; the Return below commits it, which also shows that
    // the press did not discard it.
    EXPECT_DOUBLE_EQ (reference.getValue(), 440.0);
    ui::pressKey (reference.editor, KeyPress (KeyPress::returnKey));
    EXPECT_DOUBLE_EQ (reference.getValue(), 445.0);
}

// Closing the window while the editor is open: the control goes cleanly and
// takes its desktop listener with it (presses afterwards reach nothing of it).
TEST_F (FaceControls, DestroyingTheControlWhileEditingRemovesTheListener)
{
    // A second, unattached control above the fixture's own, held by a local pointer so that the
    // test can destroy it in mid-edit.
    auto doomed = std::make_unique<ReferenceControl>();
    face.place (*doomed, 262, 900, 382, 154);
    ui::doubleClick (*doomed, juce::Point<int> { 150, 77 });
    ASSERT_TRUE (doomed->editor.isVisible());

    doomed.reset();
    // A press outside the editor is what its desktop listener reacts to, so one left registered
    // would now be called on a destroyed control.
    ui::click (face.canvas, juce::Point<int> { 2400, 400 });
    ui::click (reference, juce::Point<int> { 329, 68 });

    EXPECT_DOUBLE_EQ (reference.getValue(), 441.0);
}

//==============================================================================
// The response knob: the track's design pixels, knob centre at 124 + 1160 p.
class ResponseKnob : public FaceControls
{
protected:
    Slider& track() { return *response->track; }
    double value() { return track().getValue(); }
};

TEST_F (ResponseKnob, APressNearTheKnobGrabsItWithoutMoving)
{
    // The points below assume this value: at 0.5 the knob's centre is 124 + 1160 * 0.5 = 704.
    ASSERT_DOUBLE_EQ (value(), 0.5);
    ui::mouseDown (track(), juce::Point<int> { 704 + 50, 71 });
    // Checked while the button is still down: a jump to the press point would already read (754 -
    // 124) / 1160, about 0.54.
    EXPECT_DOUBLE_EQ (value(), 0.5);
    ui::mouseUp (track(), juce::Point<int> { 704 + 50, 71 });
    EXPECT_DOUBLE_EQ (value(), 0.5);
}

TEST_F (ResponseKnob, APressFarFromTheKnobJumpsThere)
{
    ui::mouseDown (track(), juce::Point<int> { 704 + 200, 71 });
    // (904 - 124) / 1160, on the 0.01 grid; the window's pixels are about 4
    // design pixels wide, so the press lands within half a step of it.
    EXPECT_NEAR (value(), 0.67, 0.011);
    ui::mouseUp (track(), juce::Point<int> { 704 + 200, 71 });

    // Left of the knob's travel: (20 - 124) / 1160 is negative and is held at 0.
    ui::click (track(), juce::Point<int> { 20, 71 });
    EXPECT_DOUBLE_EQ (value(), 0.0);
    EXPECT_FLOAT_EQ (host.raw ("response"), 0.0f);
}

// Ctrl is no macOS Ctrl+Cmd press here: a Ctrl-click jumps like any other.
TEST_F (ResponseKnob, ACtrlPressJumpsToo)
{
    // Past the right end: (1380 - 124) / 1160 is about 1.08, held at 1.
    ui::click (track(), juce::Point<int> { 1380, 71 }, ctrl);
    EXPECT_DOUBLE_EQ (value(), 1.0);
}

// Ctrl gives the fine drag: a quarter of the plain travel.
TEST_F (ResponseKnob, CtrlDragsFine)
{
    ui::drag (track(), { 704, 71 }, { 904, 71 });
    const auto plain = value() - 0.5;
    // Without real travel the comparison below would prove nothing, as a quarter of zero is zero.
    // 200 design pixels are about 0.17 of the range.
    ASSERT_GT (plain, 0.05);

    // Puts the knob back under 704, so the second drag also starts by grabbing it and not with a
    // jump.
    track().setValue (0.5, juce::sendNotificationSync);
    ui::drag (track(), { 704, 71 }, { 904, 71 }, ctrl);
    const auto fine = value() - 0.5;

    EXPECT_NEAR (fine, plain * 0.25, 0.011);
}

TEST_F (ResponseKnob, FollowsTheParameterFromElsewhere)
{
    auto* parameter = host.state.getParameter ("response");
    // Takes the normalised 0 to 1 value, where 0 is the bottom of any range.
    parameter->setValueNotifyingHost (0.0f);
    ui::pumpUntil ([this] { return value() == 0.0; });
    EXPECT_DOUBLE_EQ (value(), 0.0);
}

//==============================================================================
TEST_F (FaceControls, TheMuteButtonTogglesItsParameterAlsoOnACtrlClick)
{
    ui::click (mute);
    EXPECT_TRUE (mute.getToggleState());
    EXPECT_FLOAT_EQ (host.raw ("mute"), 1.0f);

    // Starts from the on state the first click left, so a Ctrl-click that did nothing would leave
    // the key on and fail.
    ui::click (mute, {}, ctrl);
    EXPECT_FALSE (mute.getToggleState());
    EXPECT_FLOAT_EQ (host.raw ("mute"), 0.0f);
}

TEST_F (FaceControls, StrobeTogglesAndTheCogNeverStaysOn)
{
    int cogClicks = 0;
    cog.onClick = [&] { ++cogClicks; };

    // The strobe key has no attachment in this fixture, so its own toggle state is all there is to
    // check.
    ui::click (strobe, {}, ctrl);
    EXPECT_TRUE (strobe.getToggleState());

    ui::click (cog);
    ui::click (cog, {}, ctrl);
    EXPECT_EQ (cogClicks, 2);
    EXPECT_FALSE (cog.getToggleState());
    // Why the cog cannot stay on: a click runs onClick without changing the toggle state.
    EXPECT_FALSE (cog.getClickingTogglesState());
}

//==============================================================================
// Paint checks at one device pixel per design pixel.
bool inside (juce::Rectangle<int> inner, juce::Rectangle<float> outer)
{
    // One pixel of slack, because ink bounds are whole pixels while the art's bounds are
    // fractional.
    return outer.expanded (1.0f).contains (inner.toFloat());
}

TEST_F (FaceControls, ASwitchedOnKeyShowsOnlyThePressedArt)
{
    const auto off = ui::inkBounds (ui::snapshot (mute), 8);
    mute.setToggleState (true, juce::sendNotificationSync);
    const auto on = ui::inkBounds (ui::snapshot (mute), 8);

    // The unpressed art must reach beyond the pressed bounds; otherwise the next check would hold
    // for either picture and could not tell them apart.
    EXPECT_FALSE (inside (off, mute.pressedBounds)) << off.toString();
    EXPECT_TRUE (inside (on, mute.pressedBounds)) << on.toString();
    EXPECT_FALSE (on.isEmpty());
}

// The veil shows on hover, on a switched-on key too, but not while held.
TEST_F (FaceControls, TheHoverVeilLightsTheKeyUnlessItIsHeld)
{
    const auto brightness = [this] (const juce::Image& image)
    {
        const auto centre = mute.pressedBounds.getCentre().roundToInt();
        return image.getPixelAt (centre.x, centre.y).getPerceivedBrightness();
    };
    const auto paintAs = [this] (bool highlighted, bool down)
    {
        juce::Image image (juce::Image::ARGB, mute.getWidth(), mute.getHeight(), true);
        juce::Graphics g (image);
        // Painted directly with chosen flags, so hover and press are exact and need no mouse.
        mute.paintButton (g, highlighted, down);
        return image;
    };

    // No notification, as only the painting matters here and the mute parameter is left alone.
    mute.setToggleState (true, juce::dontSendNotification);
    EXPECT_GT (brightness (paintAs (true, false)), brightness (paintAs (false, false)));
    // With the key held, hovering must make no difference at the sampled centre pixel.
    EXPECT_FLOAT_EQ (brightness (paintAs (true, true)), brightness (paintAs (false, true)));
}

} // namespace
} // namespace norvek::tuner
