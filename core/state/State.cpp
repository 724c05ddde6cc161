#include "State.h"

#include "MessageThreadLock.h"

#include <algorithm>

namespace norvek
{

State::State (juce::Identifier stateType, int schemaVersionNumber, int slotCount)
    : aliveToken (std::make_shared<int> (0)),
      type (std::move (stateType)),
      schemaVersion (schemaVersionNumber)
{
    jassert (slotCount >= 1);
    const auto slots = (size_t) std::max (1, slotCount);

    slotFields.reserve (slots);
    for (size_t i = 0; i < slots; ++i)
        slotFields.emplace_back ("SLOT_FIELDS");

    slotParams.resize (slots);
    initialized.assign (slots, false);
    initialized[0] = true;
}

State::~State()
{
    shutDown();
}

void State::shutDown()
{
    // Already done (the owner, the derived class and this class each call
    // it): no need to wait for the message thread again.
    if (aliveToken == nullptr && configPoll == nullptr)
        return;

    const MessageThreadLock messageThreadLock;

    // Destroyed with the message thread held off, so that neither a tick
    // that has begun nor JUCE's own timer checks can meet a timer half gone.
    configPoll.reset();

    const juce::ScopedLock sl (lock);
    aliveToken.reset();
    pendingSessions.clear();
}

void State::registerField (juce::Identifier key, Traits traits, juce::var defaultValue, juce::var factoryValue,
                           FieldType fieldType, std::function<void()> notify)
{
    const juce::ScopedLock sl (lock);
    entries.push_back ({ std::move (key), traits, std::move (defaultValue), std::move (factoryValue), fieldType,
                         std::move (notify) });
}

void State::refreshAllObservers()
{
    const juce::ScopedLock sl (lock);

    for (auto& entry : entries)
        if (entry.notify)
            entry.notify();
}

juce::ValueTree& State::treeFor (const Traits& traits)
{
    if (traits.scope == FieldScope::appConfig)
        return appConfigTree;

    if (traits.scope == FieldScope::transient)
        return transientTree;

    if (! traits.perSlot)
        return globalTree;

    jassert (activeSlot >= 0 && (size_t) activeSlot < slotFields.size());
    const auto slot = std::clamp (activeSlot, 0, (int) slotFields.size() - 1);
    return slotFields[(size_t) slot];
}

} // namespace norvek
