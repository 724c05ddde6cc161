/*
 * Checks what a session contains when written and what happens when it is read into another state.
 * A typical test writes a session from one instance, changes it as a ValueTree through edited(),
 * reads it into a second instance and compares the fields, parameters and trees. The reading
 * instance is often moved away from its defaults first, so that a reset can be told apart from a
 * value left alone. The tuner has a single slot, so a small state with three slots covers slot
 * numbers, the initialised flags and pinned fields.
 */
#include "Field.h"
#include "StateTestSupport.h"
#include "TestState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace norvek
{
namespace
{

using test::TunerInstance;

// Uses JUCE's reader and not readSession, so the tests see what was really written, before any
// value is dropped or limited.
juce::ValueTree treeOf (const juce::MemoryBlock& block) { return juce::ValueTree::readFromData (block.getData(), block.getSize()); }

juce::MemoryBlock blockOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    tree.writeToStream (out);
    return block;
}

// A written session changed by `edit`.
template <typename Edit>
juce::MemoryBlock edited (const juce::MemoryBlock& session, Edit&& edit)
{
    // The tree is built anew from the block, so the session passed in stays unchanged and can be
    // edited again. ValueTree objects are handles to shared nodes, so an edit made through a child
    // handle changes this tree too.
    auto tree = treeOf (session);
    edit (tree);
    return blockOf (tree);
}

// Looks in the first slot's parameters. The root is passed by value, but it is a handle to the
// same nodes, so setting a property on the result changes the caller's tree.
juce::ValueTree parameterNode (juce::ValueTree root, const juce::String& id)
{
    return root.getChildWithName ("SLOT_PARAMS").getChild (0).getChildWithProperty ("id", id);
}

class Session : public ::testing::Test
{
protected:
    // A tuner with every field and parameter away from its default.
    static void changeEverything (TunerInstance& t)
    {
        t.state.strobe.set (true);
        t.state.flats.set (true);
        t.state.source.set (1);
        t.state.windowSize.instanceWindowWidth.set (1234);
        t.setPlain ("reference", 452.0f);
        t.setPlain ("response", 0.8f);
        t.setPlain ("mute", 1.0f);
        t.setPlain ("bypass", 1.0f);
    }

    // The counterpart of changeEverything(), with the same values. A field or parameter added to
    // one has to be added to the other, or the round trip does not cover it. The mirror is checked
    // separately because it is a second copy of the source.
    static void expectEverythingChanged (TunerInstance& t)
    {
        EXPECT_TRUE (t.state.strobe.get());
        EXPECT_TRUE (t.state.flats.get());
        EXPECT_EQ (t.state.source.get(), 1);
        EXPECT_EQ (t.state.source.mirror->load(), 1);
        EXPECT_EQ (t.state.windowSize.instanceWindowWidth.get(), 1234);
        EXPECT_FLOAT_EQ (t.plain ("reference"), 452.0f);
        EXPECT_FLOAT_EQ (t.plain ("response"), 0.8f);
        EXPECT_FLOAT_EQ (t.plain ("mute"), 1.0f);
        EXPECT_FLOAT_EQ (t.plain ("bypass"), 1.0f);
    }

    // Tests create their instances as local variables, so JUCE is already running by then and
    // outlives them.
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (Session, RoundTripsEveryFieldAndParameter)
{
    // b starts at its defaults, so each changed value found in it must have come from the session.
    TunerInstance a, b;
    changeEverything (a);

    ASSERT_TRUE (b.read (a.session()));
    expectEverythingChanged (b);

    // And back again, from the restored instance.
    TunerInstance c;
    // Reading from b and not from a shows that a restored instance also writes a complete session.
    ASSERT_TRUE (c.read (b.session()));
    expectEverythingChanged (c);
}

TEST_F (Session, WrittenLayout)
{
    TunerInstance t;
    const auto root = treeOf (t.session());

    EXPECT_EQ (root.getType().toString(), "NORVEK_VXTUNER_SESSION");
    EXPECT_EQ (t.state.sessionType().toString(), "NORVEK_VXTUNER_SESSION");
    // The names and positions are compared literally, so renaming or reordering a property fails
    // here, where a plain round trip would still pass.
    ASSERT_EQ (root.getNumProperties(), 3);
    EXPECT_EQ (root.getPropertyName (0).toString(), "schemaVersion");
    EXPECT_EQ (root.getPropertyName (1).toString(), "activeSlot");
    EXPECT_EQ (root.getPropertyName (2).toString(), "initialized");
    EXPECT_EQ ((int) root["schemaVersion"], 1);
    EXPECT_EQ ((int) root["activeSlot"], 0);
    // The flags are stored as bits, one for each slot. With one initialised slot this gives 1.
    EXPECT_EQ ((int) root["initialized"], 1);

    ASSERT_EQ (root.getNumChildren(), 3);
    const auto global = root.getChild (0);
    EXPECT_EQ (global.getType().toString(), "GLOBAL");
    ASSERT_EQ (global.getNumProperties(), 4);
    EXPECT_EQ (global.getPropertyName (0).toString(), "instanceWindowWidth");
    EXPECT_EQ (global.getPropertyName (3).toString(), "source");
    EXPECT_EQ (root.getChild (1).getType().toString(), "SLOT_FIELDS");
    // The node is written even though the tuner has no fields that differ by slot, so it is
    // present but empty.
    EXPECT_EQ (root.getChild (1).getNumProperties(), 0);

    const auto slotParams = root.getChild (2);
    EXPECT_EQ (slotParams.getType().toString(), "SLOT_PARAMS");
    ASSERT_EQ (slotParams.getNumChildren(), 1);
    const auto params = slotParams.getChild (0);
    EXPECT_EQ (params.getType().toString(), "PARAMS");
    ASSERT_EQ (params.getNumChildren(), 4);
    for (const auto& p : params)
    {
        EXPECT_EQ (p.getType().toString(), "PARAM");
        EXPECT_TRUE (p.hasProperty ("value"));
    }
    EXPECT_DOUBLE_EQ ((double) parameterNode (root, "reference")["value"], 440.0);
}

TEST_F (Session, OtherDataChangesNothing)
{
    TunerInstance t;
    changeEverything (t);
    const auto before = t.session();

    // Another state type's session, the processor's earlier XML state, and
    // things that are no session at all.
    test::TestState other;
    juce::MemoryBlock otherSession;
    other.writeSession (otherSession);

    juce::MemoryBlock xmlState;
    t.processor.getStateInformation (xmlState);

    // A well-formed tree whose root has the wrong type. It must be refused for its name and not
    // because it cannot be parsed.
    const auto foreign = blockOf (treeOf (before).getChildWithName ("GLOBAL"));

    for (const auto& data : { otherSession, xmlState, foreign, juce::MemoryBlock ("hello", 5), juce::MemoryBlock() })
    {
        EXPECT_FALSE (t.read (data));
        EXPECT_EQ (t.session(), before);
    }

    // A null pointer with a positive size and a valid pointer with a negative size are both
    // refused before they can do any harm to the state.
    EXPECT_FALSE (t.state.readSession (nullptr, 100));
    EXPECT_FALSE (t.state.readSession (before.getData(), -1));
    EXPECT_FALSE (t.state.restoreParamsFromSession (otherSession.getData(), (int) otherSession.getSize()));
    EXPECT_EQ (t.session(), before);
    expectEverythingChanged (t);
}

TEST_F (Session, AGlobalWithoutSourceResetsSourceAndItsMirror)
{
    // b holds source 1, so reading 0 afterwards shows that a missing property resets the field and
    // does not keep the old value. The mirror has to follow although the session never mentions
    // the source.
    TunerInstance a, b;
    changeEverything (b);

    const auto session = edited (a.session(), [] (juce::ValueTree& root)
                                 { root.getChildWithName ("GLOBAL").removeProperty ("source", nullptr); });
    ASSERT_TRUE (b.read (session));
    EXPECT_EQ (b.state.source.get(), 0);
    EXPECT_EQ (b.state.source.mirror->load(), 0);
}

TEST_F (Session, ASessionWithoutGlobalOrParametersKeepsWhatItLacks)
{
    TunerInstance a, b;
    changeEverything (a);
    const auto session = a.session();

    // b now differs from the session in strobe and reference, so anything taken from a would show.
    // Writing a session stores the current parameters in the slot's tree. That leaves 430 in the
    // tree and 420 in the live parameter, and the read below must bring back 430.
    changeEverything (b);
    b.state.strobe.set (false);
    b.setPlain ("reference", 430.0f);
    b.session(); // the slot's tree now holds 430 Hz
    b.setPlain ("reference", 420.0f);

    const auto noGlobal = edited (session, [] (juce::ValueTree& root)
                                  {
                                      // Without the whole GLOBAL node the fields keep their
                                      // values, unlike a GLOBAL that is present but lacks one
                                      // property, which resets that field.
                                      root.removeChild (root.getChildWithName ("GLOBAL"), nullptr);
                                      root.getChildWithName ("SLOT_PARAMS").removeAllChildren (nullptr);
                                  });
    ASSERT_TRUE (b.read (noGlobal));
    EXPECT_FALSE (b.state.strobe.get());
    // The parameters return to the tree last stored for the slot.
    EXPECT_FLOAT_EQ (b.plain ("reference"), 430.0f);
}

TEST_F (Session, TuningConstantsAreNeverWrittenAndDroppedOnReading)
{
    TunerInstance t;
    // Put straight into the tree, without going through a field, to show that writing filters it
    // out.
    t.state.globalTree.setProperty ("devHoldMs", 5.0, nullptr);
    const auto written = treeOf (t.session());
    EXPECT_FALSE (written.getChildWithName ("GLOBAL").hasProperty ("devHoldMs"));

    const auto session = edited (t.session(), [] (juce::ValueTree& root)
                                 {
                                     // Now the constants are placed in the data itself, one among
                                     // the global fields and one in the slot. The read succeeds
                                     // but must leave both out, and it also clears the one set
                                     // directly above.
                                     root.getChildWithName ("GLOBAL").setProperty ("devHoldMs", 5.0, nullptr);
                                     root.getChildWithName ("SLOT_FIELDS").setProperty ("devGateDb", 1.0, nullptr);
                                 });
    ASSERT_TRUE (t.read (session));
    EXPECT_FALSE (t.state.globalTree.hasProperty ("devHoldMs"));
    EXPECT_FALSE (t.state.slotFields[0].hasProperty ("devGateDb"));
}

TEST_F (Session, UnusableValuesAreDroppedAndOddNumbersLimited)
{
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<double>::infinity();

    TunerInstance a, b;
    // Moves b away from its defaults, so that falling back is visible: the width goes from 1234 to
    // 0 and the reference from 452 to 440.
    changeEverything (b);

    const auto session = edited (a.session(), [&] (juce::ValueTree& root)
                                 {
                                     // A finite number far beyond the range of an int. It is
                                     // limited to the tuner's one slot, which is slot 0.
                                     root.setProperty ("activeSlot", 1.0e30, nullptr);
                                     root.setProperty ("schemaVersion", -inf, nullptr);
                                     auto global = root.getChildWithName ("GLOBAL");
                                     global.setProperty ("instanceWindowWidth", inf, nullptr);
                                     // Also finite, but too large for an int. The property is
                                     // dropped and the source returns to 0.
                                     global.setProperty ("source", 1.0e300, nullptr);
                                     global.setProperty ("strobe", nan, nullptr);
                                     parameterNode (root, "reference").setProperty ("value", nan, nullptr);
                                     parameterNode (root, "response").setProperty ("value", 1.0e300, nullptr);
                                     // Stored as text, and too large for a double once it is
                                     // converted to a number.
                                     parameterNode (root, "mute").setProperty ("value", "1e999", nullptr);
                                     parameterNode (root, "bypass").setProperty ("value", -inf, nullptr);
                                 });
    ASSERT_TRUE (b.read (session));

    EXPECT_FALSE (b.state.globalTree.hasProperty ("instanceWindowWidth"));
    EXPECT_FALSE (b.state.globalTree.hasProperty ("source"));
    EXPECT_FALSE (b.state.globalTree.hasProperty ("strobe"));
    EXPECT_EQ (b.state.windowSize.instanceWindowWidth.get(), 0);
    EXPECT_EQ (b.state.source.get(), 0);
    EXPECT_FALSE (b.state.strobe.get());
    EXPECT_EQ (b.state.activeSlot, 0);

    // A parameter whose stored value is unusable takes its default.
    EXPECT_FLOAT_EQ (b.plain ("reference"), 440.0f);
    // 1e300 is finite as a double but overflows a float. The response takes its default and is not
    // limited to the top of its range.
    EXPECT_FLOAT_EQ (b.plain ("response"), 0.5f);
    EXPECT_FLOAT_EQ (b.plain ("mute"), 0.0f);
    EXPECT_FLOAT_EQ (b.plain ("bypass"), 0.0f);
}

TEST_F (Session, TheParameterStateNeverSharesTheSlotsTree)
{
    TunerInstance a, b;
    changeEverything (a);
    ASSERT_TRUE (b.read (a.session()));

    // Comparing two ValueTree objects asks whether they refer to the same node, not whether their
    // contents match.
    EXPECT_NE (b.state.slotParams[0], b.processor.apvts.state);
    const auto stored = b.state.slotParams[0].createCopy();

    b.setPlain ("reference", 415.0f);
    b.processor.apvts.copyState(); // pushes the parameter values into the parameter state
    // If the two trees were the same node, copyState() would have written 415 into the slot's
    // stored values. They still hold 452 from the session.
    EXPECT_TRUE (b.state.slotParams[0].isEquivalentTo (stored));
}

//==============================================================================
// Slots, on a state with several.
class SlotState : public test::TestState
{
public:
    SlotState() : test::TestState (3) {}

    // Static, so the member initialisers below can call it. The second value in Traits makes the
    // field separate for each slot, and gain leaves it out, so all slots share one gain.
    static Traits perSlot (bool pinned = false)
    {
        Traits t { FieldScope::session, true };
        t.pinned = pinned;
        return t;
    }

    Field<int> level { *this, "level", 0, perSlot() };
    Field<int> kept { *this, "kept", 9, perSlot (true) };
    Field<float> gain { *this, "gain", 1.0f, Traits { FieldScope::session } };
};

TEST_F (Session, SlotsRoundTrip)
{
    SlotState a;
    for (int slot = 0; slot < 3; ++slot)
    {
        a.activeSlot = slot;
        // set() writes to the active slot, so the three slots receive 10, 11 and 12.
        a.level.set (10 + slot);
    }
    a.gain.set (0.25f);
    a.initialized = { true, false, true };
    a.activeSlot = 2;

    juce::MemoryBlock session;
    a.writeSession (session);

    const auto root = treeOf (session);
    // Slots 0 and 2 are initialised, so bits 0 and 2 are set: 1 + 4 = 5.
    EXPECT_EQ ((int) root["initialized"], 5);
    EXPECT_EQ ((int) root["activeSlot"], 2);
    // Pinned defaults go into initialised slots that lack them, and nowhere else.
    EXPECT_EQ ((int) root.getChild (1)["kept"], 9);
    EXPECT_FALSE (root.getChild (2).hasProperty ("kept"));
    EXPECT_EQ ((int) root.getChild (3)["kept"], 9);
    // The pinned default goes into the written tree. The state's own slot does not gain the
    // property from being saved.
    EXPECT_FALSE (a.slotFields[0].hasProperty ("kept"));

    SlotState b;
    ASSERT_TRUE (b.readSession (session.getData(), (int) session.getSize()));
    EXPECT_EQ (b.activeSlot, 2);
    EXPECT_EQ (b.initialized, (std::vector<bool> { true, false, true }));
    EXPECT_FLOAT_EQ (b.gain.get(), 0.25f);
    for (int slot = 0; slot < 3; ++slot)
    {
        // Choosing the slot first decides which value get() returns, the same way it decided where
        // set() wrote.
        b.activeSlot = slot;
        EXPECT_EQ (b.level.get(), 10 + slot);
    }
}

TEST_F (Session, SlotNumbersOutsideTheStateAreLimited)
{
    SlotState a;
    juce::MemoryBlock session;
    a.writeSession (session);

    SlotState b;
    // Starts with just one slot initialised, so the result below cannot be the old flags left in
    // place.
    b.initialized = { true, false, false };
    const auto odd = edited (session, [] (juce::ValueTree& root)
                             {
                                 root.setProperty ("activeSlot", 5, nullptr);
                                 root.removeProperty ("initialized", nullptr);
                                 root.appendChild (juce::ValueTree ("SLOT_FIELDS"), nullptr); // a fourth: ignored
                             });
    ASSERT_TRUE (b.readSession (odd.getData(), (int) odd.getSize()));
    // 5 is limited to the last of three slots, which is 2. The fourth SLOT_FIELDS node does not
    // add a slot.
    EXPECT_EQ (b.activeSlot, 2);
    // A session without the flags counts all of its slots as initialised.
    EXPECT_EQ (b.initialized, (std::vector<bool> { true, true, true }));

    const auto negative = edited (session, [] (juce::ValueTree& root) { root.setProperty ("activeSlot", -3, nullptr); });
    ASSERT_TRUE (b.readSession (negative.getData(), (int) negative.getSize()));
    // A negative number is limited from the other side, so -3 becomes 0.
    EXPECT_EQ (b.activeSlot, 0);
}

TEST_F (Session, AOneSlotTunerReadsActiveSlotFiveAsZero)
{
    TunerInstance a, b;
    changeEverything (a);
    // A number that a state with more slots could have written. The tuner limits it to its single
    // slot and still takes every other value from the session.
    const auto session = edited (a.session(), [] (juce::ValueTree& root) { root.setProperty ("activeSlot", 5, nullptr); });

    ASSERT_TRUE (b.read (session));
    EXPECT_EQ (b.state.activeSlot, 0);
    expectEverythingChanged (b);
}

} // namespace
} // namespace norvek
