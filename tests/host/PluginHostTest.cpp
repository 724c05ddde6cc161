// The built VST3 and LV2 bundles, loaded through JUCE's plug-in hosting the
// way a DAW loads them: buses and layouts, parameters, audio and state.

#include "ChannelSets.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace norvek::host
{
namespace
{

using Set = juce::AudioChannelSet;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

using test::Ch;
using test::channelSet;

// The main input, the side-chain and the output of a layout a host asks for.
struct LayoutSpec
{
    Ch input, sidechain, output;

    operator juce::AudioProcessor::BusesLayout() const
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = { channelSet (input), channelSet (sidechain) };
        layout.outputBuses = { channelSet (output) };
        return layout;
    }
};

LayoutSpec layoutOf (Ch input, Ch sidechain, Ch output) { return { input, sidechain, output }; }

std::string describe (const juce::AudioProcessor::BusesLayout& layout)
{
    juce::StringArray parts;
    for (const auto& bus : layout.inputBuses)
        parts.add (bus.getDescription());
    parts.add ("->");
    for (const auto& bus : layout.outputBuses)
        parts.add (bus.getDescription());
    return parts.joinIntoString (" ").toStdString();
}

// Every test gets a fresh loader; each instance goes before the loader.
class HostTest : public ::testing::TestWithParam<Format>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = loader.load (GetParam(), kRate, kBlock, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    PluginLoader loader;
};

std::string formatLabel (const ::testing::TestParamInfo<Format>& test) { return formatName (test.param); }

// "<format>_<case>" for tests over formats and a table of cases.
template <typename Case>
std::string formatAndCase (const ::testing::TestParamInfo<std::tuple<Format, Case>>& test)
{
    return std::string (formatName (std::get<0> (test.param))) + "_" + std::get<1> (test.param).name;
}

//==============================================================================
TEST_P (HostTest, FindsTheProductAsAnEffect)
{
    juce::String error;
    const auto description = loader.describe (GetParam(), error);

    ASSERT_EQ (description.name, "VX-750 Tuner") << error;
    EXPECT_EQ (description.pluginFormatName, formatName (GetParam()));
    EXPECT_EQ (description.manufacturerName, "Norvek");

    // JUCE's LV2 hosting reads no version from the bundle.
    EXPECT_EQ (description.version, GetParam() == Format::vst3 ? "1.0.0" : "");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 3); // stereo in and the mono side-chain
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST_P (HostTest, OffersInAndOutWithAMonoSidechain)
{
    const auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    ASSERT_EQ (plugin->getBusCount (true), 2);
    ASSERT_EQ (plugin->getBusCount (false), 1);

    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "In");
    EXPECT_EQ (plugin->getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Out");

    EXPECT_EQ (plugin->getChannelLayoutOfBus (true, 0), Set::stereo());
    EXPECT_EQ (plugin->getChannelLayoutOfBus (true, 1), Set::mono());
    EXPECT_EQ (plugin->getChannelLayoutOfBus (false, 0), Set::stereo());

    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getLatencySamples(), 0);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostTest, ::testing::Values (Format::vst3, Format::lv2), formatLabel);

//==============================================================================
// Bus layouts a host may ask for. VST3 negotiates them with the plug-in; an
// LV2 plug-in has fixed ports, so JUCE's LV2 hosting accepts only the
// declared one (stereo through with the mono side-chain, which it may not
// switch off because the bus is on by default).
struct LayoutCase
{
    const char* name;
    LayoutSpec layout;
    bool vst3Accepts;
    bool lv2Accepts;
};

void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTest : public ::testing::TestWithParam<std::tuple<Format, LayoutCase>>
{
protected:
    PluginLoader loader;
};

TEST_P (LayoutTest, AcceptsOnlyTheLayoutsTheTunerSupports)
{
    const auto [format, c] = GetParam();
    const bool accepted = format == Format::vst3 ? c.vst3Accepts : c.lv2Accepts;

    juce::String error;
    const auto plugin = loader.load (format, kRate, kBlock, error);
    ASSERT_NE (plugin, nullptr) << error;

    const auto before = plugin->getBusesLayout();
    const juce::AudioProcessor::BusesLayout requested = c.layout;
    EXPECT_EQ (plugin->checkBusesLayoutSupported (requested), accepted) << describe (requested);
    EXPECT_EQ (plugin->setBusesLayout (requested), accepted) << describe (requested);
    EXPECT_TRUE (plugin->getBusesLayout() == (accepted ? requested : before))
        << "now " << describe (plugin->getBusesLayout());
}

