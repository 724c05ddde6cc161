// vx-accuracy: how well and how cheaply the pitch engine reads generated tones.
//
// Sines, band-limited sawtooths and plucked strings (decaying, slightly
// inharmonic partials) from B0 to C7, each detuned by a known amount, clean and
// in white noise at 20 dB and 10 dB SNR, are fed to the engine exactly as the
// tuner feeds it (settings and channels every 512-sample block at 48 kHz, then
// one analysis step). Prints per signal family how often a reading is shown,
// how often it is wrong, its error and jitter in cents and how long it takes
// to settle, then the analysis cost as a real-time factor, and which goals
// are met.

#include "EngineFeed.h"
#include "PitchAnalyzer.h"
#include "TuningConstants.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kPi = 3.14159265358979323846;
constexpr float kReference = 440.0f;

constexpr double kLeadIn = 0.25;        // seconds of silence (or noise alone) before the onset
constexpr double kToneSeconds = 1.0;    // tone after the onset
constexpr double kSteadyAfter = 0.25;   // steady state: from this long after the onset to the end
constexpr double kStableCents = 5.0;    // a stable reading: right note, this close to the truth...
constexpr double kStableHold = 0.1;     // ...and staying so for this long
constexpr double kPeak = 0.25;          // tone peak (-12 dBFS)
constexpr double kPluckB = 1.0e-4;      // inharmonicity of the plucked strings
constexpr double kPluckPosition = 0.13; // where the string is plucked, as a fraction of its length

constexpr int kLowestNote = 23;  // B0, 30.87 Hz
constexpr int kGoalFromNote = 28; // E1, 41.2 Hz
constexpr int kHighestNote = 96; // C7, 2093 Hz

// Detunings in cents; each note takes three of them in turn, so every amount
// occurs across the whole range.
constexpr std::array<double, 9> kDetunes { -43.0, -29.5, -14.2, -3.7, 0.0, 6.1, 17.8, 31.4, 44.6 };
constexpr int kDetunesPerNote = 3;

enum class Family { sine, sawtooth, pluck };
constexpr std::array<Family, 3> kFamilies { Family::sine, Family::sawtooth, Family::pluck };
constexpr std::array<const char*, 3> kFamilyNames { "sine", "sawtooth", "pluck" };

constexpr std::array<double, 3> kSnrDb { INFINITY, 20.0, 10.0 };
constexpr std::array<const char*, 3> kNoiseNames { "clean", "20 dB", "10 dB" };

double noteHz (int midi) { return 440.0 * std::pow (2.0, (midi - 69) / 12.0); }
double centsBetween (double f, double ref) { return 1200.0 * std::log2 (f / ref); }

double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1.0e-9;
}

//==============================================================================
// Adds a sinusoid of frequency hz, amplitude a, start phase phi and decay time
// constant tau (0: none), by a rotating phasor.
void addPartial (std::vector<double>& x, double hz, double a, double phi, double tau)
{
    const double w = 2.0 * kPi * hz / kRate;
    const double r = tau > 0.0 ? std::exp (-1.0 / (tau * kRate)) : 1.0;
    const double stepRe = r * std::cos (w), stepIm = r * std::sin (w);
    double re = a * std::cos (phi), im = a * std::sin (phi);

    for (auto& v : x)
    {
        v += im;
        const double nextRe = re * stepRe - im * stepIm;
        im = re * stepIm + im * stepRe;
        re = nextRe;
    }
}

// The tone alone, kToneSeconds long, whose first partial is f1; peak kPeak.
std::vector<double> makeTone (Family family, double f1)
{
    std::vector<double> x ((size_t) std::llround (kToneSeconds * kRate), 0.0);
    constexpr double topHz = 20000.0;

    switch (family)
    {
        case Family::sine:
            addPartial (x, f1, 1.0, 0.3, 0.0);
            break;

        case Family::sawtooth:
            for (int k = 1; k * f1 < topHz; ++k)
                addPartial (x, k * f1, (k % 2 == 1 ? 1.0 : -1.0) / k, 0.0, 0.0);
            break;

        case Family::pluck:
        {
            // Stiff string: partial k lies at k f0 sqrt(1 + B k^2); higher
            // partials die away sooner, high strings sooner than low ones.
            const double f0 = f1 / std::sqrt (1.0 + kPluckB);
            const double tau1 = std::clamp (2.0 * std::sqrt (110.0 / f1), 0.4, 4.0);
            for (int k = 1; k <= 64; ++k)
            {
                const double fk = k * f0 * std::sqrt (1.0 + kPluckB * k * k);
                if (fk >= topHz)
                    break;
                const double a = std::sin (k * kPi * kPluckPosition) / (double) (k * k);
                addPartial (x, fk, a, 0.5 * kPi, tau1 / (1.0 + 0.2 * (k - 1)));
            }
            break;
        }
    }

    // A 2 ms fade-in, so the onset is a fast attack rather than a click.
    const auto fade = (size_t) (0.002 * kRate);
    for (size_t i = 0; i < fade && i < x.size(); ++i)
        x[i] *= 0.5 - 0.5 * std::cos (kPi * (double) i / (double) fade);

    double peak = 0.0;
    for (auto v : x)
        peak = std::max (peak, std::abs (v));
    for (auto& v : x)
        v *= kPeak / peak;

    return x;
}

