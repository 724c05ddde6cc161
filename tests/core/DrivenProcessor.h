#pragma once

// The tuner processor with its analysis worker kept off, so a test feeds
// blocks and runs each analysis step itself: no sleeps, the same steps on
// every machine. Also the tones such tests feed it.

#include "EngineTestSupport.h"
#include "PluginProcessor.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace norvek::test
{

class DrivenProcessor : public VX750Processor
{
public:
    DrivenProcessor() { runsAnalysisWorker = false; }

    // Feeds `mono` to both main inputs in blocks of `block` samples (the
    // side-chain silent), with one analysis step after each block, as the
    // worker would take about every 10 ms; returns the reading after each.
    std::vector<tuner::PitchReading> play (const std::vector<float>& mono, int block = 512)
    {
        std::vector<tuner::PitchReading> readings;
        juce::AudioBuffer<float> buffer (getTotalNumInputChannels(), block);
        juce::MidiBuffer midi;

        for (size_t p = 0; p < mono.size(); p += (size_t) block)
        {
            const int n = (int) std::min ((size_t) block, mono.size() - p);
            buffer.setSize (buffer.getNumChannels(), n, false, false, true);
            buffer.clear();
            for (int c = 0; c < std::min (2, buffer.getNumChannels()); ++c)
                buffer.copyFrom (c, 0, mono.data() + p, n);

            processBlock (buffer, midi);
            analyzer.analyse();
            readings.push_back (analyzer.reading.read());
        }
        return readings;
    }
};

inline double midiHz (double midi) { return 440.0 * std::pow (2.0, (midi - 69.0) / 12.0); }

// A tone of `seconds` at `rate` whose instantaneous frequency is hz (t) and
// whose partial k (1-based) has amplitude partials[k - 1] and lies at
// k * f * stretch (k); peak amplitude is not normalised.
inline std::vector<float> tone (double rate, double seconds, const std::function<double (double)>& hz,
                                const std::vector<double>& partials = { 1.0 },
                                const std::function<double (int)>& stretch = nullptr, float gain = 0.1f)
{
    std::vector<float> x ((size_t) std::llround (seconds * rate));
    double phase = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        double v = 0.0;
        for (size_t k = 0; k < partials.size(); ++k)
        {
            const double ratio = (double) (k + 1) * (stretch ? stretch ((int) k + 1) : 1.0);
            v += partials[k] * std::sin (ratio * phase + 0.3 * (double) k);
        }
        x[i] = gain * (float) v;
        phase += kTwoPi * hz ((double) i / rate) / rate;
    }
    return x;
}

inline std::vector<float> steady (double rate, double seconds, double hz, float gain = 0.1f)
{
    return tone (rate, seconds, [hz] (double) { return hz; }, { 1.0 }, nullptr, gain);
}

// Deterministic noises of about the given RMS level: white, pink (-3 dB per
// octave, Paul Kellet's filter) and brown (integrated white, leaky).
enum class NoiseColour { white, pink, brown };

inline std::vector<float> noise (NoiseColour colour, double rate, double seconds, float rms, uint32_t seed = 99u)
{
    std::vector<double> x ((size_t) std::llround (seconds * rate));
    Noise random (seed);
    const auto white = [&random] { return (double) random.next(); };

    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, brown = 0;
    for (auto& v : x)
    {
        const double w = white();
        switch (colour)
        {
            case NoiseColour::white:
                v = w;
                break;
            case NoiseColour::pink:
                b0 = 0.99886 * b0 + w * 0.0555179;
                b1 = 0.99332 * b1 + w * 0.0750759;
                b2 = 0.96900 * b2 + w * 0.1538520;
                b3 = 0.86650 * b3 + w * 0.3104856;
                b4 = 0.55000 * b4 + w * 0.5329522;
                b5 = -0.7616 * b5 - w * 0.0168980;
                v = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362;
                b6 = w * 0.115926;
                break;
            case NoiseColour::brown:
                brown = 0.998 * brown + 0.05 * w;
                v = brown;
                break;
        }
    }

    double sum = 0.0;
    for (auto v : x)
        sum += v * v;
    const double scale = rms / std::sqrt (sum / (double) x.size());

    std::vector<float> out (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = (float) (x[i] * scale);
    return out;
}

inline std::vector<float> mix (std::vector<float> a, const std::vector<float>& b)
{
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        a[i] += b[i];
    return a;
}

} // namespace norvek::test
