// A DC offset in the input, as cheap interfaces and active pickups give:
// alone it is no note, under a tone it changes nothing about the reading,
// and steps and drifts of the offset never show a note that is not there.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using norvek::test::centsBetween;
using norvek::test::kTwoPi;
using norvek::tuner::PitchReading;

namespace
{
constexpr int kBlock = 512;

double noteHz (int midi) { return 440.0 * std::pow (2.0, (midi - 69) / 12.0); }

using Source = std::function<double (double seconds)>;

Source offset (double level)
{
    return [=] (double) { return level; };
}

Source tone (double hz, double amplitude, double level = 0.0)
{
    return [=] (double s) { return level + amplitude * std::sin (kTwoPi * hz * s + 0.3); };
}

struct Step
{
    PitchReading reading;
    bool analysed = false;
    float estimateHz = -1.0f;
    bool gateOpen = false;
};

// The engine as the tuner runs it: the tuner's gate and detector settings,
// then every block the audio side (process, then the gate with the mean
// square process measured) and one analysis step.
class OffsetRun
{
public:
    explicit OffsetRun (double rate) : sampleRate (rate)
    {
        engine.prepare (rate, kBlock);
        engine.gateDb = -75.0f;
        engine.gateMarginDb = 18.0f;
        engine.gateMaxDb = -50.0f;
        engine.gateOpenRiseDb = 12.0f;

        norvek::tuner::DetectorConfig config;
        config.minClarity = 0.8f;
        engine.publishSettings (config);
    }

    std::vector<Step> play (const Source& source, double seconds)
    {
        std::vector<Step> steps;
        std::vector<float> block ((size_t) kBlock);
        const auto total = (int64_t) std::llround (seconds * sampleRate);

        for (int64_t done = 0; done < total; done += kBlock)
        {
            for (int i = 0; i < kBlock; ++i)
                block[(size_t) i] = (float) source ((double) position++ / sampleRate);

            engine.feedMono (block);
            engine.followNoise (kBlock, engine.getBlockMeanSquare());

            Step s;
            s.analysed = engine.analyse();
            s.estimateHz = engine.lastEstimateHz();
            s.reading = engine.reading.read();
            s.gateOpen = engine.isGateOpen();
            steps.push_back (s);
        }
        return steps;
    }

    norvek::test::ProbeAnalyzer engine;

private:
    double sampleRate;
    int64_t position = 0;
};

bool shown (const PitchReading& r) { return r.frequencyHz > 0.0f; }

std::string describe (const PitchReading& r)
{
    return shown (r) ? "note " + std::to_string (r.midiNote) + " at " + std::to_string (r.frequencyHz) + " Hz"
                     : std::string ("nothing");
}
} // namespace

TEST (DcOffset, AloneShowsNothingAndNoWindowFindsAPitch)
{
    // Left in the window, the offset reads as a low note whose frequency
    // grows with the rate (about 35 Hz at 48 kHz, 140 Hz at 192 kHz).
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const double level : { 0.001, 0.01, 0.3, -0.3 })
        {
            SCOPED_TRACE (testing::Message() << "offset " << level << " at " << rate << " Hz");
            OffsetRun run (rate);
            const auto steps = run.play (offset (level), 1.0);

            for (size_t b = 0; b < steps.size(); ++b)
            {
                ASSERT_FALSE (shown (steps[b].reading)) << "block " << b << " shows " << describe (steps[b].reading);
                if (steps[b].analysed)
                {
                    ASSERT_EQ (steps[b].estimateHz, -1.0f) << "block " << b;
                }
            }
        }
}

TEST (DcOffset, AloneLeavesTheGateShut)
{
    // An offset present from the start is level for the first block only;
    // one that starts mid-stream for as long as the level follower takes to
    // settle to below the gate (0.3 after silence: 65 dB, 7.5 time constants
    // of 0.1 s). Counted as level, an offset at or above the gate's opening
    // level would hold it open for good.
    for (const double rate : { 44100.0, 96000.0, 192000.0 })
        for (const double level : { 0.01, 0.3, -0.3 })
        {
            SCOPED_TRACE (testing::Message() << "offset " << level << " at " << rate << " Hz");
            const auto openFor = [] (const std::vector<Step>& steps)
            {
                double last = -1.0;
                for (size_t b = 0; b < steps.size(); ++b)
                    if (steps[b].gateOpen)
                        last = (double) (b + 1);
                return last;
            };
            const double blockSeconds = kBlock / rate;

            OffsetRun fromTheStart (rate);
            EXPECT_LE (openFor (fromTheStart.play (offset (level), 1.0)) * blockSeconds, 0.05);

            OffsetRun midStream (rate);
            midStream.play (offset (0.0), 0.5);
            EXPECT_LE (openFor (midStream.play (offset (level), 1.5)) * blockSeconds, 0.8);
            EXPECT_TRUE (midStream.engine.isGated());
        }
}

