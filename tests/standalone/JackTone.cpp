// A JACK client that plays a sine tone on its output port "out" until SIGINT
// or SIGTERM, for the end-to-end tests and the CPU benchmark. The server is
// the one JACK_DEFAULT_SERVER names; no server is started.
//
// Usage: vx_jack_tone <frequency Hz> <level dBFS> [port to connect to ...]
// Prints "ready" once it plays and is connected.

#include <jack/jack.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace
{
jack_port_t* port = nullptr;
double phase = 0.0;
double increment = 0.0;
float amplitude = 0.0f;

int process (jack_nframes_t frames, void*)
{
    auto* out = static_cast<jack_default_audio_sample_t*> (jack_port_get_buffer (port, frames));

    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        out[i] = amplitude * (float) std::sin (phase);
        phase += increment;

        if (phase > 2.0 * M_PI)
            phase -= 2.0 * M_PI;
    }

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s <frequency Hz> <level dBFS> [port ...]\n", argv[0]);
        return 2;
    }

    const double frequency = std::atof (argv[1]);
    amplitude = (float) std::pow (10.0, std::atof (argv[2]) / 20.0);

    sigset_t signals;
    sigemptyset (&signals);
    sigaddset (&signals, SIGINT);
    sigaddset (&signals, SIGTERM);
    pthread_sigmask (SIG_BLOCK, &signals, nullptr); // JACK's threads inherit the mask

    jack_status_t status {};
    auto* client = jack_client_open ("vx-tone", JackNoStartServer, &status);

    if (client == nullptr)
    {
        std::fprintf (stderr, "vx_jack_tone: no JACK server (status 0x%x)\n", (unsigned) status);
        return 1;
    }

    increment = 2.0 * M_PI * frequency / (double) jack_get_sample_rate (client);
    port = jack_port_register (client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback (client, process, nullptr);
    // Ends with its server, so that a tone whose test died without stopping
    // it does not outlive the test (every test stops its server).
    jack_on_shutdown (client, [] (void*) { std::_Exit (0); }, nullptr);

    if (port == nullptr || jack_activate (client) != 0)
    {
        std::fprintf (stderr, "vx_jack_tone: could not start the client\n");
        jack_client_close (client);
        return 1;
    }

    int failures = 0;

    for (int i = 3; i < argc; ++i)
    {
        if (jack_connect (client, jack_port_name (port), argv[i]) != 0)
        {
            std::fprintf (stderr, "vx_jack_tone: could not connect to %s\n", argv[i]);
            ++failures;
        }
    }

    std::printf ("ready\n");
    std::fflush (stdout);

    int received = 0;
    sigwait (&signals, &received);

    jack_deactivate (client);
    jack_client_close (client);
    return failures == 0 ? 0 : 1;
}