// Lead-in plus tone, with white noise over both at the given SNR (relative to
// the tone's mean square).
std::vector<float> withNoise (const std::vector<double>& tone, double snrDb, uint32_t seed)
{
    const auto leadIn = (size_t) std::llround (kLeadIn * kRate);
    std::vector<float> x (leadIn + tone.size(), 0.0f);

    double sigma = 0.0;
    if (std::isfinite (snrDb))
    {
        double power = 0.0;
        for (auto v : tone)
            power += v * v;
        power /= (double) tone.size();
        sigma = std::sqrt (power / std::pow (10.0, snrDb / 10.0));
    }

    std::mt19937 random (seed);
    std::normal_distribution<double> gauss (0.0, 1.0);

    for (size_t i = 0; i < x.size(); ++i)
    {
        const double s = i >= leadIn ? tone[i - leadIn] : 0.0;
        x[i] = (float) (s + (sigma > 0.0 ? sigma * gauss (random) : 0.0));
    }
    return x;
}

//==============================================================================
struct Reading
{
    double endSeconds; // input consumed when the reading was taken
    float hz;
    int note;
};

struct Cost
{
    double audioSeconds = 0.0, audioSide = 0.0, analysis = 0.0, together = 0.0;
};

// The engine with what the tuner does to it every block.
struct TunedEngine
{
    TunedEngine() { engine->prepare (kRate, kBlock); }

    // The audio thread's part of one block of one channel.
    void audioBlock (const float* samples, int n) noexcept
    {
        const float* channels[] = { samples };
        feed.applySettings (*engine, kReference);
        feed.feed (*engine, channels, 1, n, nullptr, 0);
    }

    norvek::tuner::TuningConstants dev;
    norvek::tuner::EngineFeed feed { dev };
    std::unique_ptr<norvek::tuner::PitchAnalyzer> engine = std::make_unique<norvek::tuner::PitchAnalyzer>();
};

// Runs the engine as the tuner does, one analysis step after every block;
// returns the reading after every block. The cost figures are thread CPU
// seconds: together over the whole loop, and with timeCalls the audio side and
// the analysis per call as well.
std::vector<Reading> runEngine (const std::vector<float>& x, Cost& cost, bool timeCalls)
{
    TunedEngine tuner;
    std::vector<Reading> out;
    out.reserve (x.size() / kBlock + 1);

    const double start = threadCpuSeconds();
    for (size_t p = 0; p < x.size(); p += kBlock)
    {
        const int n = (int) std::min ((size_t) kBlock, x.size() - p);

        if (timeCalls)
        {
            const double t0 = threadCpuSeconds();
            tuner.audioBlock (x.data() + p, n);
            const double t1 = threadCpuSeconds();
            tuner.engine->analyse();
            const double t2 = threadCpuSeconds();
            cost.audioSide += t1 - t0;
            cost.analysis += t2 - t1;
        }
        else
        {
            tuner.audioBlock (x.data() + p, n);
            tuner.engine->analyse();
        }

        const auto r = tuner.engine->reading.read();
        const bool shown = r.frequencyHz > 0.0f;
        out.push_back ({ (double) (p + (size_t) n) / kRate, shown ? r.frequencyHz : 0.0f, shown ? (int) r.midiNote : -1 });
    }
    cost.together += threadCpuSeconds() - start;
    cost.audioSeconds += (double) x.size() / kRate;
    return out;
}

//==============================================================================
struct SignalResult
{
    int family = 0, noise = 0, midi = 0;
    double trueHz = 0.0;
    int steadyBlocks = 0, shown = 0, wrong = 0, octave = 0;
    std::vector<double> absErrors; // cents, every shown steady-state reading
    double jitter = NAN;           // SD of cents of right-note steady-state readings
    double stableAfter = NAN;      // seconds from the onset; NaN when never
};

