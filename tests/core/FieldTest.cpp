/*
 * Exercises Field objects against a TestState: each field is built on a state, set writes a
 * property into one of the state's value trees, and get reads it back, so most checks compare get
 * with the raw property. Traits decide which tree is used, whether a write is saved to the config
 * file and whether an atomic mirror follows. Fields call back into their state, so the state is
 * declared first and destroyed last. Tests that look for a stray save name a config file in a
 * temporary folder and check whether it appears.
 */
#include "Field.h"
#include "TempFolder.h"
#include "TestState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace norvek
{
namespace
{

using test::TempFolder;
using test::TestState;

// Sets three members and leaves the rest of Traits at their own defaults, so a case differs from a
// plain field just in what its arguments name.
Traits traitsFor (FieldScope scope, bool perSlot = false, bool mirrored = false)
{
    Traits t;
    t.scope = scope;
    t.perSlot = perSlot;
    t.realtimeMirror = mirrored;
    return t;
}

// NaN compares unequal to everything, itself included, so a test of the form "is it different from
// the current value" lets it through. That is why it needs a check of its own beside the
// infinities.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

//==============================================================================
// The same checks for every scope: which tree holds the value, defaults, and
// writes that must not happen.
struct ScopeCase
{
    const char* name;
    Traits traits;
    // Matched as text in expectedTree, where a name other than the three listed there selects slot
    // 1's tree.
    const char* treeType; // the tree that must hold the value
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; otherwise it
// would print the struct as raw bytes.
void PrintTo (const ScopeCase& c, std::ostream* os) { *os << c.name; }


class FieldScopes : public ::testing::TestWithParam<ScopeCase>
{
protected:
    // The body runs after the members below are built, so the fields are constructed while slot 0
    // is active and the config file is unset. The cases pass because a field looks both up when it
    // is used, not when it is made.
    FieldScopes()
    {
        state.appConfigFile = temp.file ("config.xml");
        // With slot 1 active, a per-slot write that wrongly went to slot 0 lands in a different
        // tree and is noticed.
        state.activeSlot = 1;
    }

    // The tree the case names, and every other one.
    juce::ValueTree expectedTree()
    {
        const juce::String type (GetParam().treeType);
        // "SLOT_FIELDS" takes the last branch; the index 1 there has to agree with the active slot
        // set in the constructor.
        return type == "APPCONFIG" ? state.appConfigTree
             : type == "TRANSIENT" ? state.transientTree
             : type == "GLOBAL"    ? state.globalTree
                                   : state.slotFields[1];
    }

    // A ValueTree is a reference to shared data, so these copies show the live properties and not
    // a snapshot.
    std::vector<juce::ValueTree> allTrees()
    {
        // Both slots are listed, so a write that reaches the inactive one raises the count in
        // treesHolding.
        return { state.appConfigTree, state.transientTree, state.globalTree, state.slotFields[0], state.slotFields[1] };
    }

    // Gives 0 for a key that was not written and 1 for a key in a single tree; 2 or more means
    // that a write leaked into another scope.
    int treesHolding (const juce::Identifier& key)
    {
        int n = 0;
        for (auto& tree : allTrees())
            n += tree.hasProperty (key) ? 1 : 0;
        return n;
    }

    // Decides whether a config file is expected after a write, since the other scopes must leave
    // the disk alone.
    bool isAppConfig() const { return GetParam().traits.scope == FieldScope::appConfig; }

    // Members are destroyed in reverse order: the fields go first, then the state they refer to,
    // and the folder last.
    TempFolder temp;
    TestState state { 2 };
    // The defaults are true, 7 and 0.25, none of them the zero value of its type, so a read that
    // ignored the default would not pass by accident.
    Field<bool> flag { state, "flag", true, GetParam().traits };
    Field<int> count { state, "count", 7, GetParam().traits };
    Field<float> level { state, "level", 0.25f, GetParam().traits };
};

TEST_P (FieldScopes, AnAbsentPropertyReadsTheDefault)
{
    EXPECT_TRUE (flag.get());
    EXPECT_EQ (count.get(), 7);
    EXPECT_FLOAT_EQ (level.get(), 0.25f);

    // Reading a default must not store it, or an absent field would turn into a written one and,
    // in app config scope, could end up in the file.
    for (const auto* key : { "flag", "count", "level" })
        EXPECT_EQ (treesHolding (key), 0) << key;
}

TEST_P (FieldScopes, SetWritesTheScopesTreeOnly)
{
    // Each value differs from the field's default, because setting a field to what it already
    // reads as writes nothing.
    flag.set (false);
    count.set (-3);
    level.set (0.75f);

    EXPECT_FALSE (flag.get());
    EXPECT_EQ (count.get(), -3);
    EXPECT_FLOAT_EQ (level.get(), 0.75f);

    // Reads the properties directly, without get, so a field that merely remembered its own value
    // would fail here.
    auto tree = expectedTree();
    EXPECT_EQ ((int) tree.getProperty ("count"), -3);
    // 0.75 is exact in binary, so widening the float to a double for storage leaves no rounding
    // error to allow for.
    EXPECT_DOUBLE_EQ ((double) tree.getProperty ("level"), 0.75);

    // Exactly one holder per key, together with the direct reads above, rules out a second copy in
    // another tree.
    for (const auto* key : { "flag", "count", "level" })
        EXPECT_EQ (treesHolding (key), 1) << key;

    // The file has to exist as soon as set returns, so an app config write is not put off until
    // later; for the other scopes it must be missing.
    EXPECT_EQ (state.appConfigFile.existsAsFile(), isAppConfig());
}

// The blocks share one fixture and build on each other: the first leaves the fields absent, the
// second stores numbers, and the third puts a text in place of flag, which is still absent by
// then.
TEST_P (FieldScopes, WritingTheValueItAlreadyHoldsWritesNothing)
{
    // Three ways a field already holds a value: its default while absent, a
    // value set earlier, and a stored text that reads as the value.
    {
        SCOPED_TRACE ("the default of an absent field");
        flag.set (true);
        count.set (7);
        level.set (0.25f);

        for (const auto* key : { "flag", "count", "level" })
            EXPECT_EQ (treesHolding (key), 0) << key;
        // Checked even for scopes that save nothing, where it holds trivially; for app config it
        // shows that the skipped write also skips the save.
        EXPECT_FALSE (state.appConfigFile.exists());
    }
    {
        SCOPED_TRACE ("a value set earlier");
        count.set (12);
        level.set (0.5f);
        // Removes the file which the two sets above left in app config scope, so one that exists
        // afterwards can only come from the repeated sets. In the other scopes there is nothing to
        // delete.
        state.appConfigFile.deleteFile();

        count.set (12);
        level.set (0.5f);

        EXPECT_FALSE (state.appConfigFile.exists());
        EXPECT_EQ (count.get(), 12);
    }
    {
        SCOPED_TRACE ("a stored text that reads as the value");
        // Goes straight to the tree, which does not save, so the missing file below still tells
        // whether set did.
        expectedTree().setProperty ("flag", "1", nullptr);
        flag.set (true);

        // A write would have replaced the text with a bool. The comparison is therefore made on
        // the converted value: "1" reads as true, equal to the argument.
        EXPECT_TRUE (expectedTree().getProperty ("flag").isString());
        EXPECT_FALSE (state.appConfigFile.exists());
    }
}

// The lambda at the end builds the test names from the case names, which must be unique and made
// of letters, digits and underscores for GoogleTest to accept them.
INSTANTIATE_TEST_SUITE_P (
    Scopes, FieldScopes,
    ::testing::Values (ScopeCase { "appConfig", traitsFor (FieldScope::appConfig), "APPCONFIG" },
                       ScopeCase { "session", traitsFor (FieldScope::session), "GLOBAL" },
                       ScopeCase { "sessionPerSlot", traitsFor (FieldScope::session, true), "SLOT_FIELDS" },
                       ScopeCase { "transient", traitsFor (FieldScope::transient), "TRANSIENT" },
                       // Unknown scopes behave as session scope.
                       ScopeCase { "unknownScope", traitsFor ((FieldScope) 7), "GLOBAL" },
                       // perSlot means nothing outside session scope.
                       ScopeCase { "appConfigPerSlot", traitsFor (FieldScope::appConfig, true), "APPCONFIG" }),
    [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
TEST (FieldClamp, SetStoresTheLimitAndGetReadsWithinIt)
{
    TestState state;
    // The nullopt fills the place of the factory value, which then falls back to the default; the
    // pair after it is the range, both ends included.
    Field<int> source { state, "source", 0, traitsFor (FieldScope::session), std::nullopt, std::pair { 0, 1 } };
    Field<float> amount { state, "amount", 0.5f, traitsFor (FieldScope::session), std::nullopt,
                          std::pair { 0.0f, 1.0f } };

    struct IntCase { int in; int stored; };
    // Each row stores something other than what the field held before (default 0, then 1, 0, 1, 0,
    // 1), so no row passes because its write was skipped as unchanged.
    for (const auto c : { IntCase { 2, 1 }, IntCase { -1, 0 }, IntCase { 1, 1 }, IntCase { 0, 0 },
                          IntCase { std::numeric_limits<int>::max(), 1 } })
    {
        source.set (c.in);
        EXPECT_EQ ((int) state.globalTree.getProperty ("source"), c.stored) << c.in;
        EXPECT_EQ (source.get(), c.stored) << c.in;
    }

    struct FloatCase { float in; float stored; };
    // Again every row changes the value, from the default 0.5 to 1, 0 and then 0.3.
    for (const auto c : { FloatCase { 1.5f, 1.0f }, FloatCase { -0.25f, 0.0f }, FloatCase { 0.3f, 0.3f } })
    {
        amount.set (c.in);
        // The property holds a double; narrowing it gives back the very float that was widened,
        // even for 0.3, which is not exact in binary.
        EXPECT_FLOAT_EQ ((float) (double) state.globalTree.getProperty ("amount"), c.stored) << c.in;
    }

    // Values stored by other means (a session, a file) read within the range.
    struct StoredCase { juce::var stored; int read; };
    // Conversion comes first and the clamp second: the text "7" becomes 7 and then 1. A double
    // such as 1e300 does not fit an int, and a plain cast of it is undefined in C++, so it has to
    // be limited before or during conversion.
    for (const auto& c : { StoredCase { 5, 1 }, StoredCase { -3, 0 }, StoredCase { "7", 1 }, StoredCase { 1e300, 1 },
                           StoredCase { -1e300, 0 } })
    {
        state.globalTree.setProperty ("source", c.stored, nullptr);
        EXPECT_EQ (source.get(), c.read) << c.stored.toString();
    }
}

TEST (FieldClamp, BoolReadsTheLimitForItsValue)
{
    TestState state;
    // A clamp of (true, true) pins the value on whatever is stored.
    Field<bool> pinnedOn { state, "pinnedOn", false, traitsFor (FieldScope::transient), std::nullopt,
                           std::pair { true, true } };

    // Nothing is stored yet and the default is false, so the clamp must apply to the default as
    // well as to stored values. With both limits true, false lies below the lower one and reads as
    // true.
    EXPECT_TRUE (pinnedOn.get());
    state.transientTree.setProperty ("pinnedOn", false, nullptr);
    EXPECT_TRUE (pinnedOn.get());
}

//==============================================================================
TEST (FieldSlots, APerSlotFieldFollowsTheActiveSlot)
{
    // A new state starts in slot 0, so the first width goes there.
    TestState state { 3 };
    Field<int> width { state, "width", 0, traitsFor (FieldScope::session, true) };
    Field<int> shared { state, "shared", 0, traitsFor (FieldScope::session) };

    width.set (100);
    shared.set (5);

    // Changing the index is all it takes to switch slots; the fields are not rebuilt or told.
    state.activeSlot = 2;
    // Slot 2 has no width of its own and reads the default, not the 100 of slot 0, while the
    // shared field keeps its 5.
    EXPECT_EQ (width.get(), 0);
    EXPECT_EQ (shared.get(), 5);
    width.set (300);

    state.activeSlot = 0;
    EXPECT_EQ (width.get(), 100);

    EXPECT_EQ ((int) state.slotFields[0].getProperty ("width"), 100);
    // Slot 1 was not active during any write, so nothing may have been created in it.
    EXPECT_FALSE (state.slotFields[1].hasProperty ("width"));
    EXPECT_EQ ((int) state.slotFields[2].getProperty ("width"), 300);
    EXPECT_EQ ((int) state.globalTree.getProperty ("shared"), 5);
}

TEST (FieldSlots, AStateHasAtLeastOneSlotWithSlotZeroInitialised)
{
    // Zero and negative counts are raised to one slot, so -4 gives vectors of size 1 and 3 gives
    // size 3. A state without slots would leave activeSlot, which is 0, pointing past the end.
    for (const int slots : { 0, -4, 1, 3 })
    {
        TestState state { slots };
        const auto expected = (size_t) std::max (1, slots);

        EXPECT_EQ (state.slotFields.size(), expected) << slots;
        EXPECT_EQ (state.slotParams.size(), expected) << slots;
        // ASSERT and not EXPECT, because the next line indexes the vector and must not run if it
        // is empty.
        ASSERT_EQ (state.initialized.size(), expected) << slots;
        EXPECT_TRUE (state.initialized[0]);
        // Together with the line above this means slot 0 and no other: with three slots the flags
        // are true, false, false.
        EXPECT_EQ (std::count (state.initialized.begin(), state.initialized.end(), true), 1);
        EXPECT_EQ (state.activeSlot, 0);

        for (auto& tree : state.slotFields)
            EXPECT_EQ (tree.getType().toString(), "SLOT_FIELDS");
        // The parameter trees stay invalid until attachParameters fills them with copies of the
        // processor's parameters.
        for (auto& tree : state.slotParams)
            EXPECT_FALSE (tree.isValid());

        // A per-slot round trip shows that slot 0 can be used at once, even when the requested
        // count was 0 or negative.
        Field<int> width { state, "width", 0, traitsFor (FieldScope::session, true) };
        width.set (640);
        EXPECT_EQ (width.get(), 640);
    }
}

//==============================================================================
TEST (FieldMirror, FollowsEverySetAndTreeChangesOnRefresh)
{
    TestState state;
    Field<int> source { state, "source", 0, traitsFor (FieldScope::session, false, true), std::nullopt,
                        std::pair { 0, 1 } };
    Field<float> level { state, "level", 0.5f, traitsFor (FieldScope::appConfig, false, true) };
    Field<bool> plain { state, "plain", false, traitsFor (FieldScope::session) };

    // The mirrors are dereferenced below, so the test stops here if they were not made.
    ASSERT_NE (source.mirror, nullptr);
    ASSERT_NE (level.mirror, nullptr);
    // Without the realtimeMirror trait there is no mirror at all, so code that loads one has to
    // know the field's traits or check for null.
    EXPECT_EQ (plain.mirror, nullptr);

    // Before anything is written the mirror reports the default.
    EXPECT_EQ (source.mirror->load(), 0);
    EXPECT_FLOAT_EQ (level.mirror->load(), 0.5f);

    // The values 2 and -1 are out of range, so the mirror must receive the clamped 1 and 0 and not
    // the argument. The list ends with 1, which the stale check further down relies on.
    for (const int value : { 1, 0, 2, -1, 1 })
    {
        source.set (value);
        EXPECT_EQ (source.mirror->load(), source.get()) << value;
    }

    level.set (0.125f);
    EXPECT_FLOAT_EQ (level.mirror->load(), 0.125f);

    // A tree replaced behind the fields' backs (a session read, a reload)
    // reaches the mirrors when the observers are refreshed.
    state.globalTree.removeProperty ("source", nullptr);
    // Stored as text, so the refresh has to go through the same conversion as get and cannot copy
    // the raw property.
    state.appConfigTree.setProperty ("level", "0.875", nullptr);
    // The property is already gone, yet the mirror keeps the last value set: edits to a tree do
    // not reach it until the refresh.
    EXPECT_EQ (source.mirror->load(), 1);

    state.refreshAllObservers();
    // A removed property sends the mirror back to the default, here 0, rather than leaving it at
    // the last value.
    EXPECT_EQ (source.mirror->load(), 0);
    EXPECT_FLOAT_EQ (level.mirror->load(), 0.875f);
}

//==============================================================================
TEST (FieldKeys, TwoFieldsWithOneKeyInOneTreeShareTheProperty)
{
    TestState state;
    // The two defaults differ, so b reading 9 below can come from neither default, just from the
    // property that a wrote.
    Field<int> a { state, "shared", 1, traitsFor (FieldScope::session) };
    Field<int> b { state, "shared", 2, traitsFor (FieldScope::session) };

    a.set (9);
    EXPECT_EQ (b.get(), 9);
    EXPECT_EQ (state.globalTree.getNumProperties(), 1);
}

TEST (FieldKeys, EntriesFollowRegistrationOrder)
{
    TestState state;
    Field<bool> first { state, "first", true, traitsFor (FieldScope::appConfig) };
    // The last argument is the factory value 4, kept apart from the default 3: get returns the
    // default for an absent property, while the factory value is the one a reset uses.
    Field<int> second { state, "second", 3, traitsFor (FieldScope::session, true), 4 };
    Field<float> third { state, "third", 0.5f, traitsFor (FieldScope::transient, false, true) };

    // Stops the test before the indexing below if an entry is missing.
    ASSERT_EQ (state.entries.size(), 3u);

    const auto& e = state.entries;
    EXPECT_EQ (e[0].key.toString(), "first");
    EXPECT_EQ (e[1].key.toString(), "second");
    EXPECT_EQ (e[2].key.toString(), "third");

    EXPECT_EQ (e[0].type, FieldType::boolean);
    EXPECT_EQ (e[1].type, FieldType::integer);
    EXPECT_EQ (e[2].type, FieldType::floating);

    // The variant's own type must match the field's, not just its value. var has no float type, so
    // the float default is held as a double.
    EXPECT_TRUE (e[0].defaultValue.isBool());
    EXPECT_TRUE (e[1].defaultValue.isInt());
    EXPECT_TRUE (e[2].defaultValue.isDouble());

    // The factory value falls back to the default.
    EXPECT_EQ (e[0].factoryValue, juce::var (true));
    EXPECT_EQ (e[1].factoryValue, juce::var (4));
    EXPECT_EQ (e[2].factoryValue, juce::var (0.5));

    EXPECT_EQ (e[1].traits.scope, FieldScope::session);
    EXPECT_TRUE (e[1].traits.perSlot);
    EXPECT_TRUE (e[2].traits.realtimeMirror);

    // Registering writes nothing.
    EXPECT_EQ (state.appConfigTree.getNumProperties() + state.globalTree.getNumProperties()
                   + state.transientTree.getNumProperties() + state.slotFields[0].getNumProperties(),
               0);
}

//==============================================================================
// A float field never takes a non-finite value.
class NonFiniteFloat : public ::testing::TestWithParam<float>
{
protected:
    // A file is named so that a wrongly accepted value would leave a trace on disk as well as in
    // the tree.
    NonFiniteFloat() { state.appConfigFile = temp.file ("config.xml"); }

    TempFolder temp;
    TestState state;
    // One field has no range and the other has one, because a clamp alone would turn infinity into
    // the limit 1 and so hide a missing check.
    Field<float> response { state, "response", 0.5f, traitsFor (FieldScope::appConfig, false, true) };
    Field<float> clamped { state, "clamped", 0.5f, traitsFor (FieldScope::appConfig), std::nullopt,
                           std::pair { 0.0f, 1.0f } };
};

TEST_P (NonFiniteFloat, SetOnAnAbsentFieldWritesNothing)
{
    response.set (GetParam());
    clamped.set (GetParam());

    EXPECT_FLOAT_EQ (response.get(), 0.5f);
    EXPECT_FLOAT_EQ (clamped.get(), 0.5f);
    // The mirror is checked separately, since it could be updated even though the tree was left
    // alone.
    EXPECT_FLOAT_EQ (response.mirror->load(), 0.5f);
    EXPECT_EQ (state.appConfigTree.getNumProperties(), 0);
    EXPECT_FALSE (state.appConfigFile.exists());
}

TEST_P (NonFiniteFloat, SetKeepsTheCurrentValue)
{
    response.set (0.25f);
    clamped.set (0.75f);
    // Both sets above saved the file; with it gone, one that exists at the end shows that a
    // rejected value was written.
    state.appConfigFile.deleteFile();

    response.set (GetParam());
    clamped.set (GetParam()); // not taken as the limit

    EXPECT_FLOAT_EQ (response.get(), 0.25f);
    EXPECT_FLOAT_EQ (clamped.get(), 0.75f);
    EXPECT_FLOAT_EQ (response.mirror->load(), 0.25f);
    EXPECT_FALSE (state.appConfigFile.exists());
}

// Each test above runs once per value. Negative infinity has its own entry because it would meet
// the lower limit and not the upper one.
INSTANTIATE_TEST_SUITE_P (Values, NonFiniteFloat, ::testing::Values (kNaN, kInf, -kInf));

//==============================================================================
// Values of unexpected types, as a hand-edited config.xml or an old session
// may hold them, go through var's conversions; unusable numbers read as the
// default.
TEST (FieldConversion, StoredValuesOfOtherTypes)
{
    TestState state;
    Field<float> level { state, "level", 0.5f, traitsFor (FieldScope::session) };
    Field<int> mode { state, "mode", 3, traitsFor (FieldScope::session) };
    Field<bool> flag { state, "flag", false, traitsFor (FieldScope::session) };

    struct FloatCase { juce::var stored; float read; };
    // Text without a number converts to 0 and is kept as 0, unlike "nan" and "inf", which convert
    // to non-finite numbers and give the default 0.5. 1e300 is finite as a double but overflows a
    // float, so it gives the default too.
    for (const auto& c : { FloatCase { "0.75", 0.75f }, FloatCase { 2, 2.0f }, FloatCase { true, 1.0f },
                           FloatCase { "abc", 0.0f }, FloatCase { "nan", 0.5f }, FloatCase { "inf", 0.5f },
                           FloatCase { "-inf", 0.5f }, FloatCase { 1e300, 0.5f },
                           FloatCase { std::numeric_limits<double>::quiet_NaN(), 0.5f } })
    {
        state.globalTree.setProperty ("level", c.stored, nullptr);
        const auto read = level.get();
        // Checked on its own so that a failure says whether the value was non-finite or merely
        // wrong.
        EXPECT_TRUE (std::isfinite (read)) << c.stored.toString();
        EXPECT_FLOAT_EQ (read, c.read) << c.stored.toString();
    }

    struct IntCase { juce::var stored; int read; };
    // Fractions are cut toward zero, so 1.9 reads as 1 and -1.9 as -1. Large values stop at the
    // int maximum: 1 << 40 has zeros in its low 32 bits, so simply dropping the upper bits would
    // read as 0. NaN has no nearest int and gives the default 3.
    for (const auto& c : { IntCase { "2", 2 }, IntCase { 1.9, 1 }, IntCase { -1.9, -1 }, IntCase { "abc", 0 },
                           IntCase { "nan", 3 }, IntCase { 1e300, std::numeric_limits<int>::max() },
                           IntCase { (juce::int64) 1 << 40, std::numeric_limits<int>::max() } })
    {
        state.globalTree.setProperty ("mode", c.stored, nullptr);
        EXPECT_EQ (mode.get(), c.read) << c.stored.toString();
    }

    struct BoolCase { juce::var stored; bool read; };
    // A text counts by what it says, not by being non-empty: "0" reads false, while "1" and "true"
    // both read true.
    for (const auto& c : { BoolCase { "1", true }, BoolCase { "0", false }, BoolCase { 1, true },
                           BoolCase { 0.0, false }, BoolCase { "true", true } })
    {
        state.globalTree.setProperty ("flag", c.stored, nullptr);
        EXPECT_EQ (flag.get(), c.read) << c.stored.toString();
    }
}

//==============================================================================
TEST (FieldAppConfig, AChangeWritesTheWholeTreeToConfigXml)
{
    TempFolder temp;
    TestState state;
    // Neither folder exists yet, so saving has to create the parents before it writes the file.
    state.appConfigFile = temp.file ("sub/folder/config.xml");
    Field<bool> blink { state, "inTuneBlink", true, traitsFor (FieldScope::appConfig) };
    Field<float> response { state, "lastResponse", 0.5f, traitsFor (FieldScope::appConfig) };
    Field<int> strobe { state, "strobe", 0, traitsFor (FieldScope::session) };

    // Both app config writes save the whole tree, so the file left by the second still carries the
    // value of the first. The session write adds nothing to it.
    blink.set (false);
    response.set (0.75f);
    strobe.set (1);

    // Parses the file from disk; the result is null if it is missing or malformed, hence the
    // ASSERT before it is used.
    const auto xml = juce::XmlDocument::parse (state.appConfigFile);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("APPCONFIG"));
    EXPECT_EQ (xml->getNumAttributes(), 2);
    // A bool is saved as "0" or "1", which the conversions read back as the same bool.
    EXPECT_EQ (xml->getStringAttribute ("inTuneBlink"), "0");
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("lastResponse"), 0.75);
    EXPECT_FALSE (xml->hasAttribute ("strobe"));
    EXPECT_EQ (xml->getNumChildElements(), 0);
}

TEST (FieldAppConfig, AFailedWriteKeepsTheValueAndReportsThePath)
{
    TempFolder temp;
    // A file where the folder should be: the folder cannot be made.
    const auto blocker = temp.file ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));

    TestState state;
    state.appConfigFile = blocker.getChildFile ("config.xml");
    juce::StringArray errors;
    state.appConfigErrorCallback = [&errors] (const juce::String& message) { errors.add (message); };
    Field<int> width { state, "windowWidth", 0, traitsFor (FieldScope::appConfig) };

    width.set (900);

    // The value stays in the tree although the save failed, so the running program goes on with it
    // and just the copy on disk is lost.
    EXPECT_EQ (width.get(), 900);
    // One failed set gives one report. The size is asserted before the message is indexed.
    ASSERT_EQ (errors.size(), 1);
    EXPECT_EQ (errors[0], "Couldn't write " + state.appConfigFile.getFullPathName() + " (no write access?)");
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
}

TEST (FieldAppConfig, NoFileNamedMeansNothingSaved)
{
    // The config file is left unset. That counts as saving being switched off, not as a failure,
    // so set keeps the value and the error callback stays silent.
    TestState state;
    bool reported = false;
    state.appConfigErrorCallback = [&reported] (const juce::String&) { reported = true; };
    Field<int> width { state, "windowWidth", 0, traitsFor (FieldScope::appConfig) };

    width.set (900);

    EXPECT_EQ (width.get(), 900);
    EXPECT_FALSE (reported);
}

//==============================================================================
// Fields of one State used from several threads at once stay consistent.
TEST (FieldThreads, ConcurrentWritersAndReaders)
{
    TestState state;
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;

    // The fields are created before the first thread starts and the vector is not changed while
    // threads run, so neither registration nor the vector itself is part of the race.
    std::vector<std::unique_ptr<Field<int>>> fields;
    // Even fields are session and odd ones transient, so with four threads each of the two trees
    // has two threads writing to it at once.
    for (int i = 0; i < kThreads; ++i)
        fields.push_back (std::make_unique<Field<int>> (state, juce::Identifier ("f" + juce::String (i)), 0,
                                                        traitsFor (i % 2 == 0 ? FieldScope::session
                                                                              : FieldScope::transient,
                                                                   false, true)));

    std::atomic<bool> mismatch { false };
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it; the references stay
    // valid because the threads are joined before the test ends.
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back ([&, i]
                              {
                                  // A field has one writing thread, which is why a read straight
                                  // after set must return the same round. The neighbour read
                                  // further down uses the other tree: thread 0 writes a session
                                  // field and reads a transient one.
                                  auto& own = *fields[(size_t) i];
                                  // Starts at 1 because the fields already read 0, and setting
                                  // that would write nothing.
                                  for (int r = 1; r <= kRounds; ++r)
                                  {
                                      own.set (r);
                                      if (own.get() != r)
                                          mismatch = true;
                                      (void) fields[(size_t) ((i + 1) % kThreads)]->get();
                                  }
                              });

    // Joining first makes the last writes visible here, so the checks below need no further
    // synchronisation.
    for (auto& t : threads)
        t.join();

    EXPECT_FALSE (mismatch);
    for (auto& f : fields)
    {
        EXPECT_EQ (f->get(), kRounds);
        EXPECT_EQ (f->mirror->load(), kRounds);
    }
}

} // namespace
} // namespace norvek
