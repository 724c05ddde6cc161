// A JACK client that plays a sine on one output port until it is stopped:
// the tone a measurement connects to the standalone application's inputs.
//
// Usage: vx-jack-tone <frequency Hz> [client name]

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{

constexpr double kTwoPi = 6.283185307179586;

// Written by the signal handler and polled by main, hence atomic.
std::atomic<bool> running { true };

// Main fills this in before activation; from then on process alone advances the phase.
struct Tone
{
    jack_port_t* port = nullptr;
    double hz = 440.0;
    double rate = 48000.0;
    double phase = 0.0;
};

// Runs on JACK's real-time thread, so it must not block, lock or allocate.
int process (jack_nframes_t frames, void* arg)
{
    auto& tone = *static_cast<Tone*> (arg);
    auto* out = static_cast<float*> (jack_port_get_buffer (tone.port, frames));
    // Radians per frame: 440 Hz at 48000 gives about 0.0576, or some 109 frames a cycle.
    const double step = kTwoPi * tone.hz / tone.rate;

    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        out[i] = (float) (0.3 * std::sin (tone.phase));
        // The phase carries over between calls, so blocks join without a click, and wrapping it
        // keeps its precision over long runs.
        tone.phase = std::fmod (tone.phase + step, kTwoPi);
    }
    return 0;
}

void stop (int) { running = false; }

} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <frequency Hz> [client name]\n", argv[0]);
        return 2;
    }

    Tone tone;
    tone.hz = std::atof (argv[1]);
    const char* name = argc > 2 ? argv[2] : "vx-tone";

    // With JackNoStartServer the open fails when no server is running, instead of launching one.
    jack_client_t* client = jack_client_open (name, JackNoStartServer, nullptr);
    if (client == nullptr)
    {
        std::fprintf (stderr, "no JACK server\n");
        return 1;
    }

    tone.rate = jack_get_sample_rate (client);
    tone.port = jack_port_register (client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback (client, process, &tone);

    // Activation comes last because process may be called at once and needs the port and rate. A
    // null port skips it.
    if (tone.port == nullptr || jack_activate (client) != 0)
    {
        std::fprintf (stderr, "could not start the JACK client\n");
        jack_client_close (client);
        return 1;
    }

    std::signal (SIGINT, stop);
    std::signal (SIGTERM, stop);
    while (running)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));

    // Closing ends the callbacks while tone, which they point to, still exists.
    jack_client_close (client);
    return 0;
}