SignalResult measure (const std::vector<Reading>& readings, double trueHz)
{
    SignalResult r;
    r.trueHz = trueHz;
    const int expected = 69 + (int) std::round (12.0 * std::log2 (trueHz / kReference));

    auto isRight = [&] (const Reading& x)
    { return x.note == expected && std::abs (centsBetween (x.hz, trueHz)) <= kStableCents; };

    std::vector<double> rightCents;
    for (const auto& x : readings)
    {
        if (x.endSeconds < kLeadIn + kSteadyAfter)
            continue;
        ++r.steadyBlocks;
        if (x.note < 0)
            continue;

        ++r.shown;
        const double e = centsBetween (x.hz, trueHz);
        r.absErrors.push_back (std::abs (e));

        if (x.note != expected)
        {
            ++r.wrong;
            const double octaves = std::round (e / 1200.0);
            if (octaves != 0.0 && std::abs (e - 1200.0 * octaves) < 50.0)
                ++r.octave;
        }
        else
        {
            rightCents.push_back (e);
        }
    }

    if (rightCents.size() >= 2)
    {
        const double mean = std::accumulate (rightCents.begin(), rightCents.end(), 0.0) / (double) rightCents.size();
        double ss = 0.0;
        for (auto c : rightCents)
            ss += (c - mean) * (c - mean);
        r.jitter = std::sqrt (ss / (double) (rightCents.size() - 1));
    }

    for (size_t i = 0; i < readings.size(); ++i)
    {
        if (readings[i].endSeconds < kLeadIn || ! isRight (readings[i]))
            continue;

        bool stays = true;
        for (size_t j = i; j < readings.size() && readings[j].endSeconds <= readings[i].endSeconds + kStableHold; ++j)
            stays = stays && isRight (readings[j]);

        if (stays)
        {
            r.stableAfter = readings[i].endSeconds - kLeadIn;
            break;
        }
    }
    return r;
}

double percentile (std::vector<double> v, double q)
{
    if (v.empty())
        return NAN;
    const auto k = (size_t) std::max (0.0, std::ceil (q * (double) v.size()) - 1.0);
    std::nth_element (v.begin(), v.begin() + (long) k, v.end());
    return v[k];
}

//==============================================================================
struct Summary
{
    int signals = 0, steady = 0, shown = 0, wrong = 0, octave = 0, neverStable = 0;
    double medianError = NAN, p95Error = NAN, jitterMedian = NAN, jitterMax = NAN;
    double stableMedian = NAN, stableMax = NAN;
};

template <typename Pick>
Summary summarise (const std::vector<SignalResult>& results, Pick pick)
{
    Summary s;
    std::vector<double> errors, jitters, stable;

    for (const auto& r : results)
    {
        if (! pick (r))
            continue;
        ++s.signals;
        s.steady += r.steadyBlocks;
        s.shown += r.shown;
        s.wrong += r.wrong;
        s.octave += r.octave;
        errors.insert (errors.end(), r.absErrors.begin(), r.absErrors.end());
        if (! std::isnan (r.jitter))
            jitters.push_back (r.jitter);
        if (std::isnan (r.stableAfter))
            ++s.neverStable;
        else
            stable.push_back (r.stableAfter);
    }

    s.medianError = percentile (errors, 0.5);
    s.p95Error = percentile (errors, 0.95);
    s.jitterMedian = percentile (jitters, 0.5);
    s.jitterMax = jitters.empty() ? NAN : *std::max_element (jitters.begin(), jitters.end());
    s.stableMedian = percentile (stable, 0.5);
    s.stableMax = stable.empty() ? NAN : *std::max_element (stable.begin(), stable.end());
    return s;
}

double share (int part, int whole) { return whole > 0 ? 100.0 * part / whole : NAN; }

