/*
 * Looks up libjack's entry points at run time and gathers them in one table of function pointers.
 * The first call to get() runs load(), which either fills the whole table or hands back an empty
 * one, so callers need only test isLoaded() before using a pointer. The port helpers build on that
 * table and return plain JUCE strings.
 */
#include "JackLibrary.h"

#include <dlfcn.h>

namespace norvek
{

namespace
{

template <typename Function>
bool find (void* handle, const char* name, Function& entry)
{
    // The cast takes its type from the member passed in, so each pointer has the signature jack.h
    // declares.
    entry = reinterpret_cast<Function> (::dlsym (handle, name));
    return entry != nullptr;
}

JackLibrary load()
{
    // The lookups below are joined with & rather than &&, so each one runs even after another has
    // failed. One null makes the result false and the half-filled table is dropped, which is why
    // isLoaded() can test client_open alone.
    JackLibrary library;
    void* handle = ::dlopen ("libjack.so.0", RTLD_LAZY | RTLD_LOCAL);

    if (handle == nullptr)
        handle = ::dlopen ("libjack.so", RTLD_LAZY | RTLD_LOCAL);

    if (handle == nullptr)
        return library;

    // Never unloaded: JACK's threads may still be winding down in it when
    // the last client goes.
    const auto complete = find (handle, "jack_client_open", library.client_open)
                        & find (handle, "jack_client_close", library.client_close)
                        & find (handle, "jack_get_client_name", library.get_client_name)
                        & find (handle, "jack_activate", library.activate)
                        & find (handle, "jack_deactivate", library.deactivate)
                        & find (handle, "jack_get_buffer_size", library.get_buffer_size)
                        & find (handle, "jack_get_sample_rate", library.get_sample_rate)
                        & find (handle, "jack_set_process_callback", library.set_process_callback)
                        & find (handle, "jack_set_port_connect_callback", library.set_port_connect_callback)
                        & find (handle, "jack_set_xrun_callback", library.set_xrun_callback)
                        & find (handle, "jack_on_info_shutdown", library.on_info_shutdown)
                        & find (handle, "jack_set_error_function", library.set_error_function)
                        & find (handle, "jack_port_register", library.port_register)
                        & find (handle, "jack_port_get_buffer", library.port_get_buffer)
                        & find (handle, "jack_port_name", library.port_name)
                        & find (handle, "jack_port_connected", library.port_connected)
                        & find (handle, "jack_port_get_latency_range", library.port_get_latency_range)
                        & find (handle, "jack_get_ports", library.get_ports)
                        & find (handle, "jack_connect", library.connect)
                        & find (handle, "jack_free", library.free);

    // A library without one of them is not one this code can drive.
    return complete ? library : JackLibrary {};
}

} // namespace

const JackLibrary& JackLibrary::get()
{
    // Initialised once, even with several threads arriving together. A failed load is kept too: it
    // isn't tried again until the process restarts.
    static const JackLibrary library = load();
    return library;
}

juce::StringArray JackLibrary::portNames (jack_client_t* client, unsigned long flags) const
{
    juce::StringArray names;

    if (client == nullptr || ! isLoaded())
        return names;

    // The null patterns select by flags alone, so ports of any name and type are listed. JACK
    // returns null when nothing matches.
    if (const char** ports = get_ports (client, nullptr, nullptr, flags))
    {
        for (int i = 0; ports[i] != nullptr; ++i)
            names.add (juce::CharPointer_UTF8 (ports[i]));

        // This is the member, jack_free, not the C library's free.
        free (ports);
    }

    return names;
}

juce::String JackLibrary::clientOf (const juce::String& portName)
{
    // "system:capture_1" gives "system"; a name without a colon comes back whole.
    return portName.upToFirstOccurrenceOf (":", false, false);
}

} // namespace norvek
