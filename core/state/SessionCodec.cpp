#include "SessionCodec.h"

#include "State.h"
#include "ValueTreeStreamCheck.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace norvek
{

namespace
{
    const juce::Identifier globalType { "GLOBAL" };
    const juce::Identifier slotFieldsType { "SLOT_FIELDS" };
    const juce::Identifier slotParamsType { "SLOT_PARAMS" };
    const juce::Identifier schemaVersionId { "schemaVersion" };
    const juce::Identifier activeSlotId { "activeSlot" };
    const juce::Identifier initializedId { "initialized" };
    const juce::Identifier parameterIdId { "id" };
    const juce::Identifier parameterValueId { "value" };

    // A stored whole number, limited to the int range; the fallback when it is
    // absent or not a finite number. (var's own conversion of a large double
    // would be undefined.)
    int intProperty (const juce::ValueTree& tree, const juce::Identifier& name, int fallback)
    {
        const auto& v = tree.getProperty (name);

        if (v.isVoid())
            return fallback;

        if (v.isInt() || v.isBool())
            return (int) v;

        const auto d = (double) v;
        if (std::isnan (d))
            return fallback;

        constexpr auto low = (double) std::numeric_limits<int>::lowest();
        constexpr auto high = (double) std::numeric_limits<int>::max();
        return (int) std::trunc (std::clamp (d, low, high));
    }

    // Values that no field or parameter can hold are dropped: a non-finite
    // number, or one beyond the float range (a field would read it as its
    // default; a parameter state would convert it without a check). A
    // parameter value must be a number at all.
    void dropUnusableValues (juce::ValueTree tree, bool inParameterState)
    {
        for (int i = tree.getNumProperties(); --i >= 0;)
        {
            const auto name = tree.getPropertyName (i);
            const auto& v = tree.getProperty (name);

            bool usable = true;
            if (v.isDouble())
                usable = std::isfinite ((double) v) && std::abs ((double) v) <= (double) std::numeric_limits<float>::max();

            if (inParameterState && name == parameterValueId)
                usable = usable && (v.isInt() || v.isInt64() || v.isDouble() || v.isBool());

            if (! usable)
                tree.removeProperty (name, nullptr);
        }

        for (auto child : tree)
            dropUnusableValues (child, inParameterState || tree.hasType (slotParamsType));
    }

    std::uint32_t allSlotsMask (size_t slots) noexcept
    {
        return slots >= 32 ? ~std::uint32_t { 0 } : (std::uint32_t { 1 } << slots) - 1u;
    }
} // namespace

//==============================================================================
SessionCodec::SessionCodec (State& owner) : state (owner), aliveToken (std::make_shared<int> (0)) {}

juce::Identifier SessionCodec::sessionType() const { return state.type.toString() + "_SESSION"; }

void SessionCodec::write (juce::MemoryBlock& destination)
{
    const juce::ScopedLock sl (state.lock);

    SessionTrees trees;

    if (pendingSessions.empty())
    {
        if (state.backend != nullptr)
            state.slotParams[(size_t) state.activeSlot] = state.backend->copyState();

        trees = { state.globalTree, state.slotFields, state.slotParams, state.initialized, state.activeSlot };
    }
    else
    {
        // A restore made off the message thread still waits for its tree
        // changes: write what the State will hold once they are made, so that
        // a host saving meanwhile keeps the restored session.
        trees = { state.globalTree.createCopy(), {}, state.slotParams, state.initialized, state.activeSlot };
        for (const auto& slot : state.slotFields)
            trees.slotFields.push_back (slot.createCopy());

        // As each completion will: parameters a restore already applied stay
        // as they are now (the restored values and any later change); the
        // others will be taken from the slot's tree.
        for (const auto& pending : pendingSessions)
        {
            mergeSession (pending.root, trees);
            if (state.backend != nullptr && pending.parametersApplied)
                trees.slotParams[(size_t) trees.activeSlot] = state.backend->copyState();
        }
    }

    juce::ValueTree root (sessionType());
    root.setProperty (schemaVersionId, state.schemaVersion, nullptr);
    root.setProperty (activeSlotId, trees.activeSlot, nullptr);

    std::uint32_t bits = 0;
    for (size_t i = 0; i < trees.initialized.size() && i < 32; ++i)
        if (trees.initialized[i])
            bits |= std::uint32_t { 1 } << i;
    root.setProperty (initializedId, (int) bits, nullptr);

    auto global = trees.global.createCopy();
    std::vector<juce::ValueTree> fields;
    for (const auto& slot : trees.slotFields)
        fields.push_back (slot.createCopy());

    writeDevValues (global, fields, trees.initialized);

    root.appendChild (global, nullptr);
    for (auto& slot : fields)
        root.appendChild (slot, nullptr);

    for (const auto& parameters : trees.slotParams)
    {
        juce::ValueTree slot (slotParamsType);
        if (parameters.isValid())
            slot.appendChild (parameters.createCopy(), nullptr);
        root.appendChild (slot, nullptr);
    }

    juce::MemoryOutputStream out (destination, false);
    root.writeToStream (out);
}

void SessionCodec::writeDevValues (juce::ValueTree& global, std::vector<juce::ValueTree>& slots,
                                   const std::vector<bool>& slotInitialized) const
{
    const juce::ScopedLock sl (state.lock);

    for (const auto& entry : state.entries)
    {
        if (entry.traits.scope != FieldScope::session || ! entry.traits.pinned)
            continue;

        if (entry.traits.perSlot)
        {
            for (size_t i = 0; i < slots.size(); ++i)
                if (i < slotInitialized.size() && slotInitialized[i] && ! slots[i].hasProperty (entry.key))
                    slots[i].setProperty (entry.key, entry.defaultValue, nullptr);
        }
        else if (! global.hasProperty (entry.key))
        {
            global.setProperty (entry.key, entry.defaultValue, nullptr);
        }
    }

    for (const auto& key : state.devKeys)
    {
        global.removeProperty (key, nullptr);
        for (auto& slot : slots)
            slot.removeProperty (key, nullptr);
    }
}

//==============================================================================
juce::ValueTree SessionCodec::decodeSession (const void* data, int sizeInBytes) const
{
    if (data == nullptr || sizeInBytes <= 0 || (size_t) sizeInBytes > maxBytes)
        return {};

    // Another product's session, or anything else, is refused by its first bytes.
    const auto header = sessionType().toString();
    const auto headerBytes = header.getNumBytesAsUTF8() + 1;
    if ((size_t) sizeInBytes < headerBytes || std::memcmp (data, header.toRawUTF8(), headerBytes) != 0)
        return {};

    detail::ValueTreeStreamLimits limits;
    limits.maxBytes = maxBytes;
    if (! detail::isBoundedValueTreeStream (data, (size_t) sizeInBytes, limits))
        return {};

    juce::MemoryInputStream in (data, (size_t) sizeInBytes, false);
    auto root = juce::ValueTree::readFromStream (in);
    if (! root.isValid() || root.getType() != sessionType())
        return {};

    dropUnusableValues (root, false);
    return root;
}

void SessionCodec::mergeSession (const juce::ValueTree& root, SessionTrees& trees) const
{
    const auto slots = trees.slotFields.size();

    if (const auto global = root.getChildWithName (globalType); global.isValid())
        trees.global.copyPropertiesAndChildrenFrom (global, nullptr);

    size_t fieldIndex = 0;
    size_t parameterIndex = 0;

    for (const auto& child : root)
    {
        if (child.hasType (slotFieldsType))
        {
            if (fieldIndex < slots)
                trees.slotFields[fieldIndex].copyPropertiesAndChildrenFrom (child, nullptr);
            ++fieldIndex;
        }
        else if (child.hasType (slotParamsType))
        {
            if (parameterIndex < slots && child.getNumChildren() > 0)
                trees.slotParams[parameterIndex] = child.getChild (0).createCopy();
            ++parameterIndex;
        }
    }

    const auto bits = (std::uint32_t) intProperty (root, initializedId, (int) allSlotsMask (slots));
    for (size_t i = 0; i < slots; ++i)
        trees.initialized[i] = i < 32 && ((bits >> i) & 1u) != 0;

    for (const auto& key : state.devKeys)
    {
        trees.global.removeProperty (key, nullptr);
        for (auto& slot : trees.slotFields)
            slot.removeProperty (key, nullptr);
    }

    trees.activeSlot = std::clamp (intProperty (root, activeSlotId, 0), 0, (int) slots - 1);
    trees.initialized[(size_t) trees.activeSlot] = true;
}

void SessionCodec::applySession (const juce::ValueTree& root, bool parametersApplied)
{
    const juce::ScopedLock sl (state.lock);

    SessionTrees trees { state.globalTree, state.slotFields, state.slotParams, state.initialized, state.activeSlot };
    mergeSession (root, trees);

    // The slot trees are the same objects as the State's and were changed in place;
    // the lists and the active slot come back by value.
    state.slotParams = std::move (trees.slotParams);
    state.initialized = std::move (trees.initialized);
    state.activeSlot = trees.activeSlot;

    if (state.backend != nullptr)
    {
        auto& parameters = state.slotParams[(size_t) state.activeSlot];

        // Parameters restored earlier from this session may have been moved
        // by the host since: they stay, and the slot records them.
        if (parametersApplied)
            parameters = state.backend->copyState();

        // A copy: the parameter state must never share its tree with the
        // slot's, or parameter changes would reach the slot's tree behind the lock.
        else if (parameters.isValid())
            state.backend->replaceState (parameters.createCopy());
    }

    state.refreshAllObservers();
}

bool SessionCodec::applyStoredParameters (const juce::ValueTree& root)
{
    const juce::ScopedLock sl (state.lock);

    if (state.backend == nullptr || intProperty (root, schemaVersionId, state.schemaVersion) < state.schemaVersion)
        return false;

    const auto active = std::clamp (intProperty (root, activeSlotId, 0), 0, (int) state.slotParams.size() - 1);

    int index = 0;
    for (const auto& child : root)
    {
        if (! child.hasType (slotParamsType))
            continue;

        if (index++ != active)
            continue;

        if (child.getNumChildren() == 0)
            return false;

        for (const auto& parameter : child.getChild (0))
            if (parameter.hasProperty (parameterValueId))
                state.backend->applyStored (parameter.getProperty (parameterIdId).toString(),
                                            parameter.getProperty (parameterValueId));
        return true;
    }

    return false;
}

//==============================================================================
bool SessionCodec::read (const void* data, int sizeInBytes)
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager != nullptr && ! messageManager->isThisTheMessageThread())
        return readSessionOffMessageThread (data, sizeInBytes);

    const auto root = decodeSession (data, sizeInBytes);
    if (! root.isValid())
        return false;

    const juce::ScopedLock sl (state.lock);

    // This restore is newer than any that still waits for the message thread.
    pendingSessions.clear();
    applySession (root, false);
    return true;
}

