// The LV2 plug-in's entry point: JUCE's descriptor (its wrapper is compiled
// with the entry point renamed, see core/CMakeLists.txt) with the state
// string checked before JUCE decodes it. JUCE allocates whatever size the
// Base64 text names, so a damaged project would end the host with
// std::bad_alloc; a string that is not a bounded block is withheld, and the
// tuner starts as from no state. Threads: as LV2 says for each function.

#include "Base64BlockCheck.h"
#include "SessionCodec.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <map>
#include <mutex>

// JUCE's lv2_descriptor, under the name given to it at its compilation.
extern "C" const LV2_Descriptor* norvek_juce_lv2_descriptor (uint32_t index);

namespace
{

// The host's URIDs the restore needs; only instantiate is given the map.
struct StateUrids
{
    LV2_URID stateString = 0; // the property JUCE keeps its Base64 text under
    LV2_URID atomString = 0;
};

// Every live instance's URIDs, by its handle.
std::mutex instancesLock;

std::map<LV2_Handle, StateUrids>& instances()
{
    static std::map<LV2_Handle, StateUrids> map;
    return map;
}

const LV2_Descriptor& juceDescriptor()
{
    static const LV2_Descriptor* const descriptor = norvek_juce_lv2_descriptor (0);
    return *descriptor;
}

const LV2_State_Interface& juceState()
{
    static const auto* const state =
        static_cast<const LV2_State_Interface*> (juceDescriptor().extension_data (LV2_STATE__interface));
    return *state;
}

const LV2_URID_Map* findMap (const LV2_Feature* const* features)
{
    for (auto* const* f = features; f != nullptr && *f != nullptr; ++f)
        if (std::strcmp ((*f)->URI, LV2_URID__map) == 0)
            return static_cast<const LV2_URID_Map*> ((*f)->data);

    return nullptr;
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                        const LV2_Feature* const* features)
{
    auto* const handle = juceDescriptor().instantiate (&juceDescriptor(), sampleRate, bundlePath, features);
    const auto* const map = findMap (features);

    // JUCE's instantiation fails without a map, so both are here or neither.
    if (handle == nullptr || map == nullptr)
        return handle;

    const StateUrids urids { map->map (map->handle, JucePlugin_LV2URI ":StateString"),
                             map->map (map->handle, LV2_ATOM__String) };

    const std::lock_guard<std::mutex> lock (instancesLock);
    instances()[handle] = urids;
    return handle;
}

void cleanup (LV2_Handle handle)
{
    {
        const std::lock_guard<std::mutex> lock (instancesLock);
        instances().erase (handle);
    }

    juceDescriptor().cleanup (handle);
}

// The host's retrieve function, seen through the check.
struct CheckedRetrieve
{
    LV2_State_Retrieve_Function retrieve;
    LV2_State_Handle handle;
    StateUrids urids;
};

const void* retrieveChecked (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
{
    const auto& checked = *static_cast<const CheckedRetrieve*> (handle);
    const auto* const value = checked.retrieve (checked.handle, key, size, type, flags);

    if (value != nullptr && key == checked.urids.stateString && type != nullptr
        && *type == checked.urids.atomString && size != nullptr
        && ! norvek::detail::isBoundedBase64Block (static_cast<const char*> (value), *size,
                                                   norvek::SessionCodec::maxBytes))
        return nullptr;

    return value;
}

LV2_State_Status restore (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                          uint32_t flags, const LV2_Feature* const* features)
{
    CheckedRetrieve checked { retrieve, handle, {} };

    {
        const std::lock_guard<std::mutex> lock (instancesLock);
        const auto found = instances().find (instance);

        if (found == instances().end())
            return LV2_STATE_ERR_UNKNOWN;

        checked.urids = found->second;
    }

    return juceState().restore (instance, retrieveChecked, &checked, flags, features);
}

const void* extensionData (const char* uri)
{
    if (std::strcmp (uri, LV2_STATE__interface) == 0)
    {
        static const LV2_State_Interface state { juceState().save, restore };
        return &state;
    }

    return juceDescriptor().extension_data (uri);
}

} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (norvek_juce_lv2_descriptor (index) == nullptr)
        return nullptr;

    static const LV2_Descriptor descriptor { juceDescriptor().URI,         instantiate,
                                             juceDescriptor().connect_port, juceDescriptor().activate,
                                             juceDescriptor().run,          juceDescriptor().deactivate,
                                             cleanup,                       extensionData };
    return &descriptor;
}
