/*
 * Checks the tuner's state against a config file in a temporary folder: its defaults, field order
 * and scopes, clamping, and what a reset writes. The tests change fields through set() and then
 * compare what get() returns with the property trees and the file on disk. The app-config values
 * land in appConfigTree and in the XML file, while the session value source lands in globalTree.
 * Because gtest builds a new fixture for every test, no test depends on values another one left
 * behind.
 */
#include "TempFolder.h"
#include "TestState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <set>

namespace norvek::tuner
{
namespace
{

// The folder is declared before the state, so it exists when the state is built and outlives it on
// teardown.
class TunerStateTest : public ::testing::Test
{
protected:
    // Points the state at the temporary file before any test body runs; a field set earlier would
    // be written to whatever path the state had by itself.
    TunerStateTest() { state.appConfigFile = temp.file ("config.xml"); }

    test::TempFolder temp;
    test::TunerTestState state;
};

TEST_F (TunerStateTest, AFreshStateReadsItsDefaults)
{
    test::expectDefaultPreferences (state);
    EXPECT_FALSE (state.strobe.get());
    EXPECT_FALSE (state.flats.get());
    EXPECT_EQ (state.source.get(), (int) Source::internal);
    EXPECT_EQ (state.windowSize.instanceWindowWidth.get(), 0);
    EXPECT_EQ (state.windowSize.mode, 1);

    // Nothing is written until something changes.
    EXPECT_EQ (state.appConfigTree.getNumProperties(), 0);
    // Reading must not create properties: the get() calls above leave both trees empty.
    EXPECT_EQ (state.globalTree.getNumProperties(), 0);
    EXPECT_FALSE (state.appConfigFile.exists());
}

// The table below is compared by index, so inserting, removing or moving a registered field fails
// here until the table is changed in the same way.
TEST_F (TunerStateTest, FieldsAreRegisteredInOrderWithTheirScopes)
{
    struct Expected
    {
        const char* key;
        FieldScope scope;
        bool mirrored;
    };

    const Expected expected[] = {
        { "muteWhileOpen", FieldScope::appConfig, false },  { "rememberSettings", FieldScope::appConfig, false },
        { "lastMode", FieldScope::appConfig, false },       { "lastResponse", FieldScope::appConfig, false },
        { "inTuneBlink", FieldScope::appConfig, false },    { "lastFlats", FieldScope::appConfig, false },
        { "rememberWindowSize", FieldScope::appConfig, false }, { "windowWidth", FieldScope::appConfig, false },
        { "instanceWindowWidth", FieldScope::session, false }, { "strobe", FieldScope::session, false },
        { "flats", FieldScope::session, false },            { "source", FieldScope::session, true },
    };

    // This has to stop the test on a mismatch, because the loop indexes entries by the length of
    // the table.
    ASSERT_EQ (state.entries.size(), std::size (expected));

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& entry = state.entries[i];
        EXPECT_EQ (entry.key.toString(), expected[i].key) << i;
        EXPECT_EQ (entry.traits.scope, expected[i].scope) << expected[i].key;
        EXPECT_EQ (entry.traits.realtimeMirror, expected[i].mirrored) << expected[i].key;
        // No tuner field uses any of these four traits, so setting one on a new field has to be a
        // deliberate change here too.
        EXPECT_FALSE (entry.traits.perSlot || entry.traits.factoryReset || entry.traits.undoable
                      || entry.traits.pinned)
            << expected[i].key;
        EXPECT_EQ (entry.factoryValue, entry.defaultValue) << expected[i].key;
    }
}

// One set() has to agree in three places: the value read back, the session property and the
// mirror. For example 5 is stored as 1 everywhere, not as 5 in the tree and 1 on reading.
TEST_F (TunerStateTest, SourceIsClampedAndItsMirrorFollows)
{
    // Stops here when there is no mirror, since the lines below dereference it.
    ASSERT_NE (state.source.mirror, nullptr);
    EXPECT_EQ (state.source.mirror->load(), 0);

    struct Case { int in; int stored; };
    // The order makes the clamps visible: -1 follows a stored 1 and must bring it down to 0, and 5
    // follows a stored 0 and must raise it to 1.
    for (const auto c : { Case { 1, 1 }, Case { 2, 1 }, Case { -1, 0 }, Case { 0, 0 }, Case { 5, 1 } })
    {
        state.source.set (c.in);
        EXPECT_EQ (state.source.get(), c.stored) << c.in;
        EXPECT_EQ ((int) state.globalTree.getProperty ("source"), c.stored) << c.in;
        EXPECT_EQ (state.source.mirror->load(), c.stored) << c.in;
    }
}

TEST_F (TunerStateTest, TheRememberedResponseStaysAFiniteResponseValue)
{
    struct Case { float in; float read; };
    // The rows run on one state and build on each other. The -0.5 row leaves 0.0, which is why the
    // NaN and infinity rows expect 0.0; infinity is refused and not clamped to 1.0. Moving a row
    // changes what those two should read.
    const Case cases[] = {
        { 0.7f, 0.7f },
        { 1.5f, 1.0f },
        { -0.5f, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f }, // refused: the value before stays
        { std::numeric_limits<float>::infinity(), 0.0f },
        { 0.25f, 0.25f },
    };

    for (const auto& c : cases)
    {
        state.lastResponse.set (c.in);
        EXPECT_FLOAT_EQ (state.lastResponse.get(), c.read) << c.in;
    }

    // A value stored out of range reads within it.
    state.appConfigTree.setProperty ("lastResponse", "3", nullptr);
    // Writing to the tree goes round set(), so the limit has to be applied on reading as well: the
    // text "3" comes back as 1.0.
    EXPECT_FLOAT_EQ (state.lastResponse.get(), 1.0f);
    state.appConfigTree.setProperty ("lastResponse", "nan", nullptr);
    // Text that gives no finite number reads as 0.5, neither the 1.0 read just before nor the 0.25
    // that was set last.
    EXPECT_FLOAT_EQ (state.lastResponse.get(), 0.5f);
}

TEST_F (TunerStateTest, TuningConstantsAndTheirNames)
{
    ASSERT_EQ (state.devKeys.size(), 60u);
    ASSERT_EQ ((size_t) TuningConstants::kCount, 60u);

    // The canonical order, every name written out: the keys are what the
    // developer settings are looked up by, so a shifted or renamed one would
    // bind a value to the wrong constant.
    const char* const expected[] = {
        "devLedBluePeak", "devStrobeSpeed", "devStrobeDeadband", "devStrobePeriod", "devStrobeCurve",
        "devStrobeAttackMs", "devStrobeReleaseMs", "devStrobeIdleMs", "devStrobeScaleRelaxed", "devStrobeScaleFast",
        "devBlinkDeadbandLow", "devBlinkDeadbandHigh", "devBlinkDeadbandLowNote", "devBlinkDeadbandHighNote",
        "devBlinkRearm", "devBlinkAfterMs", "devBlinkOnMs", "devBlinkOffMs", "devBlinkPulses", "devBlinkSide",
        "devBlinkSideOffset", "devBlinkGlow", "devBlinkRearmMs", "devCentsDimUnlit", "devArrowFadeCents",
        "devSmallCutoff", "devCutoff", "devLowerPitchHz", "devGateDb", "devGateMarginDb", "devGateMaxDb",
        "devGateOpenRiseDb", "devHopSamples", "devMinClarity", "devJumpCents", "devHoldMs", "devIdleMs",
        "devIdleParked", "devRiseRelaxedLowMs", "devRiseCentreLowMs", "devRiseFastLowMs", "devFallRelaxedLowMs",
        "devFallCentreLowMs", "devFallFastLowMs", "devRiseRelaxedHighMs", "devRiseCentreHighMs", "devRiseFastHighMs",
        "devFallRelaxedHighMs", "devFallCentreHighMs", "devFallFastHighMs", "devNeedleRiseSluggishness",
        "devNeedleSluggishness", "devNewNoteStepCents", "devResponseLow", "devResponseHigh", "devRiseResponseLow",
        "devRiseResponseHigh", "devResponseLowNote", "devResponseHighNote", "devConfirm"
    };
    // Guards the indexing below, and catches a name added to only one of the two lists.
    ASSERT_EQ (std::size (expected), state.devKeys.size());
    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_EQ (state.devKeys[i].toString(), expected[i]) << i;

    // The second member of insert's result is false when the key is already in the set, so a
    // duplicate is reported by name.
    std::set<juce::String> distinct;
    for (const auto& key : state.devKeys)
    {
        EXPECT_TRUE (key.toString().startsWith ("dev")) << key.toString();
        EXPECT_TRUE (distinct.insert (key.toString()).second) << key.toString() << " twice";
    }

    // The constants are the state's own members.
    EXPECT_FLOAT_EQ (state.devGateDb, -75.0f);
    // A few values of different types are spot-checked here: floats, whole numbers and a flag.
    EXPECT_FLOAT_EQ (state.devHoldMs, 700.0f);
    EXPECT_EQ (state.devHopSamples, 1024);
    EXPECT_TRUE (state.devIdleParked);
    EXPECT_EQ (state.devConfirm, 2);

    // They are not fields: nothing of theirs is registered or written.
    for (const auto& entry : state.entries)
        EXPECT_FALSE (entry.key.toString().startsWith ("dev")) << entry.key.toString();
}

// A reset that finds nothing to change must not create a config file.
TEST_F (TunerStateTest, ResetDefaultsAtDefaultsWritesNothing)
{
    state.resetDefaults();

    EXPECT_EQ (state.appConfigTree.getNumProperties(), 0);
    EXPECT_FALSE (state.appConfigFile.exists());
}

TEST_F (TunerStateTest, ResetDefaultsWritesOnlyTheRememberedDefaultWidthWhenOnlyItDiffers)
{
    state.windowSize.windowWidth.set (900);
    // The set() above has already written the file. Deleting it means that whatever is parsed
    // below was written by the reset alone, while the state in memory still holds 900.
    ASSERT_TRUE (state.appConfigFile.deleteFile());

    state.resetDefaults();

    EXPECT_EQ (state.windowSize.windowWidth.get(), 0);
    const auto xml = juce::XmlDocument::parse (state.appConfigFile);
    // The parser gives null for a missing or malformed file, so this stops before the pointer is
    // used.
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumAttributes(), 1);
    // The fallback of -1 tells a missing attribute from a stored 0.
    EXPECT_EQ (xml->getIntAttribute ("windowWidth", -1), 0);
}

