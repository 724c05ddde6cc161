#include "StateTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <thread>

namespace norvek
{
namespace
{

using test::TunerInstance;

// The tuner state with one more field that records on which thread the
// fields were last told to refresh.
class ObservedState : public test::TunerTestState
{
public:
    class Probe : public Field<int>
    {
    public:
        explicit Probe (State& s) : Field<int> (s, "probe", 0, Traits { FieldScope::transient }) {}

        void notifyFromState() override
        {
            Field<int>::notifyFromState();
            ++refreshes;
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        }

        std::atomic<int> refreshes { 0 };
        std::atomic<bool> onMessageThread { false };
    };

    Probe probe { *this };
};

using ObservedInstance = test::BasicTunerInstance<ObservedState>;

// Restores on a host thread, as a host calling setStateInformation there does.
bool readOnHostThread (State& state, const juce::MemoryBlock& session)
{
    bool result = false;
    std::thread host ([&] { result = state.readSession (session.getData(), (int) session.getSize()); });
    host.join();
    return result;
}

class SplitRead : public ::testing::Test
{
protected:
    SplitRead()
    {
        TunerInstance source;
        source.state.strobe.set (true);
        source.state.flats.set (true);
        source.state.source.set (1);
        source.setPlain ("reference", 455.0f);
        source.setPlain ("mute", 1.0f);
        session = source.session();
    }

    static void expectRestored (test::TunerTestState& state)
    {
        EXPECT_TRUE (state.strobe.get());
        EXPECT_TRUE (state.flats.get());
        EXPECT_EQ (state.source.get(), 1);
        EXPECT_EQ (state.source.mirror->load(), 1);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::MemoryBlock session;
};

TEST_F (SplitRead, ParametersAtOnceFieldsLaterOnTheMessageThread)
{
    ObservedInstance t;
    const auto refreshesBefore = t.state.probe.refreshes.load();

    ASSERT_TRUE (readOnHostThread (t.state, session));

    // The host sees the restored parameters at once ...
    EXPECT_FLOAT_EQ (t.plain ("reference"), 455.0f);
    EXPECT_FLOAT_EQ (t.plain ("mute"), 1.0f);
    // ... while the fields wait for the message thread.
    EXPECT_FALSE (t.state.strobe.get());
    EXPECT_EQ (t.state.source.mirror->load(), 0);
    EXPECT_EQ (t.state.probe.refreshes.load(), refreshesBefore);

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return t.state.strobe.get(); }, 2000));
    expectRestored (t.state);
    EXPECT_TRUE (t.state.probe.onMessageThread.load());
    EXPECT_FLOAT_EQ (t.plain ("reference"), 455.0f);
}

TEST_F (SplitRead, AHostSavingBeforeTheCompletionSavesWhatWasRestored)
{
    TunerInstance t;
    ASSERT_TRUE (readOnHostThread (t.state, session));

    // The host moves a parameter, then saves, all before the message thread runs.
    t.setPlain ("response", 0.9f);
    juce::MemoryBlock saved;
    std::thread host ([&] { t.state.writeSession (saved); });
    host.join();

    // Only the writes into copies: the State itself still waits.
    EXPECT_FALSE (t.state.strobe.get());

    TunerInstance reopened;
    ASSERT_TRUE (reopened.read (saved));
    expectRestored (reopened.state);
    EXPECT_FLOAT_EQ (reopened.plain ("reference"), 455.0f);
    EXPECT_FLOAT_EQ (reopened.plain ("mute"), 1.0f);
    EXPECT_FLOAT_EQ (reopened.plain ("response"), 0.9f);

    // Once completed, the State writes the same session.
    test::runPostedMessages();
    expectRestored (t.state);
    EXPECT_EQ (t.session(), saved);
}

