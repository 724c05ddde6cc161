// What a musician sees through the whole processor: real timbres, the ends
// of the range, every common sample rate, noise, glides and vibrato, and a
// change of sample rate while a note is shown. Each test feeds blocks and
// runs the analysis steps itself.

#include "DrivenProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace norvek::test
{
namespace
{
double centsOff (const tuner::PitchReading& r, double hz) { return centsBetween ((double) r.frequencyHz, hz); }

// Readings from `fromSeconds` on (at 512-sample blocks of `rate`).
std::vector<tuner::PitchReading> after (const std::vector<tuner::PitchReading>& all, double rate, double fromSeconds)
{
    const auto first = (size_t) std::ceil (fromSeconds * rate / 512.0);
    return first >= all.size() ? std::vector<tuner::PitchReading> {}
                               : std::vector<tuner::PitchReading> (all.begin() + (long) first, all.end());
}

struct Expectation
{
    int shown = 0, wrongNote = 0;
    double worstCents = 0.0;
};

Expectation judge (const std::vector<tuner::PitchReading>& readings, int midi, double hz)
{
    Expectation e;
    for (const auto& r : readings)
    {
        if (r.midiNote < 0)
            continue;
        ++e.shown;
        if (r.midiNote != midi)
            ++e.wrongNote;
        else
            e.worstCents = std::max (e.worstCents, std::abs (centsOff (r, hz)));
    }
    return e;
}

std::unique_ptr<DrivenProcessor> prepared (double rate)
{
    auto p = std::make_unique<DrivenProcessor>();
    p->prepareToPlay (rate, 512);
    return p;
}
} // namespace

//==============================================================================
TEST (TunerReading, HarmonicRichTimbresShowTheirFundamentalWithoutOctaveErrors)
{
    struct Timbre
    {
        const char* name;
        int midi;
        std::vector<double> partials;
        double inharmonicity; // B of a stiff string: partial k at k f sqrt (1 + B k^2) / sqrt (1 + B)
        double cents;         // how close the steady reading must be
    };

    const Timbre timbres[] = {
        { "second harmonic three times the fundamental", 45, { 0.3, 1.0, 0.2, 0.1 }, 0.0, 0.1 },
        { "missing fundamental (harmonics 2 to 6 only)", 45, { 0.0, 1.0, 1.0, 1.0, 1.0, 1.0 }, 0.0, 0.1 },
        { "weak fundamental under bright harmonics", 40, { 0.05, 1.0, 0.7, 0.5, 0.4, 0.3, 0.25, 0.2 }, 0.0, 0.1 },
        { "sawtooth-like low E", 28, { 1.0, 0.5, 0.33, 0.25, 0.2, 0.17, 0.14, 0.12, 0.11, 0.1 }, 0.0, 0.1 },
        // A bass string's partials run sharp; the reading may follow them a
        // little, but it must stay on E1.
        { "inharmonic low string", 28, { 1.0, 0.8, 0.5, 0.35, 0.25, 0.2, 0.15, 0.1, 0.08, 0.06, 0.05, 0.04 }, 4.0e-4, 10.0 },
    };

    for (const auto& t : timbres)
    {
        SCOPED_TRACE (t.name);
        const double f1 = midiHz (t.midi);
        const double b = t.inharmonicity;
        const auto stretch = [b] (int k) { return std::sqrt (1.0 + b * k * k) / std::sqrt (1.0 + b); };

        auto p = prepared (48000.0);
        const auto readings = p->play (tone (48000.0, 1.5, [f1] (double) { return f1; }, t.partials, stretch, 0.05f));
        const auto steadyPart = after (readings, 48000.0, 0.5);
        const auto e = judge (steadyPart, t.midi, f1);

        EXPECT_EQ (e.shown, (int) steadyPart.size());
        EXPECT_EQ (e.wrongNote, 0);
        EXPECT_LE (e.worstCents, t.cents);
    }
}

TEST (TunerReading, RangeEdgesAndTheTopOctaveReadWithinATenthOfACent)
{
    for (const double rate : { 44100.0, 48000.0 })
        for (const int midi : { 21, 23, 24, 100, 103, 105, 107, 108 }) // A0, B0, C1, E7, G7, A7, B7, C8
        {
            SCOPED_TRACE (testing::Message() << "MIDI " << midi << " at " << rate);
            auto p = prepared (rate);
            const auto steadyPart = after (p->play (steady (rate, 1.0, midiHz (midi))), rate, 0.4);
            const auto e = judge (steadyPart, midi, midiHz (midi));
            EXPECT_EQ (e.shown, (int) steadyPart.size());
            EXPECT_EQ (e.wrongNote, 0);
            EXPECT_LE (e.worstCents, 0.1);
        }
}

TEST (TunerReading, SampleRatesFrom44To192KilohertzAndTheLowLimitAtHighRates)
{
    // The analysis sees 4096 samples: at 176.4 and 192 kHz that is about 21
    // ms, less than one period of the lowest notes, which then give no
    // reading at all (never a wrong one).
    struct Case
    {
        double rate;
        int midi;
        bool shown;
        double cents = 0.1;
    };
    // Just above the limit the window holds barely one period, and the
    // reading is only good to a few cents.
    const Case cases[] = {
        { 44100.0, 23, true },   { 44100.0, 69, true },   { 44100.0, 108, true },
        { 48000.0, 23, true },   { 48000.0, 69, true },   { 48000.0, 108, true },
        { 88200.0, 21, true },   { 88200.0, 69, true },   { 88200.0, 108, true },
        { 96000.0, 21, true },   { 96000.0, 69, true },   { 96000.0, 108, true },
        { 176400.0, 28, false }, { 176400.0, 29, true, 5.0 }, { 176400.0, 30, true, 1.0 }, { 176400.0, 31, true },
        { 176400.0, 108, true },
        { 192000.0, 23, false }, { 192000.0, 28, false }, { 192000.0, 30, false }, // B0, E1, F#1: none
        { 192000.0, 31, true, 1.0 }, { 192000.0, 32, true }, { 192000.0, 69, true }, { 192000.0, 108, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "MIDI " << c.midi << " at " << c.rate);
        auto p = prepared (c.rate);
        const auto readings = p->play (steady (c.rate, 1.0, midiHz (c.midi)));
        const auto steadyPart = after (readings, c.rate, 0.4);
        const auto all = judge (readings, c.midi, midiHz (c.midi));
        const auto e = judge (steadyPart, c.midi, midiHz (c.midi));

        EXPECT_EQ (all.wrongNote, 0);
        if (c.shown)
        {
            EXPECT_EQ (e.shown, (int) steadyPart.size());
            EXPECT_LE (e.worstCents, c.cents);
        }
        else
        {
            EXPECT_EQ (all.shown, 0);
        }
    }
}

TEST (TunerReading, NoiseAloneShowsNoNoteAndASoftNoteOverNoiseIsShown)
{
    const std::pair<NoiseColour, const char*> colours[] = { { NoiseColour::white, "white" },
                                                            { NoiseColour::pink, "pink" },
                                                            { NoiseColour::brown, "brown" } };

    for (const auto& [colour, name] : colours)
        for (const float rms : { 0.003f, 0.03f, 0.3f })
        {
            SCOPED_TRACE (testing::Message() << name << " noise at RMS " << rms);
            auto p = prepared (48000.0);
            const auto readings = p->play (noise (colour, 48000.0, 3.0, rms));
            EXPECT_EQ (judge (readings, -2, 1.0).shown, 0);
        }

    // A3 at -40 dBFS peak over white noise 20 dB below it.
    for (const auto& [colour, name] : colours)
    {
        SCOPED_TRACE (testing::Message() << "A3 over " << name << " noise");
        auto p = prepared (48000.0);
        const auto note = steady (48000.0, 1.5, 220.0, 0.01f);
        const auto readings = p->play (mix (note, noise (colour, 48000.0, 1.5, 0.0007f)));
        const auto steadyPart = after (readings, 48000.0, 0.5);
        const auto e = judge (steadyPart, 57, 220.0);
        EXPECT_EQ (e.wrongNote, 0);
        EXPECT_GE (e.shown, (int) steadyPart.size() * 9 / 10);
        EXPECT_LE (e.worstCents, 3.0);
    }
}

TEST (TunerReading, SlowGlideChangesTheNoteOnceAndVibratoNever)
{
    struct Motion
    {
        const char* name;
        std::function<double (double)> cents; // from A3, by time in seconds
        int changes;
    };

    const Motion motions[] = {
        { "glide from -30 to +70 cents over 2 s", [] (double t) { return -30.0 + 50.0 * std::min (t, 2.0); }, 1 },
        { "vibrato of 20 cents at 5.5 Hz", [] (double t) { return 20.0 * std::sin (kTwoPi * 5.5 * t); }, 0 },
    };

    for (const auto& m : motions)
    {
        SCOPED_TRACE (m.name);
        auto p = prepared (48000.0);
        const auto centsAt = m.cents;
        const auto readings = p->play (tone (48000.0, 2.2, [centsAt] (double t) { return 220.0 * std::pow (2.0, centsAt (t) / 1200.0); }));

        int changes = 0, lastNote = -1, shown = 0;
        double lastPitch = 0.0, biggestStep = 0.0;
        for (size_t i = 0; i < readings.size(); ++i)
        {
            const auto& r = readings[i];
            if (r.midiNote < 0)
            {
                EXPECT_EQ (shown, 0) << "a reading dropped out at block " << i;
                continue;
            }

            // The shown pitch, in cents from A3, against the pitch played
            // about one analysis window earlier (the reading's latency).
            const double pitch = 100.0 * (r.midiNote - 57) + (double) r.cents;
            if (shown > 0)
            {
                changes += r.midiNote != lastNote ? 1 : 0;
                biggestStep = std::max (biggestStep, std::abs (pitch - lastPitch));
            }
            ++shown;
            lastNote = r.midiNote;
            lastPitch = pitch;
        }

        EXPECT_EQ (changes, m.changes);
        // A step per block of at most what the tone moves in two analysis
        // steps (the glide 0.5 cent, the vibrato up to 7 cents per step).
        EXPECT_LE (biggestStep, m.changes == 1 ? 2.0 : 15.0);
        EXPECT_GT (shown, (int) readings.size() * 8 / 10);
    }
}

TEST (TunerReading, SecondPrepareAtAnotherRateShowsTheRightPitchWithNoStaleNote)
{
    for (const auto& [from, to] : { std::pair { 48000.0, 96000.0 }, std::pair { 96000.0, 44100.0 } })
    {
        SCOPED_TRACE (testing::Message() << from << " to " << to);
        auto p = prepared (from);
        const auto before = p->play (steady (from, 0.5, 440.0));
        ASSERT_EQ (before.back().midiNote, 69);

        // The host changes the rate while A4 is shown; the player moves to E4.
        p->prepareToPlay (to, 512);
        const auto readings = p->play (steady (to, 1.0, midiHz (64)));

        int shown = 0;
        for (const auto& r : readings)
        {
            if (r.midiNote < 0)
                continue;
            ++shown;
            EXPECT_EQ (r.midiNote, 64) << "a stale or misread note";
            EXPECT_LE (std::abs (centsOff (r, midiHz (64))), 0.1);
        }
        EXPECT_GT (shown, (int) readings.size() / 2);
    }
}

} // namespace norvek::test
