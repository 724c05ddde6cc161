/*
 * Checks which bus layouts a product accepts and how the processor base class behaves towards a
 * host. A table of cases asks BusLayouts directly whether it supports a requested layout, without
 * building a processor. The ProcessorBaseTest cases then drive a TestProcessor through the calls a
 * host makes: choosing buses, preparing, processing blocks, and saving and restoring state.
 * Preparing sets the stall threshold and clears the time of the last block, and each of the two
 * has its own test here.
 */
#include "ChannelSets.h"
#include "TestProcessor.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace norvek
{
namespace
{

using Set = juce::AudioChannelSet;

using test::Ch;
using test::channelSet;

// A layout as a host would ask for it, in the short form of the Ch values. Position decides the
// role: the first input is the main one and the second the side-chain, unless the product has no
// main input; outputs after the first are aux buses.
struct Request
{
    std::vector<Ch> inputs, outputs;

    // Buses are added in list order, which fixes their index. An empty list gives a layout without
    // buses, which is not the same as a list holding Ch::disabled.
    juce::AudioProcessor::BusesLayout layout() const
    {
        juce::AudioProcessor::BusesLayout result;
        for (auto c : inputs)
            result.inputBuses.add (channelSet (c));
        for (auto c : outputs)
            result.outputBuses.add (channelSet (c));
        return result;
    }
};

Request request (std::vector<Ch> inputs, std::vector<Ch> outputs) { return { std::move (inputs), std::move (outputs) }; }

// The tuner inside a host: stereo or mono through, with an optional mono side-chain.
BusLayouts pluginLayouts()
{
    // Each inner pair is an input set followed by its output set. The first pair also decides the
    // buses a new processor starts with, so the order matters.
    BusLayouts layouts { { Set::stereo(), Set::stereo() }, { Set::mono(), Set::mono() } };
    layouts.sidechain = Set::mono();
    return layouts;
}

struct LayoutCase
{
    // Becomes part of the gtest test name, so it must be unique in the table and consist of
    // letters, digits and underscores.
    const char* name;
    // A function instead of a finished value, so the layouts are built inside the running test and
    // the table stays cheap to copy.
    BusLayouts (*layouts)();
    Request requested;
    bool supported;
};

// Found by gtest through the argument's namespace, so it has to stay beside LayoutCase. Without it
// a failure would print the struct as raw bytes.
void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.name; }


// Needs no JUCE initialiser, since its cases compare layouts and create no processor.
class BusLayoutSupport : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P (BusLayoutSupport, AcceptsExactlyTheDeclaredLayouts)
{
    const auto& c = GetParam();
    EXPECT_EQ (c.layouts().supports (c.requested.layout()), c.supported);
}

BusLayouts standalone() { return BusLayouts::monoOrStereo(); }

// A disabled set on the input side is how a product declares that it has no main input.
BusLayouts noInput() { return { { Set::disabled(), Set::stereo() } }; }

BusLayouts noInputWithSidechain()
{
    auto layouts = noInput();
    layouts.sidechain = Set::mono();
    return layouts;
}

// The extra output carries its own name and set. BusesFollowTheFirstPair expects it to exist but
// to be off by default.
BusLayouts withAux()
{
    BusLayouts layouts { { Set::stereo(), Set::stereo() } };
    layouts.aux.push_back ({ "Aux", Set::stereo(), false });
    return layouts;
}

// Two pairs with the same output make the input optional; stereo comes first and is therefore the
// default.
BusLayouts inputOptional() { return { { Set::stereo(), Set::stereo() }, { Set::disabled(), Set::stereo() } }; }

// The main buses have to match one declared pair as a whole: stereo to mono fails although each
// set occurs in some pair. The side-chain is looser: declared as mono, it may also be stereo,
// disabled or absent, but not surround. Without a main input, the side-chain is the first input
// bus, so in noInputSidechainSurround the surround bus is judged as a side-chain and refused. An
// empty BusLayouts accepts nothing.
INSTANTIATE_TEST_SUITE_P (
    Cases, BusLayoutSupport,
    ::testing::Values (
        // The standalone application: stereo to stereo, mono to mono, mono to stereo.
        LayoutCase { "standaloneStereo", standalone, request ({ Ch::stereo }, { Ch::stereo }), true },
        LayoutCase { "standaloneMono", standalone, request ({ Ch::mono }, { Ch::mono }), true },
        LayoutCase { "standaloneMonoToStereo", standalone, request ({ Ch::mono }, { Ch::stereo }), true },
        LayoutCase { "standaloneStereoToMono", standalone, request ({ Ch::stereo }, { Ch::mono }), false },
        LayoutCase { "standaloneSurround", standalone, request ({ Ch::surround }, { Ch::surround }), false },
        LayoutCase { "standaloneNoInput", standalone, request ({}, { Ch::stereo }), false },
        LayoutCase { "standaloneDisabledInput", standalone, request ({ Ch::disabled }, { Ch::stereo }), false },
        LayoutCase { "standaloneNoOutput", standalone, request ({ Ch::stereo }, {}), false },
        LayoutCase { "standaloneNothing", standalone, request ({}, {}), false },
        // Inside a host, with the optional mono side-chain.
        LayoutCase { "pluginStereoSidechainMono", pluginLayouts, request ({ Ch::stereo, Ch::mono }, { Ch::stereo }), true },
        LayoutCase { "pluginMonoSidechainMono", pluginLayouts, request ({ Ch::mono, Ch::mono }, { Ch::mono }), true },
        LayoutCase { "pluginSidechainDisabled", pluginLayouts, request ({ Ch::stereo, Ch::disabled }, { Ch::stereo }), true },
        LayoutCase { "pluginSidechainAbsent", pluginLayouts, request ({ Ch::stereo }, { Ch::stereo }), true },
        LayoutCase { "pluginSidechainStereo", pluginLayouts, request ({ Ch::stereo, Ch::stereo }, { Ch::stereo }), true },
        LayoutCase { "pluginSidechainSurround", pluginLayouts, request ({ Ch::stereo, Ch::surround }, { Ch::stereo }), false },
        LayoutCase { "pluginMonoToStereo", pluginLayouts, request ({ Ch::mono, Ch::mono }, { Ch::stereo }), false },
        LayoutCase { "pluginStereoToMono", pluginLayouts, request ({ Ch::stereo, Ch::mono }, { Ch::mono }), false },
        // Input buses beyond the side-chain are not examined.
        LayoutCase { "pluginExtraInputIgnored", pluginLayouts, request ({ Ch::stereo, Ch::mono, Ch::surround }, { Ch::stereo }), true },
        // A product without a main input ignores whatever main input is requested.
        LayoutCase { "noInputIgnoresRequestedInput", noInput, request ({ Ch::mono }, { Ch::stereo }), true },
        LayoutCase { "noInputNoBuses", noInput, request ({}, { Ch::stereo }), true },
        LayoutCase { "noInputWrongOutput", noInput, request ({}, { Ch::mono }), false },
        LayoutCase { "noInputSidechainFirst", noInputWithSidechain, request ({ Ch::mono }, { Ch::stereo }), true },
        LayoutCase { "noInputSidechainSurround", noInputWithSidechain, request ({ Ch::surround }, { Ch::stereo }), false },
        // A request without an input bus matches only a pair whose input is disabled.
        LayoutCase { "optionalInputAbsent", inputOptional, request ({}, { Ch::stereo }), true },
        LayoutCase { "optionalInputPresent", inputOptional, request ({ Ch::stereo }, { Ch::stereo }), true },
        // Aux outputs: their own layout or disabled.
        LayoutCase { "auxMatches", withAux, request ({ Ch::stereo }, { Ch::stereo, Ch::stereo }), true },
        LayoutCase { "auxDisabled", withAux, request ({ Ch::stereo }, { Ch::stereo, Ch::disabled }), true },
        LayoutCase { "auxAbsent", withAux, request ({ Ch::stereo }, { Ch::stereo }), true },
        LayoutCase { "auxWrong", withAux, request ({ Ch::stereo }, { Ch::stereo, Ch::mono }), false },
        LayoutCase { "noPairs", [] { return BusLayouts {}; }, request ({ Ch::stereo }, { Ch::stereo }), false }),
    [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
class ProcessorBaseTest : public ::testing::Test
{
protected:
    // As a member of the fixture it outlives the processors, which are local to the test bodies.
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (ProcessorBaseTest, BusesFollowTheFirstPair)
{
    test::TestProcessor plugin { pluginLayouts() };

    // Stops the test if a bus is missing, because the lines below dereference the buses by index.
    ASSERT_EQ (plugin.getBusCount (true), 2);
    ASSERT_EQ (plugin.getBusCount (false), 1);
    EXPECT_EQ (plugin.getBus (true, 0)->getName(), "In");
    EXPECT_EQ (plugin.getBus (true, 0)->getDefaultLayout(), Set::stereo());
    EXPECT_TRUE (plugin.getBus (true, 0)->isEnabledByDefault());
    EXPECT_EQ (plugin.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (plugin.getBus (true, 1)->getDefaultLayout(), Set::mono());
    // Optional for the host, but present and enabled until the host turns it off; the aux output
    // further down is the opposite case.
    EXPECT_TRUE (plugin.getBus (true, 1)->isEnabledByDefault());
    EXPECT_EQ (plugin.getBus (false, 0)->getName(), "Out");
    EXPECT_EQ (plugin.getBus (false, 0)->getDefaultLayout(), Set::stereo());

    test::TestProcessor standalone;
    EXPECT_EQ (standalone.getBusCount (true), 1);
    EXPECT_EQ (standalone.getBusCount (false), 1);

    test::TestProcessor aux { withAux() };
    ASSERT_EQ (aux.getBusCount (false), 2);
    EXPECT_EQ (aux.getBus (false, 1)->getName(), "Aux");
    EXPECT_FALSE (aux.getBus (false, 1)->isEnabledByDefault());

    // A disabled main input creates no bus at all, so the count is 0 rather than 1 with a disabled
    // bus.
    test::TestProcessor inputless { noInput() };
    EXPECT_EQ (inputless.getBusCount (true), 0);
}

TEST_F (ProcessorBaseTest, TheHostCanChooseEveryDeclaredLayout)
{
    test::TestProcessor standalone;

    EXPECT_TRUE (standalone.setBusesLayout (request ({ Ch::mono }, { Ch::stereo }).layout()));
    EXPECT_EQ (standalone.getMainBusNumInputChannels(), 1);
    EXPECT_EQ (standalone.getMainBusNumOutputChannels(), 2);

    // A refused layout must leave the one in use alone: the output still has the 2 channels chosen
    // by the call before.
    EXPECT_FALSE (standalone.setBusesLayout (request ({ Ch::stereo }, { Ch::mono }).layout()));
    EXPECT_EQ (standalone.getMainBusNumOutputChannels(), 2);
}

struct ThresholdCase
{
    double sampleRate;
    int blockSize;
    double thresholdMs;
};

// The threshold is the length of three blocks in milliseconds, blockSize * 3000 / sampleRate, but
// not less than 150. For 1024 samples at 8000 Hz that is 384 ms; for 512 at 48000 Hz it is 32 ms,
// so 150 applies.
TEST_F (ProcessorBaseTest, StallThreshold)
{
    test::TestProcessor processor;
    // The lower limit already holds before the first prepareToPlay, so a reader of the value finds
    // a usable threshold from the start.
    EXPECT_DOUBLE_EQ (processor.stallThresholdMs.load(), 150.0);

    // A block size of zero or below falls to the 150 ms limit. A sample rate that is zero,
    // negative or not finite counts as 1, so 64 samples give 192000 ms and the division stays
    // defined.
    const ThresholdCase cases[] = {
        { 48000.0, 512, 150.0 },                    // three blocks are 32 ms
        { 44100.0, 4096, 4096.0 * 3000.0 / 44100.0 }, // about 278.6 ms
        { 44100.0, 0, 150.0 },
        { 44100.0, -64, 150.0 },
        { 0.0, 64, 64.0 * 3000.0 },                 // a rate of 0 counts as 1
        { -48000.0, 64, 64.0 * 3000.0 },
        { std::numeric_limits<double>::quiet_NaN(), 64, 64.0 * 3000.0 },
        { std::numeric_limits<double>::infinity(), 64, 64.0 * 3000.0 },
        { 8000.0, 1024, 384.0 },
    };

    // One processor takes the cases in turn, so a new threshold has to replace the old one even
    // when it is smaller, as in the step from 192000 to 384.
    for (const auto& c : cases)
    {
        processor.prepareToPlay (c.sampleRate, c.blockSize);
        EXPECT_DOUBLE_EQ (processor.stallThresholdMs.load(), c.thresholdMs) << c.sampleRate << " " << c.blockSize;
    }

    // Compares with a number written out by hand, independent of the formula repeated in the
    // table.
    processor.prepareToPlay (44100.0, 4096);
    EXPECT_NEAR (processor.stallThresholdMs.load(), 278.6, 0.05);
}

TEST_F (ProcessorBaseTest, BlocksPublishTheirStartTime)
{
    test::TestProcessor processor;
    // Until a block has run, the time holds a marker value instead of a real time.
    EXPECT_EQ (processor.lastBlockMs.load(), ProcessorBase::kNoBlockMs);

    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;

    // Taken from the millisecond clock on both sides of the call, so the published time must fall
    // between the two readings, ends included.
    const auto before = juce::Time::getMillisecondCounterHiRes();
    processor.processBlock (buffer, midi);
    const auto after = juce::Time::getMillisecondCounterHiRes();

    EXPECT_EQ (processor.blocks, 1);
    // The product's code has to receive the host's own buffer; working on a copy would fail this
    // address check.
    EXPECT_EQ (processor.lastBuffer, &buffer);
    EXPECT_GE (processor.lastBlockMs.load(), before);
    EXPECT_LE (processor.lastBlockMs.load(), after);
    // Published before the product's audio path runs.
    EXPECT_EQ (processor.lastBlockSeen, processor.lastBlockMs.load());

    // Preparing again forgets the last block, so a time from the previous run isn't carried over
    // into the next one.
    processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (processor.lastBlockMs.load(), ProcessorBase::kNoBlockMs);
}

TEST_F (ProcessorBaseTest, DenormalsAreOffForTheBlockOnly)
{
    // If the thread flushes denormals already, the last check could not tell a restored setting
    // from one left switched on, so the test is skipped.
    if (test::TestProcessor::producesZeroFromDenormal())
        GTEST_SKIP() << "denormals are already flushed on this thread";

    test::TestProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // The processor notes during the block whether denormals were flushed. The check after it runs
    // on the same thread and shows that the earlier floating-point mode is back.
    EXPECT_TRUE (processor.flushesDenormals);
    EXPECT_FALSE (test::TestProcessor::producesZeroFromDenormal());
}

TEST_F (ProcessorBaseTest, FixedAnswers)
{
    test::TestProcessor processor;

    EXPECT_EQ (processor.getName(), "Test Processor");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // Both calls are accepted without effect: there is one program, its index stays 0 and its name
    // stays empty.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_TRUE (processor.finishBackgroundLoad (10.0));

    // Setting the mode must still reach JUCE's own flag, since isNonRealtime reads that flag.
    processor.setNonRealtime (true);
    EXPECT_TRUE (processor.isNonRealtime());
    processor.setNonRealtime (false);
    EXPECT_FALSE (processor.isNonRealtime());
}

//==============================================================================
TEST_F (ProcessorBaseTest, ParameterStateRoundTrip)
{
    test::TestProcessor source;
    // The type of the root tree identifies the state as this kind; the next test shows that a tree
    // of another type is not taken over.
    EXPECT_EQ (source.apvts.state.getType().toString(), "PARAMS");

    // The setter expects 0..1, so 450 Hz is converted first, to 35 / 51.
    source.apvts.getParameter ("reference")->setValueNotifyingHost (source.apvts.getParameter ("reference")->convertTo0to1 (450.0f));
    source.apvts.getParameter ("mute")->setValueNotifyingHost (1.0f);

    juce::MemoryBlock saved;
    source.getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 0u);

    // A second processor starts from defaults, so 450 and the mute can only have come from the
    // saved bytes. The response was never changed and comes back as 0.5.
    test::TestProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue ("reference")->load(), 450.0f);
    EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue ("mute")->load(), 1.0f);
    EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue ("response")->load(), 0.5f);
}

TEST_F (ProcessorBaseTest, StateOfAnotherKindChangesNothing)
{
    test::TestProcessor processor;

    // Another product's tree, with a parameter of the same id.
    juce::MemoryBlock foreign;
    // Packed in JUCE's own binary form, so it decodes properly and only its root type gives it
    // away. The value 466 differs from the default of 440, so taking it over would show up below.
    juce::AudioProcessor::copyXmlToBinary (
        *juce::parseXML (R"(<OTHER><PARAM id="reference" value="466"/></OTHER>)"), foreign);
    processor.setStateInformation (foreign.getData(), (int) foreign.getSize());

    // Neither these bytes nor an empty block decode to a tree, and both have to be ignored without
    // a crash. The size includes the terminating zero.
    const char garbage[] = "not a state at all";
    processor.setStateInformation (garbage, (int) sizeof (garbage));
    processor.setStateInformation (nullptr, 0);

    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("reference")->load(), 440.0f);
    // The root type must survive as well, because the next save writes it and the next load
    // depends on it.
    EXPECT_EQ (processor.apvts.state.getType().toString(), "PARAMS");
}

} // namespace
} // namespace norvek
