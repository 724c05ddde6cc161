/*
 * Checks the rules behind the reference control: which presses step the value or open its text
 * editor, what number typed text stands for, and what that editor accepts and looks like. Typed
 * text passes three stages: the editor's filter picks the characters, typedValue turns them into
 * an optional number held to the range, and the slider snaps that number to its interval. Text the
 * filter lets through may still have no value, as a lone stop does.
 */
#include "ReferenceRules.h"

#include <gtest/gtest.h>

namespace norvek::tuner::reference
{
namespace
{

constexpr int kHeight = 154; // the control's design height

//==============================================================================
struct PressCase
{
    const char* name;
    int x, y;
    int step;
    bool opens;
};

// gtest finds this by argument-dependent lookup and prints a failing row by its name; without it
// the row would show as raw bytes.
void PrintTo (const PressCase& c, std::ostream* os) { *os << c.name; }

class ReferencePress : public ::testing::TestWithParam<PressCase> {};

TEST_P (ReferencePress, StepsInTheZoneAndOpensTheEditorLeftOfIt)
{
    const auto& c = GetParam();
    EXPECT_EQ (stepForPress ({ c.x, c.y }, kHeight), c.step);
    EXPECT_EQ (opensEditor ({ c.x, c.y }), c.opens);
}

// Neighbouring rows pin the borders: x 283 opens and x 284 steps, and 154 / 2 = 77 makes row 76
// the last to raise and row 77 the first to lower.
INSTANTIATE_TEST_SUITE_P (
    Table, ReferencePress,
    ::testing::Values (PressCase { "zoneTopRaises", 284, 0, 1, false },
                       PressCase { "lastRowOfTheUpperHalfRaises", 300, 76, 1, false },
                       PressCase { "firstRowOfTheLowerHalfLowers", 300, 77, -1, false },
                       PressCase { "zoneBottomRightLowers", 381, 153, -1, false },
                       PressCase { "upArrowRaises", 329, 68, 1, false },
                       PressCase { "downArrowLowers", 329, 101, -1, false },
                       PressCase { "justLeftOfTheZoneDrags", 283, 10, 0, true },
                       PressCase { "onTheValueDrags", 150, 100, 0, true },
                       PressCase { "leftEdgeDrags", 0, 0, 0, true }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// An odd height halves downwards: the upper half is one row shorter.
TEST (ReferencePress, OddHeightsHalveDownwards)
{
    // 155 / 2 is 77 in whole numbers, so rows 0 to 76 raise and rows 77 to 154 lower. Rounding up
    // to 78 would make row 77 raise.
    EXPECT_EQ (stepForPress ({ 300, 76 }, 155), 1);
    EXPECT_EQ (stepForPress ({ 300, 77 }, 155), -1);
}

//==============================================================================
struct TypedCase
{
    const char* name;
    const char* text;
    double expected; // after the slider's interval; < 0 = the value stays
};

void PrintTo (const TypedCase& c, std::ostream* os) { *os << c.name; }

class ReferenceTyped : public ::testing::TestWithParam<TypedCase>
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

// What committing typed text does to a slider with the reference's range
// (415 to 466, interval 1) standing at 440.
TEST_P (ReferenceTyped, LimitsToTheRangeAndSnapsToTheInterval)
{
    const auto& c = GetParam();
    juce::Slider slider;
    // The range comes before the value: setValue limits to the range in force, and a new slider's
    // 0 to 10 would turn 440 into 10.
    slider.setRange (415.0, 466.0, 1.0);
    slider.setValue (440.0, juce::dontSendNotification);

    // Without a value the slider is not touched and stays at 440. For "442,5" typedValue gives
    // 442.5, and the slider rounds the half up to 443.
    if (const auto value = typedValue (c.text, slider.getMinimum(), slider.getMaximum()))
        slider.setValue (*value, juce::sendNotificationSync);

    EXPECT_DOUBLE_EQ (slider.getValue(), c.expected < 0 ? 440.0 : c.expected);
}

// Dropping the commas from "4,4,2" would give 442, so its 415 shows that reading ends at the
// second comma, at 4.4, which is then raised to the bottom of the range.
INSTANTIATE_TEST_SUITE_P (
    Table, ReferenceTyped,
    ::testing::Values (TypedCase { "aboveTheRangeGivesTheTop", "1000", 466 },
                       TypedCase { "belowTheRangeGivesTheBottom", "12", 415 },
                       TypedCase { "fractionsRoundToTheInterval", "440.6", 441 },
                       TypedCase { "fractionsBelowAHalfRoundDown", "450.4", 450 },
                       TypedCase { "aPlainValue", "432", 432 },
                       TypedCase { "surroundingSpaceIsIgnored", "  445 ", 445 },
                       TypedCase { "aLeadingStopIsAFraction", ".5", 415 },
                       TypedCase { "aTrailingStop", "450.", 450 },
                       TypedCase { "theLeadingNumberOfTwoStops", "44.1.2", 415 },
                       TypedCase { "aDecimalCommaIsTheStop", "442,5", 443 },
                       TypedCase { "aCommaBelowAHalfRoundsDown", "450,4", 450 },
                       TypedCase { "aTrailingComma", "450,", 450 },
                       TypedCase { "aLeadingCommaIsAFraction", ",5", 415 },
                       TypedCase { "theLeadingNumberOfTwoCommas", "4,4,2", 415 },
                       TypedCase { "aCommaAndAStopReadTheLeadingNumber", "442,5.", 443 },
                       TypedCase { "aLoneStopLeavesTheValue", ".", -1 },
                       TypedCase { "aLoneCommaLeavesTheValue", ",", -1 },
                       TypedCase { "separatorsAloneLeaveTheValue", ",.,", -1 },
                       TypedCase { "stopsAloneLeaveTheValue", "...", -1 },
                       TypedCase { "emptyLeavesTheValue", "", -1 },
                       TypedCase { "spaceLeavesTheValue", "   ", -1 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (ReferenceTypedValue, HasNoValueWithoutADigit)
{
    EXPECT_FALSE (typedValue (".", 415.0, 466.0).has_value());
    EXPECT_FALSE (typedValue ("", 415.0, 466.0).has_value());
    // Zero is a number, not a missing value. It comes back as 415 with no slider involved, so
    // typedValue itself must hold to the range.
    ASSERT_TRUE (typedValue ("0", 415.0, 466.0).has_value());
    EXPECT_DOUBLE_EQ (*typedValue ("0", 415.0, 466.0), 415.0);
}

//==============================================================================
class ReferenceEditorRules : public ::testing::Test
{
protected:
    // Declared before the editor so that it is built first and destroyed last. Its name does not
    // hide the namespace, as the lookup of a name before :: skips variables.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::TextEditor editor;

    void SetUp() override { styleEditor (editor); }

    juce::String typed (const juce::String& keys)
    {
        // Emptied first so that the result holds this call's keys alone. insertTextAtCaret runs
        // the input filter, which setText would bypass; the keys arrive in one piece, as in a
        // paste.
        editor.setText ({}, false);
        editor.insertTextAtCaret (keys);
        return editor.getText();
    }
};

TEST_F (ReferenceEditorRules, ASeventhCharacterIsRefused)
{
    EXPECT_EQ (typed ("440.25"), "440.25");
    EXPECT_EQ (typed ("440.251"), "440.25");
    EXPECT_EQ (typed ("1234567890"), "123456");
}

TEST_F (ReferenceEditorRules, OnlyDigitsTheStopAndTheCommaAreAccepted)
{
    EXPECT_EQ (typed ("4a4b0"), "440");
    EXPECT_EQ (typed ("-441 Hz"), "441");
    EXPECT_EQ (typed ("442,5"), "442,5");
    EXPECT_EQ (typed ("4;4:2"), "442");
    EXPECT_EQ (typed ("."), ".");
}

TEST_F (ReferenceEditorRules, DrawsCreamOnNothing)
{
    const juce::Colour cream (0xfffceecf);
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), cream);
    EXPECT_EQ (editor.findColour (juce::CaretComponent::caretColourId), cream);
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightColourId), cream.withAlpha (0.25f));
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (editor.findColour (juce::TextEditor::focusedOutlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (editor.getBorder(), juce::BorderSize<int> (0));
    EXPECT_EQ (editor.getJustificationType(), juce::Justification (juce::Justification::centredLeft));
}

} // namespace
} // namespace norvek::tuner::reference
