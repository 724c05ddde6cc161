// vx-pitch-trace: runs the tuner's pitch engine over a WAV file exactly as the
// tuner runs it, one analysis step after every block, and prints what it found.

#include "EngineFeed.h"
#include "PitchAnalyzer.h"
#include "TuningConstants.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// Exit status for bad arguments and for files that cannot be opened or read; 0 means the loop
// reached the end of the file.
constexpr int kBadInput = 2;

void printUsage()
{
    std::fprintf (stderr, "usage: vx-pitch-trace [--block N] [--reference HZ] [--mode 0|1] [--windows] FILE.wav\n");
}

// Accepts decimal text from 1 to 1048576 with nothing after it, so "512x" fails because end stops
// at the x. A number too large for long is clamped by strtol and then fails the upper bound. On
// failure out keeps its old value.
bool parseInt (const char* text, int& out)
{
    char* end = nullptr;
    const long v = std::strtol (text, &end, 10);
    if (end == text || *end != '\0' || v < 1 || v > 1 << 20)
        return false;
    out = (int) v;
    return true;
}

// The finite check turns away "inf", "nan" and values that overflow a float, all of which strtof
// parses without complaint.
bool parseFloat (const char* text, float& out)
{
    char* end = nullptr;
    const float v = std::strtof (text, &end);
    if (end == text || *end != '\0' || ! std::isfinite (v))
        return false;
    out = v;
    return true;
}

int fail (const std::string& file, const char* why)
{
    std::fprintf (stderr, "vx-pitch-trace: %s: %s\n", file.c_str(), why);
    return kBadInput;
}
} // namespace

int main (int argc, char* argv[])
{
    int blockSize = 512;
    float reference = 440.0f;
    int mode = 0;
    bool windows = false;
    std::string path;

    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        // An option that needs a value but comes last matches none of its branches and ends in the
        // unknown-option branch, so argv[++i] stays within argc.
        const bool hasValue = i + 1 < argc;

        if (std::strcmp (arg, "--block") == 0 && hasValue)
        {
            if (! parseInt (argv[++i], blockSize))
                return printUsage(), kBadInput;
        }
        else if (std::strcmp (arg, "--reference") == 0 && hasValue)
        {
            if (! parseFloat (argv[++i], reference))
                return printUsage(), kBadInput;
        }
        else if (std::strcmp (arg, "--mode") == 0 && hasValue)
        {
            const std::string m = argv[++i];
            if (m != "0" && m != "1")
                return printUsage(), kBadInput;
            // Mode 0 is also the default, so giving it explicitly changes nothing: the loop
            // overrides the detector settings for mode 1 alone.
            mode = m == "1" ? 1 : 0;
        }
        else if (std::strcmp (arg, "--windows") == 0)
        {
            windows = true;
        }
        else if (arg[0] == '-' && arg[1] != '\0')
        {
            // A lone "-" does not come here; it is taken as a file name.
            return printUsage(), kBadInput;
        }
        else if (path.empty())
        {
            path = arg;
        }
        else
        {
            return printUsage(), kBadInput;
        }
    }

    if (path.empty())
        return printUsage(), kBadInput;

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path));
    if (! file.existsAsFile())
        return fail (path, "no such file");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return fail (path, "not an audio file that can be read");

    const double rate = reader->sampleRate;
    const int channels = (int) reader->numChannels;
    // Written as a negation so that a NaN rate is refused too.
    if (! (rate > 0.0) || channels < 1)
        return fail (path, "no audio channels or no sample rate");

    norvek::tuner::TuningConstants dev;
    norvek::tuner::EngineFeed feed (dev);
    auto engine = std::make_unique<norvek::tuner::PitchAnalyzer>();
    engine->prepare (rate, blockSize);

    juce::AudioBuffer<float> buffer (channels, blockSize);

    if (windows)
        std::printf ("time_s,estimate_hz,clarity\n");
    else
        std::printf ("time_s,frequency_hz,midi_note,cents\n");

    for (juce::int64 position = 0; position < reader->lengthInSamples;)
    {
        // The last block may be short: 1000 samples at a block size of 512 give 512 and then 488,
        // and position lands exactly on the length.
        const int n = (int) std::min ((juce::int64) blockSize, reader->lengthInSamples - position);
        buffer.clear();
        if (! reader->read (&buffer, 0, n, position, true, true))
            return fail (path, "read error");

        feed.applySettings (*engine, reference);
        if (mode != 0)
        {
            // Starts from the feed's own settings so that mode alone differs, and publishes them
            // before this block's samples go in.
            auto config = feed.detectorSettings();
            config.mode = mode;
            engine->detectorConfig.publish (config);
        }

        feed.feed (*engine, buffer.getArrayOfReadPointers(), channels, n, nullptr, 0);
        position += n;

        const bool analysed = engine->analyse();
        // position has already moved on, so the time marks the block's end: the first 512-sample
        // block at 48 kHz prints 0.010667.
        const double time = (double) position / rate;

        if (windows)
        {
            // Blocks in which analyse() returned false print no row, so there can be fewer rows
            // than blocks.
            if (analysed)
                std::printf ("%.6f,%.5f,%.6f\n", time, (double) engine->lastEstimateHz(), (double) engine->lastWindowClarity());
        }
        else
        {
            // Here every block prints a row, analysed or not. Without a pitch the columns are 0,
            // -1 and 0, which keeps the time steps regular.
            const auto r = engine->reading.read();
            const bool shown = r.frequencyHz > 0.0f;
            std::printf ("%.6f,%.5f,%d,%.4f\n", time, shown ? (double) r.frequencyHz : 0.0, shown ? (int) r.midiNote : -1,
                         shown ? (double) r.cents : 0.0);
        }
    }

    return 0;
}