TEST (DcOffset, SoftNoteOverAnOffsetOpensTheGateAsWithoutIt)
{
    // A note at -50 dBFS after a second of an offset as large. Counted as
    // level, the offset raises the gate's noise floor to itself, the note
    // plus the offset does not clear that floor by the margin, and the note
    // is never read.
    for (const double level : { 0.0, 0.003, -0.003 })
    {
        SCOPED_TRACE (testing::Message() << "offset " << level);
        OffsetRun run (48000.0);
        run.play (offset (level), 1.0);
        const auto steps = run.play (tone (220.0, 0.003, level), 1.0);

        size_t opened = steps.size(), shownAt = steps.size();
        for (size_t b = 0; b < steps.size(); ++b)
        {
            if (opened == steps.size() && steps[b].gateOpen)
                opened = b;
            if (shownAt == steps.size() && shown (steps[b].reading))
                shownAt = b;
        }
        EXPECT_LE (opened, 1u);
        ASSERT_LT (shownAt, steps.size()) << "the note was never shown";
        EXPECT_EQ (steps.back().reading.midiNote, 57);
        EXPECT_LE (std::abs (centsBetween (steps.back().reading.frequencyHz, 220.0)), 0.01);
    }
}

struct ToneCase
{
    const char* name;
    double rate;
    int midi;
    double amplitude, level;
};

void PrintTo (const ToneCase& c, std::ostream* os) { *os << c.name; }

class ToneOverAnOffset : public ::testing::TestWithParam<ToneCase>
{
};

TEST_P (ToneOverAnOffset, ReadsTheToneAsExactlyAsWithoutIt)
{
    const auto& c = GetParam();
    const double hz = noteHz (c.midi);

    OffsetRun run (c.rate);
    const auto steps = run.play (tone (hz, c.amplitude, c.level), 1.5);

    // Once a note is shown it is this one, and it stays.
    size_t first = steps.size();
    for (size_t b = 0; b < steps.size(); ++b)
    {
        if (first == steps.size() && shown (steps[b].reading))
            first = b;
        if (first < steps.size())
        {
            ASSERT_EQ (steps[b].reading.midiNote, c.midi) << "block " << b << " shows " << describe (steps[b].reading);
        }
    }
    ASSERT_LT (first, steps.size()) << "the tone was never shown";
    EXPECT_LE ((double) first * kBlock / c.rate, 0.25) << "the first reading came late";

    // Settled, every reading is as exact as a clean tone's: within 0.01 cent.
    double worst = 0.0;
    for (size_t b = (size_t) std::ceil (0.5 * c.rate / kBlock); b < steps.size(); ++b)
        worst = std::max (worst, std::abs (centsBetween (steps[b].reading.frequencyHz, hz)));
    EXPECT_LE (worst, 0.01);
}

// Offsets up to the tone's own amplitude, either sign, low and high notes,
// and a clean tone just above the lowest pitch its rate reads.
INSTANTIATE_TEST_SUITE_P (
    Cases, ToneOverAnOffset,
    ::testing::Values (ToneCase { "A0_at_44k1_offset_equal", 44100.0, 21, 0.1, 0.1 },
                       ToneCase { "E1_at_48k_offset_negative", 48000.0, 28, 0.03, -0.03 },
                       ToneCase { "E2_at_96k_offset_equal", 96000.0, 40, 0.03, 0.03 },
                       ToneCase { "A4_at_96k_offset_equal", 96000.0, 69, 0.03, 0.03 },
                       ToneCase { "A4_at_192k_offset_equal", 192000.0, 69, 0.1, 0.1 },
                       ToneCase { "A1_at_192k_offset_half", 192000.0, 33, 0.1, 0.05 },
                       ToneCase { "C6_at_88k2_offset_negative", 88200.0, 84, 0.3, -0.3 },
                       ToneCase { "C8_at_48k_offset_equal", 48000.0, 108, 0.03, 0.03 },
                       ToneCase { "E2_at_44k1_quiet_offset", 44100.0, 40, 0.1, 0.01 },
                       // A window of one period and a part: its own mean,
                       // taken out, would move the reading by 0.05 cent.
                       ToneCase { "Fsharp1_at_176k4_clean", 176400.0, 30, 0.1, 0.0 },
                       ToneCase { "Fsharp1_at_176k4_offset_equal", 176400.0, 30, 0.1, 0.1 }),
    [] (const auto& tp) { return std::string (tp.param.name); });

