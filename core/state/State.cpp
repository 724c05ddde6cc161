/*
 * Keeps a product's values in value trees, with separate trees for shared preferences, memory-only
 * values, global session values and each slot. Attaching the host parameters binds a backend, puts
 * unpinned session fields and the parameters back to their factory values, then gives every slot a
 * copy of the parameters, so fields have to be registered before that to take part. The session
 * codec and the config file work on the same trees under the same lock. That lock is re-entrant,
 * which lets locked members call one another. Shutdown holds off the message thread while it stops
 * the callbacks that could still reach this object.
 */
#include "State.h"

#include "ApvtsBackend.h"
#include "MessageThreadLock.h"

#include <algorithm>

namespace norvek
{

namespace
{
    // Every parameter without traits of its own: a per-slot session value that
    // the attach-time reset puts back to its factory value.
    constexpr Traits defaultParameterTraits() noexcept
    {
        // A fresh Traits means an app-config value with no flags, so the scope has to be set along
        // with them.
        Traits t;
        t.scope = FieldScope::session;
        t.perSlot = true;
        t.factoryReset = true;
        t.undoable = true;
        return t;
    }
} // namespace

// appConfigFile and appConfigErrorCallback are references into configFile. Members are built in
// declaration order, so configFile must stay declared ahead of both.
State::State (juce::Identifier stateType, int schemaVersionNumber, int slotCount)
    : type (std::move (stateType)),
      schemaVersion (schemaVersionNumber),
      configFile (lock, appConfigTree, [this] { refreshAllObservers(); }),
      appConfigFile (configFile.file),
      appConfigErrorCallback (configFile.errorCallback),
      sessionCodec (*this)
{
    // The assertion speaks up in debug builds only. Elsewhere 0 or -3 becomes one slot, so
    // initialized[0] and the clamp in treeFor have an element to use.
    jassert (slotCount >= 1);
    const auto slots = (size_t) std::max (1, slotCount);

    // Each pass builds a new tree. Filling the vector with copies of one ValueTree would make all
    // slots share the same data, because a ValueTree is only a handle.
    slotFields.reserve (slots);
    for (size_t i = 0; i < slots; ++i)
        slotFields.emplace_back ("SLOT_FIELDS");

    // These trees are invalid until finishAttach gives them the parameter values.
    slotParams.resize (slots);
    initialized.assign (slots, false);
    // activeSlot starts at 0, so that slot counts as in use from the beginning.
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
    if (sessionCodec.isShutDown() && ! configFile.isPolling())
        return;

    // Call this without holding the State's lock: a message-thread callback waiting for that lock
    // could not finish, and this wait would then never end.
    const MessageThreadLock messageThreadLock;

    // Destroyed with the message thread held off, so that neither a tick
    // that has begun nor JUCE's own timer checks can meet a timer half gone.
    configFile.stopPolling();

    sessionCodec.shutDown();
}

void State::registerField (juce::Identifier key, Traits traits, juce::var defaultValue, juce::var factoryValue,
                           FieldType fieldType, std::function<void()> notify)
{
    const juce::ScopedLock sl (lock);
    // The braces fill Entry in member order. The default and factory values have the same type, so
    // swapping those members would still compile but exchange their meaning.
    entries.push_back ({ std::move (key), traits, std::move (defaultValue), std::move (factoryValue), fieldType,
                         std::move (notify) });
}

void State::refreshAllObservers()
{
    const juce::ScopedLock sl (lock);

    // The callbacks run with the lock held and must not register a field, since growing the vector
    // would invalidate this loop.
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

    // With 4 slots, an activeSlot of 7 asserts in debug builds and otherwise uses slot 3, so the
    // returned reference points at an existing tree.
    jassert (activeSlot >= 0 && (size_t) activeSlot < slotFields.size());
    const auto slot = std::clamp (activeSlot, 0, (int) slotFields.size() - 1);
    return slotFields[(size_t) slot];
}

//==============================================================================
void State::attachParameters (juce::AudioProcessorValueTreeState& apvts)
{
    const juce::ScopedLock sl (lock);

    // Destroys the old backend before the new one is built; assignment alone would build the new
    // one first.
    backend.reset();
    backend = std::make_unique<detail::ApvtsBackend> (apvts);

    std::vector<juce::RangedAudioParameter*> parameters;
    backend->forEach (
        [this, &parameters] (juce::RangedAudioParameter& p, std::optional<Traits> declared, std::optional<float>)
        {
            parameters.push_back (&p);
            if (declared.has_value() && ! hasParameterTraits (p.paramID))
                setParameterTraits (p.paramID, *declared);
        });

    finishAttach (parameters);
}

Traits State::parameterTraits (juce::StringRef id) const
{
    const juce::ScopedLock sl (lock);

    const auto found = parameterTraitsById.find (juce::String (id));
    // Returned by value, so the result stays usable after the lock is released. Looking up an
    // unknown id does not add it to the map.
    return found != parameterTraitsById.end() ? found->second : defaultParameterTraits();
}

bool State::hasParameterTraits (juce::StringRef id) const
{
    const juce::ScopedLock sl (lock);
    return parameterTraitsById.count (juce::String (id)) > 0;
}

void State::setParameterTraits (juce::StringRef id, Traits traits)
{
    // Parameters always live in the session and are never mirrored or pinned,
    // whatever they declare.
    traits.scope = FieldScope::session;
    traits.realtimeMirror = false;
    traits.pinned = false;

    const juce::ScopedLock sl (lock);
    parameterTraitsById[juce::String (id)] = traits;
}

void State::finishAttach (const std::vector<juce::RangedAudioParameter*>& parameters)
{
    juce::ignoreUnused (parameters);

    const juce::ScopedLock sl (lock);

    // Must come before copyState below, or the slots would start from the values the parameters
    // had before the reset.
    applyFactoryDefaults (FactoryScope::attach);

    if (backend == nullptr)
        return;

    // Every slot starts from the parameter values the reset left.
    const auto current = backend->copyState();
    // Without createCopy every slot would refer to one tree, and a change to one would show in
    // all.
    for (auto& slot : slotParams)
        slot = current.createCopy();
}

void State::applyFactoryDefaults (FactoryScope scope)
{
    jassert (scope == FactoryScope::attach);
    juce::ignoreUnused (scope);

    const juce::ScopedLock sl (lock);

    for (const auto& entry : entries)
        if (entry.traits.scope == FieldScope::session && ! entry.traits.pinned)
            treeFor (entry.traits).setProperty (entry.key, entry.factoryValue, nullptr);

    if (backend != nullptr)
    {
        backend->forEach (
            [this] (juce::RangedAudioParameter& p, std::optional<Traits>, std::optional<float> factory)
            {
                const auto traits = parameterTraits (p.paramID);
                if ((traits.perSlot || traits.factoryReset) && factory.has_value())
                    p.setValueNotifyingHost (*factory);
            });
    }

    refreshAllObservers();
}

//==============================================================================
juce::Identifier State::sessionType() const { return sessionCodec.sessionType(); }

void State::writeSession (juce::MemoryBlock& destination) { sessionCodec.write (destination); }

bool State::readSession (const void* data, int sizeInBytes) { return sessionCodec.read (data, sizeInBytes); }

bool State::restoreParamsFromSession (const void* data, int sizeInBytes)
{
    return sessionCodec.restoreParameters (data, sizeInBytes);
}

void State::writeDevValues (juce::ValueTree& global, std::vector<juce::ValueTree>& slots) const
{
    // Held for the whole call because the codec receives a reference to initialized, not a copy.
    const juce::ScopedLock sl (lock);
    sessionCodec.writeDevValues (global, slots, initialized);
}

//==============================================================================
void State::setAppConfigFile (juce::File file, int pollHz) { configFile.setFile (std::move (file), pollHz); }

void State::loadAppConfig() { configFile.load(); }

void State::saveAppConfig() { configFile.save(); }

bool State::reloadAppConfigIfChanged() { return configFile.reloadIfChanged(); }

} // namespace norvek
