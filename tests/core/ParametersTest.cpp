/*
 * Checks the tuner's four parameters, and the factory functions that build toggles and float
 * parameters. The TunerParameters tests look parameters up by id in a live processor, made afresh
 * for each test, while the ParameterFactories tests build single parameters without one. Two
 * scales are in play: the parameter itself stores and exchanges 0..1 values, while most table
 * entries are plain values such as Hz, and the parameter's own range converts between them. The
 * helpers textOf and plainOf go through that conversion, so the text tests depend on the ranges
 * too.
 */
#include "ParameterFactories.h"
#include "ResponseParameter.h"
#include "TestProcessor.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

namespace norvek
{
namespace
{

// The text a parameter shows for a plain value, and the plain value a text sets.
juce::String textOf (juce::RangedAudioParameter& p, float plain) { return p.getText (p.convertTo0to1 (plain), 0); }

// The text first becomes a 0..1 value and is then mapped back to the range. The way back limits
// the value and snaps it to the range's step, so "443.4 Hz" comes out as 443 where the step is 1.
float plainOf (juce::RangedAudioParameter& p, const juce::String& text)
{
    return p.convertFrom0to1 (p.getValueForText (text));
}

// Holds one processor per test and wraps textOf and plainOf so that cases can name a parameter by
// its id.
class TunerParameters : public ::testing::Test
{
protected:
    // The id has to be one the processor registers, because the result is a reference. The check
    // is an EXPECT since gtest's ASSERT macros only work in functions returning void; it prints
    // the id when the lookup fails.
    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* p = processor.apvts.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    float plainForText (const char* id, const juce::String& text) { return plainOf (parameter (id), text); }
    juce::String textForPlain (const char* id, float plain) { return textOf (parameter (id), plain); }

    // Declared before the processor, so JUCE is initialised before the processor is built and shut
    // down only after it is destroyed. Keep this order of members.
    juce::ScopedJuceInitialiser_GUI juce;
    test::TestProcessor processor;
};

TEST_F (TunerParameters, FlatOrderAndGroups)
{
    // The flat order runs through the groups in turn: three parameters of the tuner group, then
    // bypass from the global one. The same 3 + 1 split is checked on the groups below.
    const juce::StringArray expected { "reference", "response", "mute", "bypass" };
    const auto& all = processor.getParameters();
    // Has to stop the test on a mismatch, since the loop uses the same index for both lists.
    ASSERT_EQ (all.size(), expected.size());

    for (int i = 0; i < all.size(); ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        ASSERT_NE (p, nullptr) << i;
        EXPECT_EQ (p->paramID, expected[i]);
        EXPECT_EQ (p->getVersionHint(), 1) << expected[i];
        EXPECT_TRUE (p->isAutomatable()) << expected[i];
    }

    // Passing false asks for the direct subgroups only, without descending into them.
    const auto groups = processor.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 2);
    EXPECT_EQ (groups[0]->getID(), "tuner");
    EXPECT_EQ (groups[0]->getName(), "Tuner");
    EXPECT_EQ (groups[0]->getSeparator(), "|");
    EXPECT_EQ (groups[0]->getParameters (false).size(), 3);
    EXPECT_EQ (groups[1]->getID(), "global");
    EXPECT_EQ (groups[1]->getName(), "Global");
    EXPECT_EQ (groups[1]->getSeparator(), "|");
    EXPECT_EQ (groups[1]->getParameters (false).size(), 1);

