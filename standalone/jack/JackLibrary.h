#pragma once

#include <juce_core/juce_core.h>

#include <jack/jack.h>

// The JACK client library, loaded when first asked for rather than linked:
// without libjack the application still starts and JACK offers no devices.
namespace norvek
{

struct JackLibrary
{
    // All entry points null when it could not be loaded. Any thread (the
    // first call loads it; later calls only read).
    static const JackLibrary& get();

    bool isLoaded() const noexcept { return client_open != nullptr; }

    // The full names ("client:port") of the ports whose flags include these,
    // in JACK's order. Not from JACK's process thread (it allocates).
    juce::StringArray portNames (jack_client_t* client, unsigned long flags) const;

    // "client" of "client:port" (a client's name holds no colon).
    static juce::String clientOf (const juce::String& portName);

    decltype (&::jack_client_open) client_open = nullptr;
    decltype (&::jack_client_close) client_close = nullptr;
    decltype (&::jack_get_client_name) get_client_name = nullptr;
    decltype (&::jack_activate) activate = nullptr;
    decltype (&::jack_deactivate) deactivate = nullptr;
    decltype (&::jack_get_buffer_size) get_buffer_size = nullptr;
    decltype (&::jack_get_sample_rate) get_sample_rate = nullptr;
    decltype (&::jack_set_process_callback) set_process_callback = nullptr;
    decltype (&::jack_set_port_connect_callback) set_port_connect_callback = nullptr;
    decltype (&::jack_set_xrun_callback) set_xrun_callback = nullptr;
    decltype (&::jack_on_info_shutdown) on_info_shutdown = nullptr;
    decltype (&::jack_set_error_function) set_error_function = nullptr;
    decltype (&::jack_port_register) port_register = nullptr;
    decltype (&::jack_port_get_buffer) port_get_buffer = nullptr;
    decltype (&::jack_port_name) port_name = nullptr;
    decltype (&::jack_port_connected) port_connected = nullptr;
    decltype (&::jack_port_get_latency_range) port_get_latency_range = nullptr;
    decltype (&::jack_get_ports) get_ports = nullptr;
    decltype (&::jack_connect) connect = nullptr;
    decltype (&::jack_free) free = nullptr;
};

} // namespace norvek
