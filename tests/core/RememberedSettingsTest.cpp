// The remembered display settings: the processor copies the shared
// preferences into a new instance, re-applies them after a state restore in
// the standalone application only, copies the instance's settings back on
// request, and under AAX makes the remembered response the host's default.

#include "AppDataDir.h"
#include "PluginProcessor.h"
#include "ResponseParameter.h"
#include "StateTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

using Wrapper = juce::AudioProcessor::WrapperType;

// Every test shares one config.xml in the temporary home. prefs stands in for another instance
// attached to that file, while the processors under test come from make(). A preference has to be
// stored with remember() before make() is called, because the constructor is what copies the
// preferences in. In the other direction, prefs keeps its own copy, so reload() has to run before
// a test looks at what a processor stored.
class RememberedSettings : public ::testing::Test
{
protected:
    // The old file is deleted before prefs attaches to it, so nothing carries over from an earlier
    // test. If the path check fails, ASSERT_TRUE returns from SetUp and googletest skips the test
    // body. The tests take in later changes to the file themselves, through reload().
    void SetUp() override
    {
        file = norvek::appDataDir::userProductDir ("VX-750 Tuner", {}).getChildFile ("config.xml");
        ASSERT_TRUE (file.isAChildOf (norvek::test::temporaryHome()));
        file.deleteFile();
        prefs.setAppConfigFile (file, 0);
    }

    // JUCE keeps the wrapper type outside the fixture. If a constructor threw inside make(), its
    // own reset would be skipped, and this one keeps the type from reaching the next test.
    void TearDown() override
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        file.deleteFile();
    }

    // The shared preferences as another instance (or the settings card) left them.
    void remember (bool on, int mode, bool flats, float response)
    {
        prefs.rememberSettings.set (on);
        prefs.lastMode.set (mode);
        prefs.lastFlats.set (flats);
        prefs.lastResponse.set (response);
    }

    // What config.xml holds now.
    void reload() { prefs.reloadAppConfigIfChanged(); }

    // The AudioProcessor constructor reads the wrapper type, so it must be set before make_unique.
    // The reset afterwards stops a processor created in another way from inheriting it.
    static std::unique_ptr<VX750Processor> make (Wrapper wrapper)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        auto p = std::make_unique<VX750Processor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return p;
    }

    static norvek::tuner::ResponseParameter& response (VX750Processor& p)
    {
        auto* r = dynamic_cast<norvek::tuner::ResponseParameter*> (p.apvts.getParameter ("response"));
        jassert (r != nullptr);
        return *r;
    }

    static float responseValue (VX750Processor& p) { return response (p).get(); }

    // setValueNotifyingHost takes a normalised value, so the plain one is converted first. No
    // gesture is opened here. A test that needs one brackets the calls itself.
    static void setResponse (VX750Processor& p, float plain)
    {
        response (p).setValueNotifyingHost (response (p).convertTo0to1 (plain));
    }

    // A session with strobe and flats off and the response at 0.3, as a host
    // project or the standalone's settings file hold it.
    static juce::MemoryBlock sessionWithStrobeOff()
    {
        // The fields are set explicitly, so the session does not depend on what the constructor
        // applied. Tests take the session before calling remember(), which then overwrites all
        // four preferences.
        auto p = make (juce::AudioProcessor::wrapperType_VST3);
        p->tunerState.strobe.set (false);
        p->tunerState.flats.set (false);
        setResponse (*p, 0.3f);
        juce::MemoryBlock block;
        p->getStateInformation (block);
        return block;
    }

    // Declared first, so that JUCE is running before prefs is constructed and until after it is
    // destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File file;
    norvek::test::TunerTestState prefs;
};

TEST_F (RememberedSettings, TheStandaloneAppliesThemAtStartAndAgainAfterARestore)
{
    const auto session = sessionWithStrobeOff();
    remember (true, 1, true, 0.8f);

    auto p = make (juce::AudioProcessor::wrapperType_Standalone);
    ASSERT_EQ (p->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_TRUE (p->tunerState.strobe.get());
    EXPECT_TRUE (p->tunerState.flats.get());
    EXPECT_NEAR (responseValue (*p), 0.8f, 1e-6f);

    // The session holds strobe and flats off and a response of 0.3. Reading true, true and 0.8
    // afterwards shows that the preferences were applied again on top of it.
    p->setStateInformation (session.getData(), (int) session.getSize());
    EXPECT_TRUE (p->tunerState.strobe.get());
    EXPECT_TRUE (p->tunerState.flats.get());
    EXPECT_NEAR (responseValue (*p), 0.8f, 1e-6f);
}

TEST_F (RememberedSettings, APlugInStartsFromThemButARestoredSessionWins)
{
    const auto session = sessionWithStrobeOff();
    remember (true, 1, true, 0.8f);

    for (const auto wrapper : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_LV2,
                                juce::AudioProcessor::wrapperType_AAX })
    {
        SCOPED_TRACE ((int) wrapper);
        auto p = make (wrapper);
        EXPECT_TRUE (p->tunerState.strobe.get());
        EXPECT_TRUE (p->tunerState.flats.get());
        EXPECT_NEAR (responseValue (*p), 0.8f, 1e-6f);

        // The same session as in the standalone test, with the opposite result: the values become
        // false, false and 0.3, so nothing is applied after the restore.
        p->setStateInformation (session.getData(), (int) session.getSize());
        EXPECT_FALSE (p->tunerState.strobe.get());
        EXPECT_FALSE (p->tunerState.flats.get());
        EXPECT_NEAR (responseValue (*p), 0.3f, 1e-6f);
    }
}