    EXPECT_EQ (parameter ("reference").getName (100), "Reference");
    EXPECT_EQ (parameter ("response").getName (100), "Response");
    EXPECT_EQ (parameter ("mute").getName (100), "Mute");
    EXPECT_EQ (parameter ("bypass").getName (100), "Bypass");
    EXPECT_EQ (parameter ("reference").getLabel(), "Hz");
    EXPECT_EQ (parameter ("response").getLabel(), "");
}

TEST_F (TunerParameters, RangesDefaultsAndFactoryValues)
{
    // The field plainDefault is in plain units but factory is on the 0..1 scale. For reference,
    // 440 Hz in 415..466 gives (440 - 415) / (466 - 415) = 25 / 51, about 0.49.
    struct Case { const char* id; float start; float end; float interval; float plainDefault; float factory; };
    const Case cases[] = {
        { "reference", 415.0f, 466.0f, 1.0f, 440.0f, 25.0f / 51.0f },
        { "response", 0.0f, 1.0f, 0.01f, 0.5f, 0.5f },
        { "mute", 0.0f, 1.0f, 1.0f, 0.0f, 0.0f },
        { "bypass", 0.0f, 1.0f, 1.0f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        auto& p = parameter (c.id);
        const auto& range = p.getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, c.start) << c.id;
        EXPECT_FLOAT_EQ (range.end, c.end) << c.id;
        EXPECT_FLOAT_EQ (range.interval, c.interval) << c.id;
        // A skew of 1 makes the mapping linear, which the fractions over 51 in these tests rely
        // on.
        EXPECT_FLOAT_EQ (range.skew, 1.0f) << c.id;
        // The default is stored as 0..1 and so needs converting before the comparison. The next
        // line expects a processor nobody has touched to start at that same default.
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getDefaultValue()), c.plainDefault) << c.id;
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValue()), c.plainDefault) << c.id;

        // A cast sideways from the JUCE parameter type to a separate interface; it succeeds only
        // if the concrete object also derives from that interface.
        auto* factory = dynamic_cast<FactoryDefaultProvider*> (&p);
        ASSERT_NE (factory, nullptr) << c.id;
        EXPECT_FLOAT_EQ (factory->factoryNormalised(), c.factory) << c.id;

        // Each parameter offers the traits interface, yet has to leave the optional empty, meaning
        // that it declares none.
        auto* traits = dynamic_cast<ParameterTraitsProvider*> (&p);
        ASSERT_NE (traits, nullptr) << c.id;
        EXPECT_FALSE (traits->declaredTraits().has_value()) << c.id;
    }

    // The concrete types matter as well: code that casts to a bool parameter or to
    // ResponseParameter gets null if a factory returns another type.
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (&parameter ("mute")), nullptr);
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (&parameter ("bypass")), nullptr);
    EXPECT_NE (dynamic_cast<tuner::ResponseParameter*> (&parameter ("response")), nullptr);
}

TEST_F (TunerParameters, NumericTextsAndParsing)
{
    // Shown texts, then typed texts and the plain values they set; out of
    // range texts give the range's ends, texts without a number its start.
    struct Shown { const char* id; float plain; const char* text; };
    // The plain value is snapped to the range before its text is made, so 415.4 shows as 415 Hz
    // and 440.6 as 441 Hz.
    const Shown shown[] = {
        { "reference", 440.0f, "440 Hz" }, { "reference", 415.4f, "415 Hz" }, { "reference", 466.0f, "466 Hz" },
        { "reference", 440.6f, "441 Hz" }, { "response", 0.5f, "0.50" },      { "response", 1.0f, "1.00" },
        { "response", 0.0f, "0.00" },
    };
    for (const auto& c : shown)
        EXPECT_EQ (textForPlain (c.id, c.plain), c.text) << c.id << " " << c.plain;

    struct Typed { const char* id; const char* text; float plain; };
    // Covers unit case and spacing, rounding to the step, and both ends. Infinity counts as a
    // number too large and gives 466, while "nan" is treated like text without a number and gives
    // 415.
    const Typed typed[] = {
        { "reference", "440 Hz", 440.0f },  { "reference", "441 hz", 441.0f },  { "reference", "441Hz", 441.0f },
        { "reference", "  450 HZ ", 450.0f }, { "reference", "442", 442.0f },   { "reference", "443.4 Hz", 443.0f },
        { "reference", "1000 Hz", 466.0f }, { "reference", "-5", 415.0f },      { "reference", "inf", 466.0f },
        { "reference", "abc", 415.0f },     { "reference", "", 415.0f },        { "reference", "Hz", 415.0f },
        { "reference", "nan", 415.0f },     { "response", "0.75", 0.75f },      { "response", " 0.3 ", 0.3f },
        { "response", "2", 1.0f },          { "response", "abc", 0.0f },        { "response", "nan", 0.0f },
        { "response", "-1", 0.0f },
    };
    for (const auto& c : typed)
    {
        // Checked on the 0..1 scale first, because converting to a plain value limits its input
        // and would hide a result outside that scale. A NaN fails here too, as both comparisons
        // are then false.
        const auto normalised = parameter (c.id).getValueForText (c.text);
        EXPECT_TRUE (normalised >= 0.0f && normalised <= 1.0f) << c.id << " '" << c.text << "'";
        EXPECT_FLOAT_EQ (plainForText (c.id, c.text), c.plain) << c.id << " '" << c.text << "'";
    }

    // Without a step in the range the text function does the rounding itself.
    auto whole = params::makeFloat ("f", "F", { 0.0f, 1000.0f }, 0.0f, "Hz", 0, std::nullopt);
    EXPECT_EQ (textOf (*whole, 415.4f), "415 Hz");
    EXPECT_EQ (textOf (*whole, 440.6f), "441 Hz");
}

