// The tuner processor in-process: its audio path, the engine fed from the
// chosen source with the analysis worker running, and an audio thread that
// never touches the heap.

#include "PluginProcessor.h"
#include "AllocationCounter.h"
#include "DrivenProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

namespace
{
// JUCE's message thread for every test; HOME is a throw-away folder (linked in).
class ProcessorEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juceInit.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment (new ProcessorEnvironment);

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

void setParameter (VX750Processor& p, const char* id, float plainValue)
{
    auto* parameter = p.apvts.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Fills channel `channel` with a sine continuing from sample index `start`.
void fillSine (juce::AudioBuffer<float>& buffer, int channel, double hz, juce::int64 start, float amplitude)
{
    const auto x = norvek::test::sine (hz, kRate, buffer.getNumSamples(), amplitude, 0.0, start);
    buffer.copyFrom (channel, 0, x.data(), buffer.getNumSamples());
}

struct Fixture : ::testing::Test
{
    void SetUp() override
    {
        processor = std::make_unique<norvek::test::DrivenProcessor>();
        processor->prepareToPlay (kRate, kBlock);
    }

    // Runs `seconds` of audio in blocks, with `fill` writing each block and
    // one analysis step after it, as the worker takes one about every 10 ms;
    // returns the reading at the end.
    template <typename Fill>
    norvek::tuner::PitchReading run (double seconds, Fill&& fill)
    {
        juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), kBlock);
        juce::MidiBuffer midi;
        const auto blocks = (int) std::ceil (seconds * kRate / kBlock);

        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            fill (buffer, (juce::int64) b * kBlock);
            processor->processBlock (buffer, midi);
            lastOutput.makeCopyOf (buffer);
            processor->analyzer.analyse();
        }

        return processor->analyzer.reading.read();
    }

    std::unique_ptr<norvek::test::DrivenProcessor> processor;
    juce::AudioBuffer<float> lastOutput;
};

using TunerProcessor = Fixture;
} // namespace