void printTable (const std::vector<SignalResult>& results, int fromNote, int toNote, const char* title)
{
    std::printf ("\n%s\n", title);
    std::printf ("%-9s %-6s %7s %8s %8s %8s %9s %9s %9s %9s %9s %9s %6s\n", "family", "noise", "signals", "read %",
                 "wrong %", "octave %", "med |c|", "p95 |c|", "jit med", "jit max", "stable md", "stable mx", "never");

    for (size_t f = 0; f < kFamilies.size(); ++f)
        for (size_t n = 0; n < kSnrDb.size(); ++n)
        {
            const auto s = summarise (results, [&] (const SignalResult& r)
                                      { return r.family == (int) f && r.noise == (int) n && r.midi >= fromNote && r.midi <= toNote; });
            std::printf ("%-9s %-6s %7d %8.2f %8.3f %8.3f %9.4f %9.4f %9.4f %9.4f %7.0fms %7.0fms %6d\n", kFamilyNames[f],
                         kNoiseNames[n], s.signals, share (s.shown, s.steady), share (s.wrong, s.shown),
                         share (s.octave, s.shown), s.medianError, s.p95Error, s.jitterMedian, s.jitterMax,
                         1000.0 * s.stableMedian, 1000.0 * s.stableMax, s.neverStable);
        }
}

//==============================================================================
struct Job
{
    Family family;
    int midi;
    double trueHz;
};

std::vector<SignalResult> runCorpus (Cost& corpusCost)
{
    std::vector<Job> jobs;
    for (auto family : kFamilies)
        for (int midi = kLowestNote; midi <= kHighestNote; ++midi)
            for (int d = 0; d < kDetunesPerNote; ++d)
            {
                const auto detune = kDetunes[(size_t) ((midi * kDetunesPerNote + d) % (int) kDetunes.size())];
                jobs.push_back ({ family, midi, noteHz (midi) * std::pow (2.0, detune / 1200.0) });
            }

    std::vector<SignalResult> results (jobs.size() * kSnrDb.size());
    std::vector<Cost> costs (jobs.size());
    std::atomic<size_t> next { 0 };

    auto work = [&]
    {
        for (size_t j; (j = next.fetch_add (1)) < jobs.size();)
        {
            const auto& job = jobs[j];
            const auto tone = makeTone (job.family, job.trueHz);
            for (size_t n = 0; n < kSnrDb.size(); ++n)
            {
                const auto x = withNoise (tone, kSnrDb[n], (uint32_t) (j * 7919 + n + 1));
                auto r = measure (runEngine (x, costs[j], false), job.trueHz);
                r.family = (int) job.family;
                r.noise = (int) n;
                r.midi = job.midi;
                results[j * kSnrDb.size() + n] = std::move (r);
            }
        }
    };

    const unsigned threads = std::clamp (std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back (work);
    work();
    for (auto& t : pool)
        t.join();

    for (const auto& c : costs)
    {
        corpusCost.audioSeconds += c.audioSeconds;
        corpusCost.audioSide += c.audioSide;
        corpusCost.analysis += c.analysis;
        corpusCost.together += c.together;
    }
    return results;
}

constexpr int kCostAttempts = 25;

// Cost with the gate open throughout: a noisy tone, one thread, the best of
// many short runs (the least disturbed by whatever else the machine does).
// The analysis is timed per call; the audio side in a loop of its own (the
// window is released at once, so every hand-off still happens), because
// per-call timers would outweigh its work.
Cost measureCost()
{
    constexpr double seconds = 2.0;
    std::vector<double> tone ((size_t) (seconds * kRate), 0.0);
    for (int k = 1; k * 110.0 < 20000.0; ++k)
        addPartial (tone, k * 110.0, (k % 2 == 1 ? 0.1 : -0.1) / k, 0.0, 0.0);
    const auto x = withNoise (tone, 20.0, 12345);

    Cost best { (double) x.size() / kRate, INFINITY, INFINITY, INFINITY };

    for (int attempt = 0; attempt < kCostAttempts; ++attempt)
    {
        Cost whole, perCall;
        runEngine (x, whole, false);
        runEngine (x, perCall, true);
        best.together = std::min (best.together, whole.together);
        best.analysis = std::min (best.analysis, perCall.analysis);

        TunedEngine tuner;
        const double start = threadCpuSeconds();
        for (size_t p = 0; p < x.size(); p += kBlock)
        {
            tuner.audioBlock (x.data() + p, (int) std::min ((size_t) kBlock, x.size() - p));
            tuner.engine->windowReady.store (false, std::memory_order_release);
        }
        best.audioSide = std::min (best.audioSide, threadCpuSeconds() - start);
    }
    return best;
}

//==============================================================================
struct Goal
{
    std::string what;
    double measured, limit;
    const char* unit;
};

void printGoals (const std::vector<SignalResult>& results, const Cost& cost)
{
    auto clean = [&] (int family)
    {
        return summarise (results, [=] (const SignalResult& r)
                          { return r.family == family && r.noise == 0 && r.midi >= kGoalFromNote && r.midi <= kHighestNote; });
    };
    const auto sine = clean ((int) Family::sine);
    const auto saw = clean ((int) Family::sawtooth);
    const auto pluck = clean ((int) Family::pluck);

    const double slowestStable = std::max ({ sine.stableMax, saw.stableMax, pluck.stableMax });
    const int never = sine.neverStable + saw.neverStable + pluck.neverStable;

    const std::vector<Goal> goals {
        { "wrong-note readings, clean sines E1-C7", (double) sine.wrong, 0.0, "blocks" },
        { "wrong-note readings, clean sawtooths E1-C7", (double) saw.wrong, 0.0, "blocks" },
        { "wrong-note readings, clean plucks E1-C7", (double) pluck.wrong, 0.0, "blocks" },
        { "octave errors, clean sines E1-C7", (double) sine.octave, 0.0, "blocks" },
        { "octave errors, clean sawtooths E1-C7", (double) saw.octave, 0.0, "blocks" },
        { "octave errors, clean plucks E1-C7", (double) pluck.octave, 0.0, "blocks" },
        { "median |error|, clean sines E1-C7", sine.medianError, 0.1, "cent" },
        { "median |error|, clean sawtooths E1-C7", saw.medianError, 0.1, "cent" },
        { "median |error|, clean plucks E1-C7", pluck.medianError, 0.5, "cent" },
        { "jitter, worst clean sine E1-C7", sine.jitterMax, 0.1, "cent" },
        { "first stable reading, slowest clean tone E1-C7", 1000.0 * slowestStable, 200.0, "ms" },
        { "clean tones E1-C7 never stable", (double) never, 0.0, "signals" },
        { "real-time factor, analysis and audio side", cost.together / cost.audioSeconds, 0.01, "" },
    };

    std::printf ("\nGoals\n%-50s %12s %10s  %s\n", "goal", "measured", "limit", "");
    for (const auto& g : goals)
    {
        const bool met = g.measured <= g.limit;
        std::printf ("%-50s %12.4f %10.4f  %-7s %s\n", g.what.c_str(), g.measured, g.limit, g.unit, met ? "met" : "MISSED");
    }
}
} // namespace