TEST_F (TunerParameters, OnOffTextsAndParsing)
{
    for (const auto* id : { "mute", "bypass" })
    {
        auto& p = parameter (id);
        EXPECT_EQ (p.getText (0.0f, 0), "Off") << id;
        EXPECT_EQ (p.getText (1.0f, 0), "On") << id;

        struct Case { const char* text; bool on; };
        // A word has to match as a whole, ignoring case and outer spaces, so "onward" is off.
        // Numbers switch at 0.5, which itself counts as on, and whatever is neither gives off.
        const Case cases[] = {
            { "on", true },     { " ON ", true },  { "On", true },  { "1", true },   { "0.5", true },
            { "0.49", false },  { "off", false },  { "yes", false }, { "", false },  { "nan", false },
            { "onward", false }, { "0", false },
        };

        for (const auto& c : cases)
            EXPECT_FLOAT_EQ (p.getValueForText (c.text), c.on ? 1.0f : 0.0f) << id << " '" << c.text << "'";
    }
}

TEST_F (TunerParameters, ResponseDefaultOverride)
{
    auto* response = dynamic_cast<tuner::ResponseParameter*> (&parameter ("response"));
    ASSERT_NE (response, nullptr);

    // getDefaultValue is called through the base class, the way a host sees the parameter, so the
    // virtual override is what gets tested.
    auto& asParameter = static_cast<juce::AudioProcessorParameter&> (*response);
    // -1 is the initial state and means no override, which leaves the built-in default of 0.5 in
    // force.
    EXPECT_FLOAT_EQ (response->defaultOverride.load(), -1.0f);
    EXPECT_FLOAT_EQ (asParameter.getDefaultValue(), 0.5f);

    struct Case { float moved; float defaultValue; };
    // Zero is a real override and has to give 0, so only negative values mean none: -0.01 falls
    // back to 0.5 just as -1 does. The order also shows that an override can be withdrawn and set
    // again.
    for (const auto c : { Case { 0.8f, 0.8f }, Case { 0.0f, 0.0f }, Case { -1.0f, 0.5f }, Case { 1.0f, 1.0f },
                          Case { -0.01f, 0.5f } })
    {
        response->defaultOverride = c.moved;
        EXPECT_FLOAT_EQ (asParameter.getDefaultValue(), c.defaultValue) << c.moved;
    }

    // The override moves the default only, never the factory value.
    EXPECT_FLOAT_EQ (response->factoryNormalised(), 0.5f);
}

// Every write reaches a parameter through setValue: the host's directly, the
// tree state's, automation's and the attachments' through
// setValueNotifyingHost. A value that is not finite keeps the last good one
// (the default before any); finite values beyond 0..1 are limited to it. The
// audio path's raw value and the saved state follow the parameter.
TEST_F (TunerParameters, NonFiniteWritesKeepTheLastGoodValueAndOthersAreLimited)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    // Here good is the 0..1 value written and goodPlain what it means in the range: 27 / 51 on
    // reference is 415 + 27 = 442 Hz. Good values lie on a step, so snapping doesn't alter them.
    struct Case { const char* id; float good; float goodPlain; float defaultPlain; float start; float end; };
    const Case cases[] = {
        { "reference", 27.0f / 51.0f, 442.0f, 440.0f, 415.0f, 466.0f },
        { "response", 0.3f, 0.3f, 0.5f, 0.0f, 1.0f },
        { "mute", 1.0f, 1.0f, 0.0f, 0.0f, 1.0f },
        { "bypass", 1.0f, 1.0f, 0.0f, 0.0f, 1.0f },
    };

    using Write = void (*) (juce::AudioProcessorParameter&, float);
    // Both routes take the base class, so one table serves each parameter type. The lambdas
    // capture nothing, which lets them convert to the plain function pointer Write.
    const std::pair<const char*, Write> writes[] = {
        { "setValue", [] (juce::AudioProcessorParameter& p, float v) { p.setValue (v); } },
        { "setValueNotifyingHost", [] (juce::AudioProcessorParameter& p, float v) { p.setValueNotifyingHost (v); } },
    };

    // Reads the plain value from a copy of the state, as saving would. The fallback of -12345 lies
    // outside the four ranges, so a missing entry can't pass for a real value.
    auto storedPlain = [this] (const char* id)
    {
        const auto tree = processor.apvts.copyState().getChildWithProperty ("id", id);
        return (float) tree.getProperty ("value", -12345.0f);
    };

    for (const auto& c : cases)
    {
        auto& p = parameter (c.id);
        // The tree state keeps this atomic in plain units, hence the comparison with plain values
        // below rather than with 0..1.
        auto* raw = processor.apvts.getRawParameterValue (c.id);
        ASSERT_NE (raw, nullptr);

        for (const auto& [how, write] : writes)
        {
            const auto at = std::string (c.id) + " by " + how;

            // Before any good value: the default stays.
            p.setValueNotifyingHost (p.getDefaultValue());
            for (const auto bad : { nan, inf, -inf })
            {
                write (p, bad);
                EXPECT_FLOAT_EQ (p.getValue(), p.getDefaultValue()) << at << " " << bad;
                EXPECT_FLOAT_EQ (raw->load(), c.defaultPlain) << at << " " << bad;
            }

            // Goes through setValueNotifyingHost whichever route is being tested, as its call to
            // the listeners brings the tree state's raw value up to date before the bad writes
            // begin.
            p.setValueNotifyingHost (c.good);
            for (const auto bad : { nan, inf, -inf })
            {
                write (p, bad);
                EXPECT_FLOAT_EQ (p.getValue(), c.good) << at << " " << bad;
                EXPECT_FLOAT_EQ (raw->load(), c.goodPlain) << at << " " << bad;
                EXPECT_FLOAT_EQ (storedPlain (c.id), c.goodPlain) << at << " " << bad;
            }

            // Finite values are limited instead of refused: -1 ends at 0, which is 415 Hz on
            // reference, and 2 below ends at 1, which is 466 Hz.
            write (p, -1.0f);
            EXPECT_FLOAT_EQ (p.getValue(), 0.0f) << at;
            EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValue()), c.start) << at;

            write (p, 2.0f);
            EXPECT_FLOAT_EQ (p.getValue(), 1.0f) << at;
            EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValue()), c.end) << at;

            // A good value afterwards is taken as usual.
            write (p, c.good);
            EXPECT_FLOAT_EQ (p.getValue(), c.good) << at;
        }
    }
}