TEST_F (TunerProcessor, PluginLayoutHasSidechainAndStartsStereo)
{
    ASSERT_EQ (processor->getBusCount (true), 2);
    EXPECT_EQ (processor->getBus (true, 0)->getName(), "In");
    EXPECT_EQ (processor->getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (processor->getBus (true, 1)->getDefaultLayout(), juce::AudioChannelSet::mono());
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Out");
    EXPECT_EQ (processor->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor->getMainBusNumOutputChannels(), 2);
    EXPECT_EQ (processor->getBypassParameter(), processor->apvts.getParameter ("bypass"));
    EXPECT_TRUE (processor->hasEditor());
}

TEST_F (TunerProcessor, ToneReadsA4WithinATenthOfACentIn300Ms)
{
    const auto reading = run (0.3, [] (auto& buffer, juce::int64 start)
    {
        fillSine (buffer, 0, 440.0, start, 0.1f);
        fillSine (buffer, 1, 440.0, start, 0.1f);
    });

    EXPECT_EQ (reading.midiNote, 69);
    EXPECT_NEAR (reading.cents, 0.0f, 0.1f);
    EXPECT_NEAR (reading.frequencyHz, 440.0f, 0.03f);
}

// A device that goes or a host that stops calling: the analysis step, given
// its time, counts the gap after the last block as silence once it is longer
// than the stall threshold, so the note goes when its hold (0.7 s) has run
// out. A host's usual wait between large blocks is no gap.
TEST (TunerProcessorStall, WhenBlocksStopTheReadingClearsAfterTheHold)
{
    struct Case
    {
        int block;
        double gapMs;
        bool shown;
    };

    // Blocks of 512 at 48 kHz: the stall threshold is 150 ms. Blocks of
    // 16384: three of them, 1024 ms.
    const Case cases[] = {
        { 512, 100.0, true },   { 512, 400.0, true },    { 512, 690.0, true },
        { 512, 705.0, false },  { 512, 5000.0, false },  { 16384, 690.0, true },
        { 16384, 1000.0, true }, { 16384, 1030.0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "blocks of " << c.block << ", " << c.gapMs << " ms without one");
        norvek::test::DrivenProcessor p;
        p.prepareToPlay (kRate, c.block);
        const auto readings = p.play (norvek::test::steady (kRate, 2.0, 445.0), c.block);
        ASSERT_EQ (readings.back().midiNote, 69);

        p.analyseAt (p.lastBlockMs.load() + c.gapMs);
        const auto reading = p.analyzer.reading.read();

        if (c.shown)
        {
            EXPECT_EQ (reading.midiNote, 69);
            EXPECT_NEAR (reading.cents, 19.56f, 0.1f);
        }
        else
        {
            EXPECT_EQ (reading.midiNote, -1);
            EXPECT_EQ (reading.frequencyHz, 0.0f);
        }
    }
}

// The note that the gap let go does not come back when blocks come again:
// silence then shows nothing from the first block, and the tone it was must
// be confirmed afresh.
TEST (TunerProcessorStall, BlocksAfterTheGapBringNoStaleNote)
{
    norvek::test::DrivenProcessor p;
    p.prepareToPlay (kRate, kBlock);
    ASSERT_EQ (p.play (norvek::test::steady (kRate, 0.5, 445.0)).back().midiNote, 69);

    p.analyseAt (p.lastBlockMs.load() + 1000.0);
    ASSERT_EQ (p.analyzer.reading.read().midiNote, -1);

    for (const auto& r : p.play (std::vector<float> ((size_t) kRate, 0.0f)))
        EXPECT_EQ (r.midiNote, -1);

    const auto again = p.play (norvek::test::steady (kRate, 0.5, 445.0));
    EXPECT_EQ (again.front().midiNote, -1);
    EXPECT_EQ (again.back().midiNote, 69);
}

TEST (TunerProcessorWorker, RealWorkerThreadShowsAPacedTone)
{
    // The processor as hosts run it: its own analysis worker, blocks paced
    // like a device. The reading must arrive within a second of wall time.
    VX750Processor p;
    p.prepareToPlay (kRate, kBlock);
    juce::AudioBuffer<float> buffer (p.getTotalNumInputChannels(), kBlock);
    juce::MidiBuffer midi;
    auto next = std::chrono::steady_clock::now();

    norvek::tuner::PitchReading reading;
    for (int b = 0; b < 100 && reading.midiNote != 69; ++b)
    {
        buffer.clear();
        fillSine (buffer, 0, 440.0, (juce::int64) b * kBlock, 0.1f);
        p.processBlock (buffer, midi);
        next += std::chrono::microseconds ((long) (1.0e6 * kBlock / kRate));
        std::this_thread::sleep_until (next);
        reading = p.analyzer.reading.read();
    }

    EXPECT_EQ (reading.midiNote, 69);
    EXPECT_NEAR (reading.cents, 0.0f, 0.1f);
}

TEST_F (TunerProcessor, TheChosenSourceIsAnalysedAndTheMainInputPassesThrough)
{
    struct Case
    {
        norvek::tuner::Source source;
        int toneChannel; // 0, 1: main input; 2: side-chain
        int note;
    };
    const Case cases[] = {
        { norvek::tuner::Source::external, 2, 69 }, // the side-chain alone is read
        { norvek::tuner::Source::external, 0, -1 }, // ... and the main input is not
        { norvek::tuner::Source::internal, 2, -1 },     // the main source ignores the side-chain
        { norvek::tuner::Source::internal, 1, 69 },     // either main channel is read
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "source " << (int) c.source << ", tone on channel " << c.toneChannel);
        SetUp();
        processor->tunerState.source.set ((int) c.source);

        const auto reading = run (0.3, [&c] (auto& buffer, juce::int64 start) { fillSine (buffer, c.toneChannel, 440.0, start, 0.1f); });

        EXPECT_EQ (reading.midiNote, c.note);
        if (c.note >= 0)
            EXPECT_NEAR (reading.cents, 0.0f, 0.1f);
        else
            EXPECT_EQ (reading.frequencyHz, 0.0f);

        // The main outputs carry the main inputs, whatever is analysed.
        for (int ch = 0; ch < 2; ++ch)
        {
            if (ch == c.toneChannel)
                EXPECT_GT (lastOutput.getMagnitude (ch, 0, kBlock), 0.09f) << ch;
            else
                EXPECT_EQ (lastOutput.getMagnitude (ch, 0, kBlock), 0.0f) << ch;
        }
    }
}

