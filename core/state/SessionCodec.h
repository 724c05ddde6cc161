#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace norvek
{

class State;

// A State's plug-in session: writes the fields and the parameters of every
// slot in JUCE's binary value-tree format, reads them back, and finishes on
// the message thread a restore that a host made on another thread. A member
// of its State, which it reads and changes under the State's lock; the State
// delegates its session members here and keeps their thread rules.
class SessionCodec
{
public:
    // Far more than any product's session; larger data is refused unread.
    static constexpr std::size_t maxBytes = 1 << 20;

    // Owned by `owner` and destroyed with it.
    explicit SessionCodec (State& owner);

    // The session root type: the State's type followed by "_SESSION". Any thread.
    juce::Identifier sessionType() const;

    // State::writeSession. Any thread.
    void write (juce::MemoryBlock& destination);

    // State::readSession. Any thread; off the message thread the tree
    // changes are posted to it.
    bool read (const void* data, int sizeInBytes);

    // State::restoreParamsFromSession. Any thread.
    bool restoreParameters (const void* data, int sizeInBytes);

    // Adds pinned defaults to, and removes the tuning constants from, copies
    // of the field trees about to be written; pinned per-slot defaults go
    // only to the slots marked initialised. Any thread.
    void writeDevValues (juce::ValueTree& global, std::vector<juce::ValueTree>& slots,
                         const std::vector<bool>& slotInitialized) const;

    // Drops the restores that wait for the message thread; their posted
    // completions then do nothing. Called by State::shutDown with the message
    // thread held off. Any thread.
    void shutDown();

    // True once shutDown() has run. Any thread.
    bool isShutDown() const noexcept { return aliveToken == nullptr; }

private:
    // The trees a session is merged into: the State's own, or copies.
    struct SessionTrees
    {
        juce::ValueTree global;
        std::vector<juce::ValueTree> slotFields;
        std::vector<juce::ValueTree> slotParams;
        std::vector<bool> initialized;
        int activeSlot = 0;
    };

    // A restore made off the message thread whose tree changes wait for it.
    struct PendingSession
    {
        std::uint64_t id = 0;
        juce::ValueTree root;
        bool parametersApplied = false;
    };

    juce::ValueTree decodeSession (const void* data, int sizeInBytes) const;
    void mergeSession (const juce::ValueTree& root, SessionTrees& trees) const;

    // Merges the session into the trees and the parameters; parameters the
    // session already restored are left as they are now.
    void applySession (const juce::ValueTree& root, bool parametersApplied);
    bool applyStoredParameters (const juce::ValueTree& root);
    bool readSessionOffMessageThread (const void* data, int sizeInBytes);
    void completeSessionRead (std::uint64_t id);

    State& state;

    // Deferred session reads hold a weak pointer to this to learn whether the
    // State still exists; shutDown() releases it.
    std::shared_ptr<int> aliveToken;

    // Guarded by the State's lock.
    std::vector<PendingSession> pendingSessions;
    std::uint64_t lastPendingSession = 0;

    JUCE_DECLARE_NON_COPYABLE (SessionCodec)
    JUCE_DECLARE_NON_MOVEABLE (SessionCodec)
};

} // namespace norvek