//==============================================================================
TEST (ParameterFactories, FactoryValuesDefaultToTheDefaultValue)
{
    // Starts at 0 and spans 10, so a plain value divided by 10 is the expected result: 2 gives 0.2
    // and 7.5 gives 0.75.
    const juce::NormalisableRange<float> range { 0.0f, 10.0f, 0.5f, 1.0f };

    EXPECT_FLOAT_EQ (params::makeFloat ("a", "A", range, 2.0f, {}, 1, std::nullopt)->factoryNormalised(), 0.2f);
    EXPECT_FLOAT_EQ (params::makeFloat ("a", "A", range, 2.0f, {}, 1, 7.5f)->factoryNormalised(), 0.75f);
    // Outside the range: clamped to 0..1.
    EXPECT_FLOAT_EQ (params::makeFloat ("a", "A", range, 2.0f, {}, 1, 20.0f)->factoryNormalised(), 1.0f);

    EXPECT_FLOAT_EQ (params::toggle ("t", "T", true, "Off", "On", std::nullopt)->factoryNormalised(), 1.0f);
    // An explicit false has to win over a default of true, so the factory must tell an empty
    // optional from one that holds false.
    EXPECT_FLOAT_EQ (params::toggle ("t", "T", true, "Off", "On", false)->factoryNormalised(), 0.0f);
    EXPECT_FLOAT_EQ (params::toggle ("t", "T", false, "Off", "On", true)->factoryNormalised(), 1.0f);

    // The default value itself is untouched by the factory value.
    auto t = params::toggle ("t", "T", false, "Off", "On", true);
    EXPECT_FALSE (t->get());
}

TEST (ParameterFactories, DecimalsAndLabels)
{
    // No interval is given, so nothing snaps and 3.14159 reaches the text function whole; the
    // digits shown depend on the decimals argument alone.
    const juce::NormalisableRange<float> range { 0.0f, 100.0f };
    auto gain = params::makeFloat ("gain", "Gain", range, 0.0f, "dB", 2, std::nullopt);
    auto plain = params::makeFloat ("plain", "Plain", range, 0.0f, {}, 1, std::nullopt);

    EXPECT_EQ (textOf (*gain, 3.14159f), "3.14 dB");
    EXPECT_EQ (textOf (*plain, 3.14159f), "3.1");
    // The unit is accepted in another case or left out. The parameter without a label still reads
    // 12.5 from "12.5 dB", so a trailing unit it doesn't know is no obstacle.
    EXPECT_FLOAT_EQ (plainOf (*gain, "12.5 DB"), 12.5f);
    EXPECT_FLOAT_EQ (plainOf (*gain, "12.5"), 12.5f);
    EXPECT_FLOAT_EQ (plainOf (*plain, "12.5 dB"), 12.5f);
    EXPECT_EQ (gain->getLabel(), "dB");
    EXPECT_EQ (gain->paramID, "gain");
    EXPECT_EQ (gain->getName (100), "Gain");
}

} // namespace
} // namespace norvek
