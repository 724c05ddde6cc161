#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace norvek
{

// The first of the component and its parents, nearest first, that implements
// Interface; null when none does.
template <typename Interface>
Interface* findImplementation (juce::Component* component) noexcept
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* found = dynamic_cast<Interface*> (c))
            return found;

    return nullptr;
}

} // namespace norvek
