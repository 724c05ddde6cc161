#pragma once

#include "State.h"
#include "TunerState.h"

#include <gtest/gtest.h>

namespace norvek::test
{

// Brings a state's trees, lists and config.xml file within the tests' reach.
template <typename Base>
class WithStateInternals : public Base
{
public:
    using Base::Base;

    using Base::activeSlot;
    using Base::appConfigErrorCallback;
    using Base::appConfigFile;
    using Base::appConfigTree;
    using Base::devKeys;
    using Base::entries;
    using Base::globalTree;
    using Base::initialized;
    using Base::slotFields;
    using Base::slotParams;
};

// A State whose trees, active slot and config.xml file tests can reach.
class TestState : public WithStateInternals<State>
{
public:
    explicit TestState (int slots = 1) : WithStateInternals<State> ("TEST_STATE", 1, slots) {}

    using State::transientTree;
};

// The tuner state with its trees, lists and config.xml file within reach.
using TunerTestState = WithStateInternals<tuner::TunerState>;

// Every shared preference of the tuner (config.xml) reads its default.
inline void expectDefaultPreferences (const tuner::TunerState& s)
{
    EXPECT_FALSE (s.muteWhileOpen.get());
    EXPECT_TRUE (s.rememberSettings.get());
    EXPECT_EQ (s.lastMode.get(), 0);
    EXPECT_FLOAT_EQ (s.lastResponse.get(), 0.5f);
    EXPECT_TRUE (s.inTuneBlink.get());
    EXPECT_FALSE (s.lastFlats.get());
    EXPECT_TRUE (s.windowSize.rememberWindowSize.get());
    EXPECT_EQ (s.windowSize.windowWidth.get(), 0);
}

} // namespace norvek::test
