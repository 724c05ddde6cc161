#pragma once

// Names read from a JACK server by the tests' own clients.

#include <juce_core/juce_core.h>

#include <jack/jack.h>

namespace norvek::test
{

// The names of a list JACK handed out, which is freed here; none for null.
inline juce::StringArray takeJackNames (const char** found)
{
    juce::StringArray names;

    if (found != nullptr)
    {
        for (int i = 0; found[i] != nullptr; ++i)
            names.add (found[i]);

        jack_free (found);
    }

    return names;
}

// The full names of the ports the port is connected to.
inline juce::StringArray jackConnectionsOf (jack_client_t* client, const juce::String& port)
{
    auto* p = jack_port_by_name (client, port.toRawUTF8());
    return p != nullptr ? takeJackNames (jack_port_get_all_connections (client, p)) : juce::StringArray();
}

} // namespace norvek::test