const LayoutCase kLayouts[] = {
    { "StereoWithSidechain", layoutOf (Ch::stereo, Ch::mono, Ch::stereo), true, true },
    { "MonoWithSidechain", layoutOf (Ch::mono, Ch::mono, Ch::mono), true, false },
    { "StereoSidechainOff", layoutOf (Ch::stereo, Ch::disabled, Ch::stereo), true, false },
    { "MonoSidechainOff", layoutOf (Ch::mono, Ch::disabled, Ch::mono), true, false },
    { "StereoSidechain", layoutOf (Ch::stereo, Ch::stereo, Ch::stereo), true, false },
    { "MonoToStereo", layoutOf (Ch::mono, Ch::mono, Ch::stereo), false, false },
    { "StereoToMono", layoutOf (Ch::stereo, Ch::mono, Ch::mono), false, false },
    { "SurroundSidechain", layoutOf (Ch::stereo, Ch::surround, Ch::stereo), false, false },
    { "SurroundThrough", layoutOf (Ch::surround, Ch::mono, Ch::surround), false, false },
};

INSTANTIATE_TEST_SUITE_P (Formats, LayoutTest,
                          ::testing::Combine (::testing::Values (Format::vst3, Format::lv2),
                                              ::testing::ValuesIn (kLayouts)),
                          formatAndCase<LayoutCase>);

//==============================================================================
// The four parameters as a host shows them. A VST3 host reaches the
// plug-in's own texts; JUCE's LV2 hosting has no text exchange with the
// plug-in and prints plain numbers, apart from the toggles' "Off" and "On"
// scale points, and shows no unit.
struct TextCase
{
    float normalised;
    const char* text;
};

struct ParameterCase
{
    const char* id;
    const char* name;
    float defaultNormalised;
    float plainAt0;
    float plainAt1;
    const char* vst3Label;
    std::vector<TextCase> vst3Texts;    // normalised value -> the plug-in's text
    std::vector<TextCase> vst3Parsing;  // the plug-in's parsing: text -> normalised value
    bool toggle;
};

void PrintTo (const ParameterCase& c, std::ostream* os) { *os << c.id; }

const ParameterCase kParameters[] = {
    { "reference", "Reference", 25.0f / 51.0f, 415.0f, 466.0f, "Hz",
      { { 0.0f, "415 Hz" }, { 25.0f / 51.0f, "440 Hz" }, { 1.0f, "466 Hz" } },
      { { 26.0f / 51.0f, "441 hz" }, { 26.0f / 51.0f, "441Hz" }, { 0.0f, "none" } }, false },
    { "response", "Response", 0.5f, 0.0f, 1.0f, "",
      { { 0.0f, "0.00" }, { 0.5f, "0.50" }, { 1.0f, "1.00" } },
      { { 0.25f, "0.25" } }, false },
    { "mute", "Mute", 0.0f, 0.0f, 1.0f, "",
      { { 0.0f, "Off" }, { 1.0f, "On" } },
      { { 1.0f, " ON " }, { 1.0f, "1" }, { 0.0f, "0.49" }, { 0.0f, "yes" } }, true },
    { "bypass", "Bypass", 0.0f, 0.0f, 1.0f, "",
      { { 0.0f, "Off" }, { 1.0f, "On" } },
      { { 1.0f, "on" }, { 0.0f, "off" } }, true },
};