// A reset covers the preferences only. What the user last used (lastMode, lastResponse, lastFlats)
// and the session's own fields have to survive it.
TEST_F (TunerStateTest, ResetDefaultsLeavesSessionFieldsAndRememberedValues)
{
    // Every field is moved off its default first, so a reset that misses a preference, or touches
    // a value it should keep, shows up below.
    state.muteWhileOpen.set (true);
    state.rememberSettings.set (false);
    state.inTuneBlink.set (false);
    state.windowSize.windowWidth.set (900);
    state.lastMode.set (1);
    state.lastResponse.set (0.9f);
    state.lastFlats.set (true);
    state.strobe.set (true);
    state.flats.set (true);
    state.source.set (1);
    state.windowSize.instanceWindowWidth.set (1000);

    state.resetDefaults();

    EXPECT_FALSE (state.muteWhileOpen.get());
    EXPECT_TRUE (state.rememberSettings.get());
    EXPECT_TRUE (state.inTuneBlink.get());
    EXPECT_EQ (state.windowSize.windowWidth.get(), 0);

    EXPECT_EQ (state.lastMode.get(), 1);
    EXPECT_FLOAT_EQ (state.lastResponse.get(), 0.9f);
    EXPECT_TRUE (state.lastFlats.get());
    EXPECT_TRUE (state.strobe.get());
    EXPECT_TRUE (state.flats.get());
    EXPECT_EQ (state.source.get(), 1);
    EXPECT_EQ (state.windowSize.instanceWindowWidth.get(), 1000);

    const auto xml = juce::XmlDocument::parse (state.appConfigFile);
    ASSERT_NE (xml, nullptr);
    // Booleans are stored as the text 1 and 0, and the file must hold the reset values next to the
    // kept lastMode.
    EXPECT_EQ (xml->getStringAttribute ("rememberSettings"), "1");
    EXPECT_EQ (xml->getStringAttribute ("muteWhileOpen"), "0");
    EXPECT_EQ (xml->getStringAttribute ("lastMode"), "1");
}

} // namespace
} // namespace norvek::tuner
