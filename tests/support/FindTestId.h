#pragma once

// The component whose "test-id" is id, for tests without the interface bench
// (whose findByTestId also searches every window): the root itself or any
// descendant, depth first; null when none. Message thread.

#include "AutomationIds.h"

namespace norvek::test
{

inline juce::Component* findTestId (juce::Component& root, juce::StringRef id)
{
    if (e2e::testId (root) == id)
        return &root;

    for (auto* child : root.getChildren())
        if (auto* found = findTestId (*child, id))
            return found;

    return nullptr;
}

} // namespace norvek::test
