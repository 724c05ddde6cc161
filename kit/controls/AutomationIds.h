#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Stable names by which an automated test driver finds interactive
// components: the "test-id" property, which doubles as the component ID.
// Message thread only.
namespace norvek::e2e
{

// Sets "test-id"; also the component ID when that is empty (an existing one is kept).
void setTestId (juce::Component& component, juce::StringRef id);

// The "test-id" property, empty when absent.
juce::String testId (const juce::Component& component);

// An id fragment from a label: ASCII letters (lower-cased) and digits; every
// run of anything else is one "-", none at either end. Independent of the C
// locale, so ids are the same on every machine. Any thread.
juce::String slug (juce::StringRef text);

} // namespace norvek::e2e
