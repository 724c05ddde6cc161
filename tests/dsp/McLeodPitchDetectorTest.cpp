#include "EngineTestSupport.h"
#include "McLeodPitchDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using norvek::McLeodPitchDetector;
using norvek::test::kTwoPi;

namespace
{
constexpr int kN = 2048;
constexpr double kUnitRoundoff = 5.9604644775390625e-8; // 2^-24

struct Signal
{
    std::string name;
    std::vector<float> x;
};

std::vector<Signal> realSignals()
{
    const double rate = 24000.0; // the decimated rate at 48 kHz
    std::vector<Signal> signals;

    auto make = [&] (const std::string& name, auto sample)
    {
        std::vector<float> x ((size_t) kN);
        for (int i = 0; i < kN; ++i)
            x[(size_t) i] = (float) sample (i, (double) i / rate);
        signals.push_back ({ name, std::move (x) });
    };

    make ("sine 440 Hz", [] (int, double t) { return 0.5 * std::sin (kTwoPi * 440.0 * t + 0.4); });

    make ("band-limited sawtooth 110 Hz", [] (int, double t)
    {
        double v = 0.0;
        for (int h = 1; h * 110.0 < 10000.0; ++h)
            v += std::sin (kTwoPi * h * 110.0 * t) / h;
        return 0.3 * v;
    });

    make ("decaying pluck 82.41 Hz", [] (int, double t)
    {
        double v = 0.0;
        for (int h = 1; h <= 20; ++h)
            v += std::sin (kTwoPi * h * 82.41 * std::sqrt (1.0 + 1e-4 * h * h) * t) * std::exp (-t * (3.0 + h)) / h;
        return 0.4 * v;
    });

    norvek::test::Noise noise (99);
    make ("sine 196 Hz with noise at 10 dB SNR", [&] (int, double t)
    {
        return 0.5 * std::sin (kTwoPi * 196.0 * t) + 0.194 * noise.next();
    });

    make ("quiet sine 1 kHz on a DC offset", [] (int, double t) { return 0.2 + 1e-3 * std::sin (kTwoPi * 1000.0 * t); });

    make ("loud sine 61.74 Hz", [] (int, double t) { return 3.0 * std::sin (kTwoPi * 61.74 * t); });

    return signals;
}

// The NSDF written out directly, in single precision.
struct DirectNsdf
{
    std::vector<float> value;
    std::vector<double> tolerance; // float rounding of both forms, from the usual summation bounds
};

DirectNsdf directNsdf (const std::vector<float>& x)
{
    DirectNsdf d { std::vector<float> ((size_t) kN), std::vector<double> ((size_t) kN) };
    for (int tau = 0; tau < kN; ++tau)
    {
        float a = 0.0f, m = 0.0f;
        double absProducts = 0.0;
        for (int j = 0; j < kN - tau; ++j)
        {
            a += x[(size_t) j] * x[(size_t) (j + tau)];
            m += x[(size_t) j] * x[(size_t) j] + x[(size_t) (j + tau)] * x[(size_t) (j + tau)];
            absProducts += std::abs ((double) x[(size_t) j] * x[(size_t) (j + tau)]);
        }

        const float nsdf = 2.0f * a / m;
        const double terms = (double) (kN - tau) + 5.0;
        d.value[(size_t) tau] = nsdf;
        d.tolerance[(size_t) tau] = terms * kUnitRoundoff * (4.0 * absProducts / (double) m + std::abs ((double) nsdf));
    }
    return d;
}
} // namespace

TEST (McLeodPitchDetector, FastNsdfStaysWithinFloatRoundingOfTheDirectForm)
{
    McLeodPitchDetector detector (kN, 0.93f, 0.6f, 21.0f);
    detector.rate = 24000.0f;

    for (const auto& s : realSignals())
    {
        SCOPED_TRACE (s.name);
        detector.detect (s.x.data());
        const auto& fast = detector.getNsdf();
        const auto direct = directNsdf (s.x);

        int outside = 0;
        double worstRatio = 0.0;
        for (int tau = 0; tau < kN; ++tau)
        {
            const double diff = std::abs ((double) fast[(size_t) tau] - (double) direct.value[(size_t) tau]);
            worstRatio = std::max (worstRatio, diff / direct.tolerance[(size_t) tau]);
            outside += diff <= direct.tolerance[(size_t) tau] ? 0 : 1;
        }
        EXPECT_EQ (outside, 0) << "worst difference " << worstRatio << " of the rounding bound";
    }
}

