#pragma once

#include "ParameterBackend.h"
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

    // slotCount below 1 is taken as 1.
    State (juce::Identifier stateType, int schemaVersionNumber, int slotCount);
    virtual ~State();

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
    void writeSession (juce::MemoryBlock& destination);
    bool readSession (const void* data, int sizeInBytes);
    juce::Identifier sessionType() const;
    bool restoreParamsFromSession (const void* data, int sizeInBytes);
    void writeDevValues (juce::ValueTree& global, std::vector<juce::ValueTree>& slots) const;

    //==========================================================================
    // Shared preferences (config.xml).
    void setAppConfigFile (juce::File file, int pollHz);
    void loadAppConfig();

    // Writes APPCONFIG to the named file; nothing when none is named. A failed
    // write leaves the values in memory and is passed to the error callback.
    void saveAppConfig();

    bool reloadAppConfigIfChanged();

protected:
    // The tree that holds a value with these traits now. Call with `lock` held.
    juce::ValueTree& treeFor (const Traits& traits);

    mutable juce::CriticalSection lock;

    // Deferred session reads hold a weak pointer to this to learn whether the
    // State still exists.
    std::shared_ptr<int> aliveToken;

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

    // Shared preferences: juce::File() means none is named.
    juce::File appConfigFile;
    juce::Time appConfigTime;
    std::function<void (const juce::String&)> appConfigErrorCallback;
    std::unique_ptr<juce::Timer> configPoll;

private:
    template <typename>
    friend class Field;

    JUCE_DECLARE_NON_COPYABLE (State)
    JUCE_DECLARE_NON_MOVEABLE (State)
};

} // namespace norvek