TEST_F (TunerProcessor, SidechainChosenWithoutSidechainBusFeedsSilence)
{
    // The host has disabled the side-chain. A tone is shown from the main
    // input, then the source switches to the missing side-chain: the engine
    // gets silence, its gate closes and the note runs out after its hold.
    processor->releaseResources();
    auto layout = processor->getBusesLayout();
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::disabled();
    ASSERT_TRUE (processor->setBusesLayout (layout));
    processor->prepareToPlay (kRate, kBlock);

    auto tone = [] (auto& buffer, juce::int64 start) { fillSine (buffer, 0, 440.0, start, 0.1f); };
    ASSERT_EQ (run (0.3, tone).midiNote, 69);

    processor->tunerState.source.set ((int) norvek::tuner::Source::external);
    EXPECT_EQ (run (0.5, tone).midiNote, 69) << "the note is held for its hold time";
    EXPECT_EQ (run (0.5, tone).midiNote, -1);
    EXPECT_TRUE (processor->analyzer.isGated());
}

TEST (TunerProcessorAudioPath, MuteBypassAndAutoMuteTable)
{
    struct Case
    {
        float mute, bypass;
        bool autoMute, silent;
    };
    const Case cases[] = {
        { 0, 0, false, false },
        { 1, 0, false, true },
        { 1, 1, false, false }, // bypass wins over mute
        { 0, 0, true, true },   // the editor's automatic mute
        { 0, 1, true, false },  // ... but never while bypassed
    };

    for (const auto& c : cases)
    {
        VX750Processor p;
        p.prepareToPlay (kRate, kBlock);
        setParameter (p, "mute", c.mute);
        setParameter (p, "bypass", c.bypass);
        p.autoMute.store (c.autoMute);

        juce::AudioBuffer<float> buffer (3, kBlock);
        juce::MidiBuffer midi;
        fillSine (buffer, 0, 440.0, 0, 0.5f);
        fillSine (buffer, 1, 330.0, 0, 0.5f);
        juce::AudioBuffer<float> input;
        input.makeCopyOf (buffer);

        p.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kBlock; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), c.silent ? 0.0f : input.getSample (ch, i))
                    << "mute " << c.mute << " bypass " << c.bypass << " autoMute " << c.autoMute;
    }
}

TEST (TunerProcessorAudioPath, MonoInputFillsEveryOutputChannel)
{
    // The standalone's mono-to-stereo layout, through its own bus set-up.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    VX750Processor standalone;
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
    EXPECT_EQ (standalone.getBusCount (true), 1);
    auto monoToStereo = standalone.getBusesLayout();
    monoToStereo.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    monoToStereo.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (standalone.setBusesLayout (monoToStereo));
    standalone.prepareToPlay (kRate, kBlock);

    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    fillSine (buffer, 0, 440.0, 0, 0.5f);
    standalone.processBlock (buffer, midi);

    for (int i = 0; i < kBlock; ++i)
        ASSERT_EQ (buffer.getSample (1, i), buffer.getSample (0, i));
}