TEST (McLeodPitchDetector, EverySemitoneFromA0ToC8IsFoundWithinATenthOfACent)
{
    // Every window's estimate, through decimation and detection; the top
    // octave, where a peak spans only five to eleven decimated lags, is where a
    // plain parabola through the NSDF peak was off by up to 8 cents.
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int midi = 21; midi <= 108; ++midi)
        {
            const double hz = 440.0 * std::pow (2.0, (midi - 69) / 12.0);
            SCOPED_TRACE (testing::Message() << "MIDI " << midi << ", " << hz << " Hz at " << rate << " Hz");
            norvek::test::ProbeAnalyzer engine;
            engine.prepare (rate, 512);

            int windows = 0;
            double worst = 0.0;
            float lowestClarity = 1.0f;
            for (int block = 0; block < 24; ++block)
            {
                engine.feedMono (norvek::test::sine (hz, rate, 512, 0.5f, 0.3, block * 512));
                if (engine.analyse())
                {
                    ++windows;
                    const float f = engine.lastEstimateHz();
                    ASSERT_GT (f, 0.0f);
                    worst = std::max (worst, std::abs (norvek::test::centsBetween (f, hz)));
                    lowestClarity = std::min (lowestClarity, engine.lastWindowClarity());
                }
            }

            EXPECT_EQ (windows, 9);
            EXPECT_LE (worst, 0.1);
            EXPECT_GT (lowestClarity, midi <= 96 ? 0.99f : 0.97f); // clear of the tuner's 0.93
        }
    }
}