// A parameter's id as JUCE's hosting reports it: JUCE's VST3 wrapper hashes
// the id into a number; an LV2 parameter is a URI under the plug-in's, which
// JUCE's LV2 hosting marks "des:" (a control port would be "sym:").
// Every parameter's id, for messages.
std::string parameterIds (juce::AudioPluginInstance& plugin)
{
    juce::StringArray ids;
    for (auto* parameter : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            ids.add (hosted->getParameterID() + " (" + hosted->getName (100) + ")");
    return ids.joinIntoString (", ").toStdString();
}

class ParameterTest : public ::testing::TestWithParam<std::tuple<Format, ParameterCase>>
{
protected:
    PluginLoader loader;
};

TEST_P (ParameterTest, ShowsNameRangeDefaultAndTexts)
{
    const auto [format, c] = GetParam();

    juce::String error;
    const auto plugin = loader.load (format, kRate, kBlock, error);
    ASSERT_NE (plugin, nullptr) << error;

    auto* parameter = findParameter (*plugin, format, c.id);

    // An LV2 plug-in's bypass is its "enabled" port, not a parameter.
    if (format == Format::lv2 && juce::String (c.id) == "bypass")
    {
        EXPECT_EQ (parameter, nullptr) << parameterIds (*plugin);
        return;
    }

    ASSERT_NE (parameter, nullptr) << hostedId (format, c.id) << " not in " << parameterIds (*plugin);

    EXPECT_EQ (parameter->getName (100), c.name);
    EXPECT_TRUE (parameter->isAutomatable());
    EXPECT_NEAR (parameter->getDefaultValue(), c.defaultNormalised, 1.0e-6f);
    EXPECT_NEAR (parameter->getValue(), c.defaultNormalised, 1.0e-6f);

    if (c.toggle)
    {
        EXPECT_EQ (parameter->getNumSteps(), 2);
    }

    if (format == Format::vst3)
    {
        EXPECT_EQ (parameter->getLabel(), c.vst3Label);

        for (const auto& t : c.vst3Texts)
            EXPECT_EQ (parameter->getText (t.normalised, 100), t.text) << "at " << t.normalised;

        for (const auto& t : c.vst3Parsing)
            EXPECT_NEAR (parameter->getValueForText (t.text), t.normalised, 1.0e-6f) << "'" << t.text << "'";
    }
    else
    {
        EXPECT_EQ (parameter->getLabel(), "");

        if (c.toggle)
        {
            EXPECT_EQ (parameter->getText (0.0f, 100), "Off");
            EXPECT_EQ (parameter->getText (1.0f, 100), "On");
            EXPECT_EQ (parameter->getValueForText ("On"), 1.0f);
            EXPECT_EQ (parameter->getValueForText ("Off"), 0.0f);
        }
        else
        {
            // The range shows in the plain values at both ends.
            EXPECT_FLOAT_EQ (parameter->getText (0.0f, 100).getFloatValue(), c.plainAt0);
            EXPECT_FLOAT_EQ (parameter->getText (1.0f, 100).getFloatValue(), c.plainAt1);
            EXPECT_FLOAT_EQ (parameter->getValueForText (juce::String (c.plainAt1)), 1.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, ParameterTest,
                          ::testing::Combine (::testing::Values (Format::vst3, Format::lv2),
                                              ::testing::ValuesIn (kParameters)),
                          formatAndCase<ParameterCase>);

TEST_P (HostTest, ListsTheParametersWithBypassAsTheHostsSwitch)
{
    const auto format = GetParam();
    const auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_EQ (bypass->getValue(), 0.0f);

    juce::StringArray ids;
    for (auto* parameter : plugin->getParameters())
        ids.add (dynamic_cast<juce::HostedAudioProcessorParameter&> (*parameter).getParameterID());

    if (format == Format::vst3)
    {
        // Exactly the tuner's parameters, in its order; its "bypass" is the
        // host's bypass switch.
        const juce::StringArray expected { hostedId (format, "reference"), hostedId (format, "response"),
                                           hostedId (format, "mute"), hostedId (format, "bypass") };
        EXPECT_EQ (ids, expected);
        EXPECT_EQ (bypass, findParameter (*plugin, format, "bypass"));
    }
    else
    {
        // JUCE's LV2 hosting lists the parameters by URI, after the host's
        // bypass switch: JUCE's "enabled" port (shown inverted), which JUCE's
        // LV2 wrapper copies into "bypass" before every block. "bypass" itself
        // is not offered.
        const juce::StringArray expected { "sym:enabled", hostedId (format, "mute"), hostedId (format, "reference"),
                                           hostedId (format, "response") };
        EXPECT_EQ (ids, expected);
    }
}

//==============================================================================
// Audio through the hosted plug-in at the rates and block sizes hosts use.
struct ProcessCase
{
    Format format;
    const char* name;
    LayoutSpec layout;
};

void PrintTo (const ProcessCase& c, std::ostream* os) { *os << formatName (c.format) << ' ' << c.name; }

enum class Expect
{
    input,
    silence
};

class ProcessTest : public ::testing::TestWithParam<ProcessCase>
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = loader.load (GetParam().format, kRate, kBlock, error);
        ASSERT_NE (plugin, nullptr) << error;
        ASSERT_TRUE (plugin->setBusesLayout (GetParam().layout)) << describe (GetParam().layout);

        mute = findParameter (*plugin, GetParam().format, "mute");
        bypass = plugin->getBypassParameter();
        ASSERT_NE (mute, nullptr);
        ASSERT_NE (bypass, nullptr);
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    // Runs blocks of fresh noise (the side-chain gets its own) covering at
    // least three blocks and 2048 samples, and checks every output sample.
    ::testing::AssertionResult run (int blockSize, Expect expect)
    {
        const int inputs = plugin->getTotalNumInputChannels();
        const int outputs = plugin->getTotalNumOutputChannels();
        const int mainInputs = plugin->getChannelCountOfBus (true, 0);

        juce::AudioBuffer<float> buffer (std::max (inputs, outputs), blockSize);
        juce::AudioBuffer<float> sent (inputs, blockSize);
        juce::MidiBuffer midi;
        std::uniform_real_distribution<float> sample (-1.0f, 1.0f);

        const int blocks = std::max (3, (2048 + blockSize - 1) / blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            for (int ch = 0; ch < inputs; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    sent.setSample (ch, i, sample (random));
            for (int ch = 0; ch < inputs; ++ch)
                buffer.copyFrom (ch, 0, sent, ch, 0, blockSize);

            plugin->processBlock (buffer, midi);

            for (int ch = 0; ch < outputs; ++ch)
            {
                const float* out = buffer.getReadPointer (ch);
                for (int i = 0; i < blockSize; ++i)
                {
                    const bool ok = expect == Expect::silence
                                      ? out[i] == 0.0f
                                      : ch < mainInputs
                                            && std::memcmp (&out[i], sent.getReadPointer (ch, i), sizeof (float)) == 0;
                    if (! ok)
                        return ::testing::AssertionFailure()
                            << "block " << b << " channel " << ch << " sample " << i << ": " << out[i]
                            << (expect == Expect::silence ? " is not silence"
                                                          : " differs from the input "
                                                                + std::to_string (sent.getSample (ch, i)));
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    PluginLoader loader;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioProcessorParameter* mute = nullptr;
    juce::AudioProcessorParameter* bypass = nullptr;
    std::mt19937 random { 750 };
};

TEST_P (ProcessTest, PassesAudioBitExactMutesAndLetsBypassOverrideMute)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const int blockSize : { 1, 17, 64, 512, 4096 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, blocks of " + juce::String (blockSize));

            plugin->releaseResources();
            plugin->prepareToPlay (rate, blockSize);

            mute->setValueNotifyingHost (0.0f);
            bypass->setValueNotifyingHost (0.0f);
            EXPECT_TRUE (run (blockSize, Expect::input)) << "through";

            mute->setValueNotifyingHost (1.0f);
            EXPECT_TRUE (run (blockSize, Expect::silence)) << "muted";

            bypass->setValueNotifyingHost (1.0f);
            EXPECT_TRUE (run (blockSize, Expect::input)) << "bypassed while muted";

            bypass->setValueNotifyingHost (0.0f);
            EXPECT_TRUE (run (blockSize, Expect::silence)) << "muted again";

            mute->setValueNotifyingHost (0.0f);
            EXPECT_TRUE (run (blockSize, Expect::input)) << "through again";

            if (HasFailure())
                return;
        }
}

INSTANTIATE_TEST_SUITE_P (
    Formats, ProcessTest,
    ::testing::Values (
        ProcessCase { Format::vst3, "Stereo", layoutOf (Ch::stereo, Ch::mono, Ch::stereo) },
        ProcessCase { Format::vst3, "Mono", layoutOf (Ch::mono, Ch::mono, Ch::mono) },
        ProcessCase { Format::vst3, "StereoSidechainOff", layoutOf (Ch::stereo, Ch::disabled, Ch::stereo) },
        ProcessCase { Format::lv2, "Stereo", layoutOf (Ch::stereo, Ch::mono, Ch::stereo) }),
    [] (const auto& test) { return std::string (formatName (test.param.format)) + "_" + test.param.name; });

//==============================================================================
// A project saved with one instance and opened into a new one.
juce::var paramValue (const juce::ValueTree& session, const juce::String& id)
{
    const auto params = session.getChildWithName ("SLOT_PARAMS").getChild (0);
    return params.getChildWithProperty ("id", id).getProperty ("value");
}

// Non-default values, normalised: 452 Hz, 0.25, on.
const std::pair<const char*, float> kChangedValues[] = { { "reference", 37.0f / 51.0f },
                                                         { "response", 0.25f },
                                                         { "mute", 1.0f } };

// Non-default session fields.
const std::pair<const char*, juce::var> kChangedFields[] = { { "strobe", true },
                                                             { "flats", true },
                                                             { "source", 1 },
                                                             { "instanceWindowWidth", 1234 } };

bool hasChangedFields (const juce::ValueTree& session)
{
    const auto global = session.getChildWithName ("GLOBAL");
    for (const auto& [key, value] : kChangedFields)
        if (global[key] != value)
            return false;
    return true;
}

// A host restores state from its own thread, and JUCE's plug-ins on Linux
// keep a message thread of their own, where the tuner finishes the read: its
// parameters change at once, its other fields a moment later. Waits until the
// plug-in's state shows the changed fields (5 s at the most) and returns it.
juce::ValueTree awaitChangedFields (juce::AudioPluginInstance& plugin, Format format)
{
    juce::ValueTree session;
    for (int attempt = 0; attempt < 500; ++attempt)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        session = sessionIn (format, state);
        if (hasChangedFields (session))
            break;
        juce::Thread::sleep (10);
    }
    return session;
}

void processOneBlock (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
                                     kBlock);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

// A fresh instance with the given host state restored; the session it then
// holds comes back through session.
std::unique_ptr<juce::AudioPluginInstance> restored (PluginLoader& loader, Format format,
                                                     const juce::MemoryBlock& state, juce::ValueTree& session)
{
    juce::String error;
    auto plugin = loader.load (format, kRate, kBlock, error);
    if (plugin == nullptr)
    {
        ADD_FAILURE() << error;
        return nullptr;
    }
    plugin->prepareToPlay (kRate, kBlock);
    plugin->setStateInformation (state.getData(), (int) state.getSize());
    session = awaitChangedFields (*plugin, format);
    return plugin;
}

TEST_P (HostTest, StateSavedFromOneInstanceRestoresEveryValueInAFreshOne)
{
    const auto format = GetParam();

    // The parameters the way a host automates them.
    juce::MemoryBlock automated;
    {
        auto first = load();
        ASSERT_NE (first, nullptr);
        first->prepareToPlay (kRate, kBlock);

        for (const auto& [id, value] : kChangedValues)
        {
            auto* parameter = findParameter (*first, format, id);
            ASSERT_NE (parameter, nullptr) << id;
            parameter->setValueNotifyingHost (value);
        }
        ASSERT_NE (first->getBypassParameter(), nullptr);
        first->getBypassParameter()->setValueNotifyingHost (1.0f);
        processOneBlock (*first);

        first->getStateInformation (automated);
        first->releaseResources();
    }

    // The session fields have no host parameter: set them inside the state
    // the host keeps, as a project file would bring them.
    auto edited = sessionIn (format, automated);
    ASSERT_TRUE (edited.hasType ("NORVEK_VXTUNER_SESSION")) << automated.toString();

    auto fields = edited.getChildWithName ("GLOBAL");
    ASSERT_TRUE (fields.isValid());
    EXPECT_EQ ((bool) fields["strobe"], false);
    EXPECT_EQ ((bool) fields["flats"], false);
    EXPECT_EQ ((int) fields["source"], 0);
    EXPECT_EQ ((int) fields["instanceWindowWidth"], 0);
    for (const auto& [key, value] : kChangedFields)
        fields.setProperty (key, value, nullptr);

    const auto project = withSession (format, automated, edited);
    ASSERT_GT (project.getSize(), 0u);

    // Opened into one instance, saved by it, opened into a fresh one.
    juce::MemoryBlock saved;
    {
        juce::ValueTree session;
        auto second = restored (loader, format, project, session);
        ASSERT_NE (second, nullptr);
        ASSERT_TRUE (hasChangedFields (session));
        second->getStateInformation (saved);
        second->releaseResources();
    }

    juce::ValueTree session;
    auto third = restored (loader, format, saved, session);
    ASSERT_NE (third, nullptr);

    // What the plug-in keeps.
    ASSERT_TRUE (session.hasType ("NORVEK_VXTUNER_SESSION"));
    const auto global = session.getChildWithName ("GLOBAL");
    EXPECT_EQ ((bool) global["strobe"], true);
    EXPECT_EQ ((bool) global["flats"], true);
    EXPECT_EQ ((int) global["source"], 1);
    EXPECT_EQ ((int) global["instanceWindowWidth"], 1234);

    EXPECT_EQ ((float) paramValue (session, "reference"), 452.0f);
    EXPECT_EQ ((float) paramValue (session, "response"), 0.25f);
    EXPECT_EQ ((float) paramValue (session, "mute"), 1.0f);

    // An LV2 tuner has no "bypass": the host keeps its enabled port itself.
    if (format == Format::vst3)
        EXPECT_EQ ((float) paramValue (session, "bypass"), 1.0f);
    else
        EXPECT_TRUE (paramValue (session, "bypass").isVoid());

    // What the host sees once a block has passed.
    processOneBlock (*third);
    for (const auto& [id, value] : kChangedValues)
    {
        auto* parameter = findParameter (*third, format, id);
        ASSERT_NE (parameter, nullptr) << id;
        EXPECT_NEAR (parameter->getValue(), value, 1.0e-6f) << id;
    }
    EXPECT_EQ (third->getBypassParameter()->getValue(), 1.0f);

    third->releaseResources();
}

//==============================================================================
// A project whose state for the tuner is damaged: the host lives on and the
// tuner runs as from no state. An LV2 plug-in is handed JUCE's Base64 text,
// whose size JUCE's wrapper allocates before it reads a character; a VST3
// component is handed bytes, which only the product's own reader reads.
TEST_P (HostTest, ADamagedStateLeavesTheHostRunningAndTheTunerAsFromNoState)
{
    const auto format = GetParam();

    juce::MemoryBlock fresh;
    {
        auto first = load();
        ASSERT_NE (first, nullptr);
        first->prepareToPlay (kRate, kBlock);
        first->getStateInformation (fresh);
        first->releaseResources();
    }

    const auto defaults = sessionIn (format, fresh);
    ASSERT_TRUE (defaults.isValid());

    juce::MemoryBlock session;
    {
        juce::MemoryOutputStream out (session, false);
        defaults.writeToStream (out);
    }

    std::vector<std::pair<std::string, juce::MemoryBlock>> projects;

    if (format == Format::lv2)
        for (const char* text : { "-1.AAAA", "4000000000.AAAA", "99999999999999999999.A", "1000000.AAAA", "+3.AAAA",
                                  " 3.AAAA", "3.AA==" })
            projects.emplace_back (text, withStateText (format, fresh, text));

    const juce::String damagedText ("-1.AAAA");
    const std::pair<const char*, juce::MemoryBlock> damagedBytes[] = {
        { "a damaged text's bytes", { damagedText.toRawUTF8(), damagedText.getNumBytesAsUTF8() } },
        { "the first half of a session", { session.getData(), session.getSize() / 2 } },
        { "a session cut before its last byte", { session.getData(), session.getSize() - 1 } },
    };
    for (const auto& [what, bytes] : damagedBytes)
        projects.emplace_back (what, withPluginState (format, fresh, bytes));

    for (const auto& [what, project] : projects)
    {
        SCOPED_TRACE (what);
        ASSERT_GT (project.getSize(), 0u);

        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (kRate, kBlock);
        plugin->setStateInformation (project.getData(), (int) project.getSize());
        processOneBlock (*plugin);

        juce::MemoryBlock after;
        plugin->getStateInformation (after);
        const auto now = sessionIn (format, after);
        EXPECT_TRUE (now.isEquivalentTo (defaults)) << now.toXmlString();
        plugin->releaseResources();
    }
}

} // namespace
} // namespace norvek::host