struct MovingCase
{
    const char* name;
    double rate;
    Source before, after; // the input until the change at one second, and from there on
    int midi;             // the note to read throughout, or -1 for none
    double shownCents;    // how far from the note any reading may stray while the offset moves
    double lastCents;     // how far the last reading may be, two seconds after the change
};

void PrintTo (const MovingCase& c, std::ostream* os) { *os << c.name; }

class MovingOffset : public ::testing::TestWithParam<MovingCase>
{
};

TEST_P (MovingOffset, NeverShowsAnotherNote)
{
    const auto& c = GetParam();
    OffsetRun run (c.rate);
    auto steps = run.play (c.before, 1.0);
    const auto later = run.play (c.after, 2.0);
    steps.insert (steps.end(), later.begin(), later.end());

    bool seen = false;
    double worst = 0.0;
    for (size_t b = 0; b < steps.size(); ++b)
    {
        const auto& r = steps[b].reading;
        if (c.midi < 0)
        {
            ASSERT_FALSE (shown (r)) << "block " << b << " shows " << describe (r);
            continue;
        }

        // Shown from its first reading on, and only this note.
        if (shown (r))
        {
            ASSERT_EQ (r.midiNote, c.midi) << "block " << b << " shows " << describe (r);
            worst = std::max (worst, std::abs (centsBetween (r.frequencyHz, noteHz (c.midi))));
        }
        else
        {
            ASSERT_FALSE (seen) << "the note went off at block " << b;
        }
        seen = seen || shown (r);
    }

    if (c.midi >= 0)
    {
        EXPECT_LE (worst, c.shownCents);
        EXPECT_LE (std::abs (centsBetween (steps.back().reading.frequencyHz, noteHz (c.midi))), c.lastCents);
    }
}

Source decaying (double level, double seconds)
{
    return [=] (double s) { return level * std::exp (-(s - 1.0) / seconds); };
}

Source wandering (double level, double hz)
{
    return [=] (double s) { return level * std::sin (kTwoPi * hz * s); };
}

Source sum (Source a, Source b)
{
    return [=] (double s) { return a (s) + b (s); };
}

// An offset that starts, stops or flips mid-stream, one that decays as a
// coupling capacitor charges, and one that wanders slowly; alone and under
// a tone. A window that holds a step, or a steep stretch of a drift, may put
// a reading a few cents off; the note stays.
INSTANTIATE_TEST_SUITE_P (
    Cases, MovingOffset,
    ::testing::Values (
        MovingCase { "starts_alone_48k", 48000.0, offset (0.0), offset (0.3), -1, 0.0, 0.0 },
        MovingCase { "stops_alone_96k", 96000.0, offset (0.3), offset (0.0), -1, 0.0, 0.0 },
        MovingCase { "flips_alone_192k", 192000.0, offset (0.01), offset (-0.01), -1, 0.0, 0.0 },
        MovingCase { "starts_under_E2_48k", 48000.0, tone (noteHz (40), 0.03), tone (noteHz (40), 0.03, 0.3), 40, 5.0, 0.01 },
        MovingCase { "stops_under_A4_96k", 96000.0, tone (440.0, 0.03, 0.03), tone (440.0, 0.03), 69, 5.0, 0.01 },
        MovingCase { "decays_alone_44k1", 44100.0, offset (0.0), decaying (0.3, 0.5), -1, 0.0, 0.0 },
        MovingCase { "decays_under_A2_48k", 48000.0, tone (110.0, 0.03), sum (decaying (0.3, 0.5), tone (110.0, 0.03)), 45,
                     5.0, 0.05 },
        MovingCase { "wanders_alone_192k", 192000.0, wandering (0.1, 0.5), wandering (0.1, 0.5), -1, 0.0, 0.0 },
        MovingCase { "wanders_under_A1_96k", 96000.0, sum (wandering (0.03, 0.5), tone (55.0, 0.03)),
                     sum (wandering (0.03, 0.5), tone (55.0, 0.03)), 33, 10.0, 10.0 }),
    [] (const auto& tp) { return std::string (tp.param.name); });
