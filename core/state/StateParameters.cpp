/*
 * Binds the host parameters to the State and decides which traits apply to each. Attaching builds
 * the backend, records declared traits where none are set, resets fields and parameters to factory
 * values and then copies the parameter state into each slot. The lock is held throughout, and the
 * nested calls take it again, which a re-entrant lock allows.
 */
#include "ApvtsBackend.h"
#include "State.h"

namespace norvek
{

namespace
{
    // Every parameter without traits of its own: a per-slot session value that
    // the attach-time reset puts back to its factory value.
    constexpr Traits defaultParameterTraits() noexcept
    {
        Traits t;
        t.scope = FieldScope::session;
        t.perSlot = true;
        t.factoryReset = true;
        t.undoable = true;
        return t;
    }
} // namespace

void State::attachParameters (juce::AudioProcessorValueTreeState& apvts)
{
    const juce::ScopedLock sl (lock);

    backend.reset();
    backend = std::make_unique<detail::ApvtsBackend> (apvts);

    std::vector<juce::RangedAudioParameter*> parameters;
    backend->forEach (
        [this, &parameters] (juce::RangedAudioParameter& p, std::optional<Traits> declared, std::optional<float>)
        {
            parameters.push_back (&p);
            // Traits set before attaching win over declared ones, and a second attach keeps those
            // recorded by the first.
            if (declared.has_value() && ! hasParameterTraits (p.paramID))
                setParameterTraits (p.paramID, *declared);
        });

    finishAttach (parameters);
}

Traits State::parameterTraits (juce::StringRef id) const
{
    const juce::ScopedLock sl (lock);

    const auto found = parameterTraitsById.find (juce::String (id));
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
    // Replaces any earlier traits for this id, unlike the check made while attaching.
    parameterTraitsById[juce::String (id)] = traits;
}

void State::finishAttach (const std::vector<juce::RangedAudioParameter*>& parameters)
{
    juce::ignoreUnused (parameters);

    const juce::ScopedLock sl (lock);

    applyFactoryDefaults (FactoryScope::attach);

    // Reached without a backend when called before attachParameters: fields are reset, but the
    // slots' parameter trees stay as they were.
    if (backend == nullptr)
        return;

    // Every slot starts from the parameter values the reset left.
    const auto current = backend->copyState();
    for (auto& slot : slotParams)
        slot = current.createCopy();
}

void State::applyFactoryDefaults (FactoryScope scope)
{
    jassert (scope == FactoryScope::attach);
    juce::ignoreUnused (scope);

    const juce::ScopedLock sl (lock);

    // Per-slot fields are written to the active slot's tree only. The null undo manager keeps the
    // reset out of any undo history.
    for (const auto& entry : entries)
        if (entry.traits.scope == FieldScope::session && ! entry.traits.pinned)
            treeFor (entry.traits).setProperty (entry.key, entry.factoryValue, nullptr);

    if (backend != nullptr)
    {
        backend->forEach (
            [this] (juce::RangedAudioParameter& p, std::optional<Traits>, std::optional<float> factory)
            {
                const auto traits = parameterTraits (p.paramID);
                // setValueNotifyingHost expects a normalised value from 0 to 1, so the backend has
                // to supply the factory value in that form.
                if ((traits.perSlot || traits.factoryReset) && factory.has_value())
                    p.setValueNotifyingHost (*factory);
            });
    }

    // The loop above writes to the trees directly, so field mirrors hold old values until this
    // call.
    refreshAllObservers();
}

} // namespace norvek