TEST_F (RememberedSettings, OffTheyAreNeitherAppliedNorStored)
{
    // The stored values differ from the defaults, so applying them by mistake would show as strobe
    // on, flats on or a response of 0.8 instead of 0.5.
    remember (false, 1, true, 0.8f);
    const auto before = file.loadFileAsString();

    for (const auto wrapper : { juce::AudioProcessor::wrapperType_Standalone, juce::AudioProcessor::wrapperType_VST3 })
    {
        SCOPED_TRACE ((int) wrapper);
        auto p = make (wrapper);
        EXPECT_FALSE (p->tunerState.strobe.get());
        EXPECT_FALSE (p->tunerState.flats.get());
        EXPECT_NEAR (responseValue (*p), 0.5f, 1e-6f);

        p->tunerState.strobe.set (false);
        p->tunerState.flats.set (false);
        setResponse (*p, 0.9f);
        // With remembering off, these three calls must leave the file alone. 0.9 matches neither
        // the stored 0.8 nor the default 0.5, so it would be noticed if written.
        p->rememberMode();
        p->rememberFlats();
        p->rememberResponse();

        // A later applyRemembered turns what the user chose off again.
        p->tunerState.strobe.set (true);
        p->tunerState.flats.set (true);
        // With remembering off, this returns the fields to their defaults and does not leave them
        // as they are: the response goes from 0.9 back to 0.5.
        p->applyRemembered();
        EXPECT_FALSE (p->tunerState.strobe.get());
        EXPECT_FALSE (p->tunerState.flats.get());
        EXPECT_NEAR (responseValue (*p), 0.5f, 1e-6f);
    }

    // Comparing the whole text also catches a write that changes some other part of the file. The
    // values are then read through prefs as well.
    EXPECT_EQ (file.loadFileAsString(), before);
    reload();
    EXPECT_EQ (prefs.lastMode.get(), 1);
    EXPECT_TRUE (prefs.lastFlats.get());
    EXPECT_FLOAT_EQ (prefs.lastResponse.get(), 0.8f);
}

TEST_F (RememberedSettings, OnTheInstancesChoicesReachTheSharedFile)
{
    // Each stored value is the opposite of, or different from, what the instance chooses below, so
    // a match after reload() can come from the instance's own calls.
    remember (true, 0, false, 0.5f);
    auto p = make (juce::AudioProcessor::wrapperType_VST3);

    p->tunerState.strobe.set (true);
    p->rememberMode();
    p->tunerState.flats.set (true);
    p->rememberFlats();
    setResponse (*p, 0.75f);
    p->rememberResponse();

    reload();
    EXPECT_EQ (prefs.lastMode.get(), 1);
    EXPECT_TRUE (prefs.lastFlats.get());
    EXPECT_NEAR (prefs.lastResponse.get(), 0.75f, 1e-6f);

    // And back.
    p->tunerState.strobe.set (false);
    p->rememberMode();
    reload();
    EXPECT_EQ (prefs.lastMode.get(), 0);
}

TEST_F (RememberedSettings, AResponseDragIsStoredOnceItEnds)
{
    remember (true, 0, false, 0.5f);
    auto p = make (juce::AudioProcessor::wrapperType_VST3);
    auto& r = response (*p);

    r.beginChangeGesture();
    for (const float v : { 0.6f, 0.7f, 0.85f })
    {
        // Posted messages run after each step, so a save queued during the drag would already have
        // reached the file when it is checked.
        setResponse (*p, v);
        norvek::test::runPostedMessages();
        reload();
        EXPECT_FLOAT_EQ (prefs.lastResponse.get(), 0.5f) << "during the drag, at " << v;
    }

    r.endChangeGesture();
    // The save follows the end of the gesture asynchronously, so the message loop runs for up to
    // 2000 ms. The condition reloads the file on each pass, since prefs would otherwise keep
    // showing 0.5.
    EXPECT_TRUE (norvek::test::runMessageLoopUntil (
        [&]
        {
            reload();
            return std::abs (prefs.lastResponse.get() - 0.85f) < 1e-6f;
        },
        2000));
    EXPECT_NEAR (p->tunerState.lastResponse.get(), 0.85f, 1e-6f);
}

TEST_F (RememberedSettings, UnderAaxTheRememberedResponseIsTheHostsDefault)
{
    remember (true, 0, false, 0.8f);

    auto aax = make (juce::AudioProcessor::wrapperType_AAX);
    // getDefaultValue returns a normalised value, so the expected plain 0.8 is converted before
    // comparing.
    EXPECT_FLOAT_EQ (response (*aax).getDefaultValue(), response (*aax).convertTo0to1 (0.8f));

    auto vst3 = make (juce::AudioProcessor::wrapperType_VST3);
    EXPECT_FLOAT_EQ (response (*vst3).getDefaultValue(), response (*vst3).convertTo0to1 (0.5f));

    // The stored response stays at 0.8 and just the switch changes, so the default of 0.5 shows
    // that AAX respects the switch too.
    remember (false, 0, false, 0.8f);
    auto aaxOff = make (juce::AudioProcessor::wrapperType_AAX);
    EXPECT_FLOAT_EQ (response (*aaxOff).getDefaultValue(), response (*aaxOff).convertTo0to1 (0.5f));
}

} // namespace