TEST_F (SplitRead, IsSkippedWhenTheStateIsGone)
{
    // The instance lives in storage of the test's own, poisoned once it is
    // destroyed: a completion that touched the dead State would read garbage
    // and crash or hang here (and the sanitizer build reports the
    // use-after-free), with or without a sanitizer.
    static_assert (alignof (TunerInstance) <= alignof (std::max_align_t));
    auto storage = std::make_unique<unsigned char[]> (sizeof (TunerInstance));
    auto* t = new (storage.get()) TunerInstance();
    ASSERT_TRUE (readOnHostThread (t->state, session));

    // Bytes that differ from one to the next, so no two stale pointers agree.
    t->~TunerInstance();
    for (size_t i = 0; i < sizeof (TunerInstance); ++i)
        storage[i] = (unsigned char) (i * 37 + 11);

    // The posted completion runs, finds the State gone and does nothing.
    test::runPostedMessages();
}

TEST_F (SplitRead, ALaterRestoreOnTheMessageThreadWins)
{
    TunerInstance t, other;
    other.state.windowSize.instanceWindowWidth.set (777);
    const auto later = other.session();

    ASSERT_TRUE (readOnHostThread (t.state, session));
    ASSERT_TRUE (t.read (later));
    test::runPostedMessages();

    EXPECT_FALSE (t.state.strobe.get());
    EXPECT_EQ (t.state.windowSize.instanceWindowWidth.get(), 777);
    EXPECT_FLOAT_EQ (t.plain ("reference"), 440.0f);
}

TEST_F (SplitRead, TwoRestoresOffTheMessageThreadCompleteInOrder)
{
    TunerInstance t, other;
    other.state.windowSize.instanceWindowWidth.set (777);
    const auto second = other.session();

    ASSERT_TRUE (readOnHostThread (t.state, session));
    ASSERT_TRUE (readOnHostThread (t.state, second));

    juce::MemoryBlock saved;
    t.state.writeSession (saved);

    test::runPostedMessages();
    EXPECT_FALSE (t.state.strobe.get());
    EXPECT_EQ (t.state.windowSize.instanceWindowWidth.get(), 777);
    EXPECT_FLOAT_EQ (t.plain ("reference"), 440.0f);
    EXPECT_EQ (t.session(), saved);
}

TEST_F (SplitRead, AnOlderSchemaAppliesNoParametersUntilTheCompletion)
{
    auto root = juce::ValueTree::readFromData (session.getData(), session.getSize());
    root.setProperty ("schemaVersion", 0, nullptr);
    juce::MemoryBlock older;
    {
        juce::MemoryOutputStream out (older, false);
        root.writeToStream (out);
    }

    TunerInstance t;
    EXPECT_TRUE (t.state.restoreParamsFromSession (older.getData(), (int) older.getSize()));
    EXPECT_FLOAT_EQ (t.plain ("reference"), 440.0f);

    ASSERT_TRUE (readOnHostThread (t.state, older));
    EXPECT_FLOAT_EQ (t.plain ("reference"), 440.0f);

    // A save meanwhile already holds what the completion will restore.
    const auto saved = t.session();
    TunerInstance reopened;
    ASSERT_TRUE (reopened.read (saved));
    EXPECT_FLOAT_EQ (reopened.plain ("reference"), 455.0f);

    test::runPostedMessages();
    EXPECT_FLOAT_EQ (t.plain ("reference"), 455.0f);
    expectRestored (t.state);
}

TEST_F (SplitRead, DamagedDataPostsNothing)
{
    ObservedInstance t;
    auto damaged = session;
    damaged.setSize (damaged.getSize() / 2);

    EXPECT_FALSE (readOnHostThread (t.state, damaged));
    const auto refreshes = t.state.probe.refreshes.load();
    test::runPostedMessages();
    EXPECT_EQ (t.state.probe.refreshes.load(), refreshes);
    EXPECT_FLOAT_EQ (t.plain ("reference"), 440.0f);
}

} // namespace
} // namespace norvek