TEST (McLeodPitchDetector, SilenceAndPitchesAtOrBelowTheLowestGiveNoEstimate)
{
    struct Case
    {
        const char* what;
        double hz; // 0: silence
        float lowerPitchHz;
        bool found;
    };

    const Case cases[] = {
        { "silence", 0.0, 21.0f, false },
        { "20 Hz with the lowest pitch at 21 Hz", 20.0, 21.0f, false },
        { "99.5 Hz with the lowest pitch at 100 Hz", 99.5, 100.0f, false },
        { "100.5 Hz with the lowest pitch at 100 Hz", 100.5, 100.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        norvek::test::ProbeAnalyzer engine;
        engine.prepare (48000.0, 512);

        norvek::tuner::DetectorConfig config;
        config.lowerPitchHz = c.lowerPitchHz;
        engine.publishSettings (config);

        if (c.hz > 0.0)
            engine.stepWithSine (c.hz);
        else
            engine.stepWithSilence();

        if (c.found)
        {
            EXPECT_NEAR (norvek::test::centsBetween (engine.lastEstimateHz(), c.hz), 0.0, 0.05);
        }
        else
        {
            EXPECT_EQ (engine.lastEstimateHz(), -1.0f);
            EXPECT_EQ (engine.lastWindowClarity(), 0.0f);
        }
    }
}

TEST (McLeodPitchDetector, ResultExactlyAtTheLowestPitchIsRejected)
{
    McLeodPitchDetector detector (kN, 0.93f, 0.6f, 0.0f);
    detector.rate = 24000.0f;
    const auto x = norvek::test::sine (150.0, 24000.0, kN);

    const float f = detector.detect (x.data());
    ASSERT_GT (f, 0.0f);
    const float clarity = detector.getClarity();

    detector.lowerHz = f;
    EXPECT_EQ (detector.detect (x.data()), -1.0f);
    EXPECT_EQ (detector.getClarity(), 0.0f);

    detector.lowerHz = std::nextafter (f, 0.0f);
    EXPECT_EQ (detector.detect (x.data()), f);
    EXPECT_EQ (detector.getClarity(), clarity);
}

TEST (McLeodPitchDetector, FlatTopInFloatIsDecidedInDoublePrecision)
{
    // An impulse and, k lags later, three equal samples make the NSDF take one
    // value on lags k - 1, k and k + 1 (one lobe between zeroes). A small
    // sample at k - 1 adds to the normalisation of lags up to k - 1 only, which
    // puts lag k - 1 one float step below the other two: the peak at k then
    // has l + r - 2c == 0 in float, and the float parabola has no vertex. In
    // double precision lags k and k + 1 are exactly equal and k - 1 lies just
    // below them: the vertex is halfway between k and k + 1. The clarity
    // stays the float peak's.
    constexpr int k = 100;
    constexpr int p = 400;
    std::vector<float> x ((size_t) kN, 0.0f);
    x[p] = 2.0f;
    x[p + k - 1] = x[p + k] = x[p + k + 1] = 1.0f;
    x[k - 1] = 1.0e-3f;

    McLeodPitchDetector detector (kN, 0.93f, 0.1f, 21.0f);
    detector.rate = 24000.0f;
    const float f = detector.detect (x.data());

    const auto& nsdf = detector.getNsdf();
    const float l = nsdf[k - 1], c = nsdf[k], r = nsdf[k + 1];
    ASSERT_LT (l, c);
    ASSERT_EQ (c, r);
    ASSERT_EQ (l + r - 2.0f * c, 0.0f) << "the fixture no longer builds a flat-topped peak";
    ASSERT_GT (c, detector.smallCutoff);

    EXPECT_EQ (f, 24000.0f / ((float) k + 0.5f));
    EXPECT_EQ (detector.getClarity(), c);
}

TEST (McLeodPitchDetector, AWindowOfBarelyOnePeriodReadsItsPeriodWhereverTheWaveIsCut)
{
    // At 176.4 and 192 kHz the lowest notes leave an NSDF overlap of a few to
    // a few dozen samples at their period. Cut on a crest or a trough, the
    // overlap is nearly constant, and the NSDF stays within float rounding of
    // 1 over many lags: the peak landed on any of them, cents off and moved by
    // a constant of 1e-4 of the tone (what taking out a window's mean may
    // leave). Decimated rates, as the detector sees them.
    struct Case
    {
        double rate, hz;
    };
    const Case cases[] = { { 96000.0, 47.10 }, { 96000.0, 47.25 }, { 96000.0, 47.75 },
                           { 88200.0, 43.20 }, { 88200.0, 43.75 } };
    const double phases[] = { kTwoPi / 4.0, 3.0 * kTwoPi / 4.0, 0.0, 1.0 }; // crest, trough, between
    constexpr double amplitude = 0.5;

    for (const auto& c : cases)
    {
        McLeodPitchDetector detector (kN, 0.93f, 0.6f, 21.0f);
        detector.rate = (float) c.rate;

        for (const double phase : phases)
        {
            for (const double level : { 0.0, 1e-4 * amplitude, -1e-4 * amplitude })
            {
                SCOPED_TRACE (testing::Message() << c.hz << " Hz at " << c.rate << " Hz, phase " << phase << ", constant " << level);
                std::vector<float> x ((size_t) kN);
                for (int i = 0; i < kN; ++i)
                    x[(size_t) i] = (float) (level + amplitude * std::sin (kTwoPi * c.hz * i / c.rate + phase));

                const float f = detector.detect (x.data());
                ASSERT_GT (f, 0.0f);
                EXPECT_LE (std::abs (norvek::test::centsBetween (f, c.hz)), 0.05);
            }
        }
    }
}

TEST (McLeodPitchDetector, JustAboveTheLowestPitchOfARateEveryWindowReadsWithinHalfACent)
{
    // Steady tones within a few hertz of the lowest pitch 176.4 and 192 kHz
    // read, fed block by block as the tuner feeds the engine, clean and over
    // a DC offset as large as the tone: every window's estimate, the ones
    // whose mean is taken while no note is held yet and those taken over the
    // held note's periods alike.
    struct Case
    {
        double rate, hz;
    };
    const Case cases[] = { { 176400.0, 43.20 }, { 176400.0, 43.47 }, { 176400.0, 43.65 },
                           { 192000.0, 47.00 }, { 192000.0, 47.35 }, { 192000.0, 47.53 } };
    constexpr int block = 512;
    constexpr float amplitude = 0.1f;

    for (const auto& c : cases)
    {
        for (const float level : { 0.0f, amplitude })
        {
            SCOPED_TRACE (testing::Message() << c.hz << " Hz at " << c.rate << " Hz, offset " << level);
            norvek::test::ProbeAnalyzer engine;
            engine.prepare (c.rate, block);

            int windows = 0;
            double worst = 0.0;
            const int blocks = (int) (1.2 * c.rate / block);
            for (int b = 0; b < blocks; ++b)
            {
                auto x = norvek::test::sine (c.hz, c.rate, block, amplitude, 0.3, (int64_t) b * block);
                for (auto& v : x)
                    v += level;
                engine.feedMono (x);

                if (engine.analyse())
                {
                    ++windows;
                    const float f = engine.lastEstimateHz();
                    ASSERT_GT (f, 0.0f) << "window " << windows;
                    worst = std::max (worst, std::abs (norvek::test::centsBetween (f, c.hz)));
                }
            }

            EXPECT_GE (windows, 200);
            EXPECT_LE (worst, 0.5);
        }
    }
}
