#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The rules of the reference control that need no window: where a press
// steps the value, where a double click opens the inline editor, what the
// editor accepts and what typed text becomes. Positions are in design pixels
// of the control (382 x 154), its top-left corner at (0, 0).
namespace norvek::tuner::reference
{

// Presses at or right of this x step the value; left of it they drag, and a
// double click there opens the inline editor.
inline constexpr int kStepZoneX = 284;

// The inline editor takes at most this many characters, all from
// kTypedCharacters. Many musicians write a decimal comma: it is accepted
// and read as the full stop.
inline constexpr int kMaxTypedCharacters = 6;
inline constexpr const char* kTypedCharacters = "0123456789.,";

// The step a single press makes: +1 in the upper half of the step zone
// (y below height / 2, integer halving), -1 in the lower half, 0 left of the
// zone. Any thread: pure.
int stepForPress (juce::Point<int> press, int controlHeight) noexcept;

// True when a double click at press opens the inline editor (x <= 283).
// Any thread: pure.
bool opensEditor (juce::Point<int> press) noexcept;

// The value that committing the typed text sets: the leading number of the
// trimmed text, each comma read as a full stop ("442,5" is 442.5, "4,4,2"
// is 4.4 as "4.4.2" is), limited to [minimum, maximum]; or nothing when the
// text holds no digit at all ("", ".", ",", white space), which leaves the
// value as it was. The slider's interval then snaps it. Any thread: pure.
std::optional<double> typedValue (const juce::String& text, double minimum, double maximum);

// Applies the editor's input rules and look: at most kMaxTypedCharacters
// from kTypedCharacters, centred-left, no border or indents, transparent
// background and outlines, cream text and caret, a faint cream highlight.
// Message thread.
void styleEditor (juce::TextEditor& editor);

} // namespace norvek::tuner::reference
