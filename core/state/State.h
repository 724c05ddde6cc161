#pragma once

#include "AppConfigFile.h"
#include "ParameterBackend.h"
#include "SessionCodec.h"
#include "Traits.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace juce
{
class AudioProcessorValueTreeState;
class RangedAudioParameter;
} // namespace juce

namespace norvek
{

template <typename T>
class Field;

// Which values a factory reset puts back: 0 is the reset made when the
// parameters are attached.
enum class FactoryScope : std::int32_t
{
    attach = 0
};

// The per-instance store of everything a product remembers that is not a host
// parameter. A product derives its state class from it and declares one
// Field per value; each value is a property of one of the value trees below,
// chosen by the field's traits. Every tree access takes `lock`, so fields may
// be used from any thread except the audio thread, which reads mirrors only.
// The store binds the host parameters itself; it owns a SessionCodec for the
// plug-in session and an AppConfigFile for config.xml, both working on its
// trees under `lock`, and hands its session and config.xml members to them.
class State
{
public:
    // What the store keeps for each registered field.
    struct Entry
    {
        juce::Identifier key;
        Traits traits;
        juce::var defaultValue;
        juce::var factoryValue;
        FieldType type = FieldType::boolean;
        std::function<void()> notify;
    };

    // What identifies one version of config.xml.
    using AppConfigStamp = AppConfigFile::Stamp;

    // slotCount below 1 is taken as 1.
    State (juce::Identifier stateType, int schemaVersionNumber, int slotCount);

    // Calls shutDown(). Any thread.
    virtual ~State();

    // Stops everything the message thread could still run on this State: the
    // config.xml poll and the completions of session reads posted to it.
    // Any thread; off the message thread it waits, holding the message
    // manager lock, until the message thread is between two callbacks, so
    // that none of them runs on afterwards. A derived class calls it first in
    // its destructor, before its fields go; the owner of a State calls it
    // before anything a callback reaches goes. Direct calls keep working.
    void shutDown();

    // Called by the Field constructors only. Does not look for an earlier
    // entry of the same key and writes no property.
    void registerField (juce::Identifier key, Traits traits, juce::var defaultValue, juce::var factoryValue,
                        FieldType type, std::function<void()> notify);

    // Lets every field refresh its mirror from the trees, in registration order.
    void refreshAllObservers();

    //==========================================================================
    // Host parameters.
    void attachParameters (juce::AudioProcessorValueTreeState& apvts);
    Traits parameterTraits (juce::StringRef id) const;
    bool hasParameterTraits (juce::StringRef id) const;
    void setParameterTraits (juce::StringRef id, Traits traits);
    void finishAttach (const std::vector<juce::RangedAudioParameter*>& parameters);
    void applyFactoryDefaults (FactoryScope scope);

    //==========================================================================
    // Plug-in session.

    // The session: fields and the parameters of every slot, in JUCE's binary
    // value-tree format. Safe on any thread. While a restore made off the
    // message thread waits for its completion, the session written is the
    // one that completion will leave.
    void writeSession (juce::MemoryBlock& destination);

    // Restores a session; false, with nothing changed, for data that is not a
    // well-formed session of this State's type (checked before it is parsed).
    // Off the message thread the parameters are applied at once and the tree
    // changes are posted to the message thread, where they leave parameters
    // the host has moved since as they are; a posted completion is dropped
    // when the State is gone or a later restore was made on the message thread.
    bool readSession (const void* data, int sizeInBytes);

    // The session root type: the State's type followed by "_SESSION".
    juce::Identifier sessionType() const;

    // The parameter half of a restore made off the message thread.
    bool restoreParamsFromSession (const void* data, int sizeInBytes);

    // Adds pinned defaults to, and removes the tuning constants from, copies
    // of the field trees about to be written.
    void writeDevValues (juce::ValueTree& global, std::vector<juce::ValueTree>& slots) const;

    //==========================================================================
    // Shared preferences (config.xml).

    // Names the file (juce::File() for none), loads it and polls it for
    // changes made by other instances at pollHz (none below 1).
    void setAppConfigFile (juce::File file, int pollHz);

    // Reads the file into APPCONFIG. A missing file changes nothing; an
    // unreadable or malformed one leaves APPCONFIG as it is.
    void loadAppConfig();

    // Writes APPCONFIG to the named file, through a temporary file that then
    // replaces it; nothing when none is named. A failed write leaves the
    // values in memory, is passed to the error callback and is tried again by
    // the next change or poll.
    void saveAppConfig();

    // Retries a failed write, else loads the file when it differs from what
    // this State last read or wrote (time, size or content, so that two
    // writes within one second are told apart). True when it loaded.
    bool reloadAppConfigIfChanged();

protected:
    // The tree that holds a value with these traits now. Call with `lock` held.
    juce::ValueTree& treeFor (const Traits& traits);

    mutable juce::CriticalSection lock;

    const juce::Identifier type;
    const int schemaVersion;
    int activeSlot = 0;

    juce::ValueTree globalTree { "GLOBAL" };
    juce::ValueTree transientTree { "TRANSIENT" };
    juce::ValueTree appConfigTree { "APPCONFIG" };
    std::vector<juce::ValueTree> slotFields;
    std::vector<juce::ValueTree> slotParams;
    std::vector<bool> initialized;
    std::vector<Entry> entries;

    // Names of the product's compiled-in tuning constants, kept out of sessions.
    std::vector<juce::Identifier> devKeys;

    // Host parameters: unbound until attachParameters.
    std::map<juce::String, Traits> parameterTraitsById;
    std::unique_ptr<detail::ParameterBackend> backend;

private:
    // Shared preferences (config.xml): after `lock` and appConfigTree, which
    // it uses.
    AppConfigFile configFile;

protected:
    // The config file's name (juce::File() means none is named) and the
    // callback told of a failed write, held by configFile under `lock`.
    juce::File& appConfigFile;
    std::function<void (const juce::String&)>& appConfigErrorCallback;

private:
    template <typename>
    friend class Field;
    friend class SessionCodec;

    // The plug-in session: reaches the trees, the entries and the backend.
    SessionCodec sessionCodec;

    JUCE_DECLARE_NON_COPYABLE (State)
    JUCE_DECLARE_NON_MOVEABLE (State)
};

} // namespace norvek