int main()
{
    const auto wallStart = std::chrono::steady_clock::now();

    std::printf ("vx-accuracy: pitch engine on generated tones, %.0f Hz, %d-sample blocks, one analysis step per block\n",
                 kRate, kBlock);
    std::printf ("signals: %d notes B0-C7 x %d detunings (%+.1f..%+.1f cents) per family; %.2f s lead-in, %.2f s tone at -12 dBFS peak\n",
                 kHighestNote - kLowestNote + 1, kDetunesPerNote, kDetunes.front(), kDetunes.back(), kLeadIn, kToneSeconds);
    std::printf ("sawtooth: every harmonic below 20 kHz; pluck: 64 partials at k f0 sqrt(1 + B k^2), B = %.0e, decaying\n", kPluckB);
    std::printf ("error: cents from the true pitch (a pluck's first partial); steady state: from %.0f ms after the onset\n",
                 1000.0 * kSteadyAfter);
    std::printf ("jitter: SD of right-note cents per signal; stable: right note within %.0f cents for %.0f ms, time from the onset\n",
                 kStableCents, 1000.0 * kStableHold);

    Cost corpusCost;
    const auto results = runCorpus (corpusCost);

    printTable (results, kGoalFromNote, kHighestNote, "E1-C7 (41.2-2093 Hz)");
    printTable (results, kLowestNote, kGoalFromNote - 1, "B0-D#1 (30.9-38.9 Hz), below the goals' range");

    const auto cost = measureCost();
    std::printf ("\nCost, real-time factor (CPU seconds per second of one 48 kHz channel, gate open, best of %d x %.2f s)\n",
                 kCostAttempts, cost.audioSeconds);
    std::printf ("  analysis (analyse, timed per call)          %.6f\n", cost.analysis / cost.audioSeconds);
    std::printf ("  audio side (settings, feed and gate alone)  %.6f\n", cost.audioSide / cost.audioSeconds);
    std::printf ("  together (whole loop)                       %.6f\n", cost.together / cost.audioSeconds);
    std::printf ("  together, over the whole signal set         %.6f (%.0f s of audio, quiet lead-ins gated)\n",
                 corpusCost.together / corpusCost.audioSeconds, corpusCost.audioSeconds);

    printGoals (results, cost);

    const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
    std::printf ("\nrun time %.1f s\n", wall);
    return 0;
}
