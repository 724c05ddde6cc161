// vx-make-tone: writes a 24-bit WAV file of sine segments, for trying the tuner
// and its measuring tools on known pitches.
//
//   vx-make-tone [--rate HZ] [--channels N] OUT.wav HZ:SECONDS:DBFS[:DC] ...
//
// A segment with frequency 0 is silence. The phase runs on across segments.
// DC, a constant from -1 to 1, is added to the segment's every sample, so
// that an offset alone, one under a tone, or one that starts mid-file can be
// written; what the sum takes beyond full scale is clipped.

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct Segment
{
    double hz = 0.0, seconds = 0.0, dbfs = 0.0, dc = 0.0;
};

int usage()
{
    std::fprintf (stderr, "usage: vx-make-tone [--rate HZ] [--channels N] OUT.wav HZ:SECONDS:DBFS[:DC] ...\n");
    return 2;
}

bool parseSegment (const char* text, Segment& s)
{
    int used = 0;
    const int fields = std::sscanf (text, "%lf:%lf:%lf%n:%lf%n", &s.hz, &s.seconds, &s.dbfs, &used, &s.dc, &used);
    return (fields == 3 || fields == 4) && text[used] == '\0' && s.hz >= 0.0 && s.seconds >= 0.0
        && std::isfinite (s.dbfs) && std::isfinite (s.hz) && std::isfinite (s.seconds) && s.dc >= -1.0 && s.dc <= 1.0;
}
} // namespace

int main (int argc, char* argv[])
{
    double rate = 48000.0;
    int channels = 1;
    std::string out;
    std::vector<Segment> segments;

    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--rate") == 0 && i + 1 < argc)
            rate = std::atof (argv[++i]);
        else if (std::strcmp (argv[i], "--channels") == 0 && i + 1 < argc)
            channels = std::atoi (argv[++i]);
        else if (out.empty())
            out = argv[i];
        else
        {
            Segment s;
            if (! parseSegment (argv[i], s))
                return usage();
            segments.push_back (s);
        }
    }

    if (out.empty() || segments.empty() || ! (rate >= 1000.0 && rate <= 768000.0) || channels < 1 || channels > 8)
        return usage();

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (out));
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
    {
        std::fprintf (stderr, "vx-make-tone: cannot write %s\n", out.c_str());
        return 2;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), rate, (unsigned int) channels, 24, {}, 0));
    if (writer == nullptr)
        return 2;
    stream.release(); // the writer owns it now

    constexpr int block = 4096;
    juce::AudioBuffer<float> buffer (channels, block);
    double phase = 0.0;

    for (const auto& s : segments)
    {
        const auto total = (juce::int64) std::llround (s.seconds * rate);
        const auto amplitude = (float) std::pow (10.0, s.dbfs / 20.0);

        for (juce::int64 done = 0; done < total;)
        {
            const int n = (int) std::min ((juce::int64) block, total - done);
            for (int i = 0; i < n; ++i)
            {
                const float tone = s.hz > 0.0 ? amplitude * (float) std::sin (phase) : 0.0f;
                const float v = std::clamp (tone + (float) s.dc, -1.0f, 1.0f);
                phase = std::fmod (phase + 2.0 * M_PI * s.hz / rate, 2.0 * M_PI);
                for (int c = 0; c < channels; ++c)
                    buffer.setSample (c, i, v);
            }
            writer->writeFromAudioSampleBuffer (buffer, 0, n);
            done += n;
        }
    }

    return 0;
}