bool SessionCodec::restoreParameters (const void* data, int sizeInBytes)
{
    const auto root = decodeSession (data, sizeInBytes);
    if (! root.isValid())
        return false;

    applyStoredParameters (root);
    return true;
}

bool SessionCodec::readSessionOffMessageThread (const void* data, int sizeInBytes)
{
    const auto root = decodeSession (data, sizeInBytes);
    if (! root.isValid())
        return false;

    const juce::ScopedLock sl (state.lock);

    const auto applied = applyStoredParameters (root);
    const auto id = ++lastPendingSession;
    pendingSessions.push_back ({ id, root, applied });

    const std::weak_ptr<int> alive = aliveToken;
    const auto posted = juce::MessageManager::callAsync (
        [this, alive, id]
        {
            // The State's owner shuts it down, holding this thread off,
            // before it goes; once shut down, the token is gone.
            if (const auto token = alive.lock())
                completeSessionRead (id);
        });

    // Nothing will complete it (the message loop is shutting down).
    if (! posted)
        pendingSessions.pop_back();

    return true;
}

void SessionCodec::completeSessionRead (std::uint64_t id)
{
    const juce::ScopedLock sl (state.lock);

    const auto found = std::find_if (pendingSessions.begin(), pendingSessions.end(),
                                     [id] (const PendingSession& p) { return p.id == id; });

    // Superseded by a restore made on the message thread meanwhile.
    if (found == pendingSessions.end())
        return;

    const auto pending = *found;
    pendingSessions.erase (found);

    applySession (pending.root, pending.parametersApplied);

    if (state.backend != nullptr)
        state.backend->forEach ([] (juce::RangedAudioParameter& p, std::optional<Traits>, std::optional<float>)
                                { p.setValueNotifyingHost (p.getValue()); });
}

void SessionCodec::shutDown()
{
    const juce::ScopedLock sl (state.lock);
    aliveToken.reset();
    pendingSessions.clear();
}

} // namespace norvek
