/*
 * Turns press positions and typed text into decisions for a pitch control, and sets up its text
 * field. Both press tests compare x with the same boundary, so a position either steps the value
 * or opens the editor, never both. The character filter still lets through text such as ",,", so
 * typedValue checks the text itself.
 */
#include "ReferenceRules.h"

namespace norvek::tuner::reference
{

namespace
{
const juce::Colour kCream { 0xfffceecf };
}

int stepForPress (juce::Point<int> press, int controlHeight) noexcept
{
    if (press.x < kStepZoneX)
        return 0;

    // The middle row belongs to the lower half: at height 154, y 76 gives 1 and y 77 gives -1.
    return press.y < controlHeight / 2 ? 1 : -1;
}

bool opensEditor (juce::Point<int> press) noexcept
{
    return press.x < kStepZoneX;
}

std::optional<double> typedValue (const juce::String& text, double minimum, double maximum)
{
    const auto trimmed = text.trim().replaceCharacter (',', '.');
    // Tested before parsing, because text without a number parses as 0, which the limit below
    // would turn into the minimum.
    if (! trimmed.containsAnyOf ("0123456789"))
        return std::nullopt;

    return juce::jlimit (minimum, maximum, trimmed.getDoubleValue());
}

void styleEditor (juce::TextEditor& editor)
{
    editor.setInputRestrictions (kMaxTypedCharacters, kTypedCharacters);
    editor.setJustification (juce::Justification::centredLeft);
    editor.setBorder ({ 0, 0, 0, 0 });
    editor.setIndents (0, 0);

    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::textColourId, kCream);
    editor.setColour (juce::TextEditor::highlightedTextColourId, kCream);
    editor.setColour (juce::CaretComponent::caretColourId, kCream);
    editor.setColour (juce::TextEditor::highlightColourId, kCream.withAlpha (0.25f));
}

} // namespace norvek::tuner::reference