TEST (TunerProcessorAudioPath, EmptyBlocksLeaveTheEngineWorking)
{
    // Hosts send blocks of no samples now and then. They must feed nothing
    // (a mean over no samples would poison the gate's noise estimate) and
    // leave the shown note and the next one intact.
    norvek::test::DrivenProcessor p;
    p.prepareToPlay (kRate, kBlock);
    ASSERT_EQ (p.play (norvek::test::steady (kRate, 0.3, 440.0)).back().midiNote, 69);

    const auto gated = p.analyzer.gatedSamples.load();
    juce::AudioBuffer<float> empty (3, 0);
    juce::MidiBuffer midi;
    for (int i = 0; i < 50; ++i)
    {
        p.processBlock (empty, midi);
        p.analyzer.analyse();
    }
    EXPECT_EQ (p.analyzer.gatedSamples.load(), gated);
    EXPECT_EQ (p.analyzer.reading.read().midiNote, 69);

    const auto readings = p.play (norvek::test::steady (kRate, 0.5, norvek::test::midiHz (64)));
    EXPECT_EQ (readings.back().midiNote, 64);
    EXPECT_NEAR (readings.back().cents, 0.0f, 0.1f);
}

TEST (TunerProcessorAudioPath, NonFiniteReferenceNeverReachesTheEngine)
{
    VX750Processor p;
    p.prepareToPlay (kRate, kBlock);
    juce::AudioBuffer<float> buffer (3, kBlock);
    juce::MidiBuffer midi;

    setParameter (p, "reference", 442.0f);
    p.processBlock (buffer, midi);
    ASSERT_EQ (p.analyzer.referenceHz.load(), 442.0f);

    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity() })
    {
        p.apvts.getRawParameterValue ("reference")->store (bad);
        p.processBlock (buffer, midi);
        EXPECT_EQ (p.analyzer.referenceHz.load(), 442.0f);
    }
}

TEST (TunerProcessorAudioPath, HoldSettingsFollowTheSampleRate)
{
    for (auto [rate, samples] : { std::pair { 44100.0, 30870 }, std::pair { 48000.0, 33600 } })
    {
        VX750Processor p;
        p.prepareToPlay (rate, kBlock);
        juce::AudioBuffer<float> buffer (3, kBlock);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        EXPECT_EQ (p.analyzer.holdSamples.load(), samples);
        EXPECT_EQ (p.analyzer.confirmCount.load(), 2);

        // "response" plays no part in the audio path.
        setParameter (p, "response", 0.9f);
        p.processBlock (buffer, midi);
        EXPECT_EQ (p.analyzer.holdSamples.load(), samples);
    }
}

TEST_F (TunerProcessor, ProcessBlockNeverAllocates)
{
    // Hosts send blocks of any size up to, and sometimes beyond, the one given
    // to prepareToPlay; the buffer is sized for the largest.
    constexpr int sizes[] = { 512, 1, 37, 511, 256, 1024, 2048, 3, 4096, 700 };
    constexpr int largest = 4096;
    juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), largest);
    juce::MidiBuffer midi;

    juce::int64 position = 0;
    const auto block = [&] (int b, bool watch) -> long
    {
        const int n = sizes[(size_t) b % std::size (sizes)];
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        if (b % 7 == 0)
            buffer.clear();
        else
            fillSine (buffer, b % 3, 440.0, position, 0.1f);
        position += n;

        if (! watch)
        {
            processor->processBlock (buffer, midi);
            return 0;
        }

        const norvek::test::AllocationWatch allocations;
        processor->processBlock (buffer, midi);
        return allocations.count();
    };

    // Warm up, then watch a few seconds' worth of blocks of every kind:
    // tone, silence, mute, bypass and the side-chain source.
    for (int b = 0; b < 50; ++b)
        block (b, false);

    long total = 0;
    int firstBlock = -1, firstSize = 0;
    for (int b = 0; b < 400; ++b)
    {
        if (b == 100)
            processor->apvts.getRawParameterValue ("mute")->store (1.0f);
        if (b == 150)
            processor->apvts.getRawParameterValue ("bypass")->store (1.0f);
        if (b == 200)
            processor->tunerState.source.mirror->store (1);
        if (b == 300)
            processor->apvts.getRawParameterValue ("bypass")->store (0.0f);

        const long n = block (b, true);
        if (n != 0 && firstBlock < 0)
        {
            firstBlock = b;
            firstSize = buffer.getNumSamples();
        }
        total += n;
    }

    EXPECT_EQ (total, 0) << "first in block " << firstBlock << ", of " << firstSize << " samples";
}
