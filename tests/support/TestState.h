#pragma once

#include "State.h"
#include "TunerState.h"

#include <gtest/gtest.h>

namespace norvek::test
{

// A State whose trees, active slot and config.xml file tests can reach.
class TestState : public State
{
public:
    explicit TestState (int slots = 1) : State ("TEST_STATE", 1, slots) {}

    using State::activeSlot;
    using State::appConfigErrorCallback;
    using State::appConfigFile;
    using State::appConfigTree;
    using State::devKeys;
    using State::entries;
    using State::globalTree;
    using State::initialized;
    using State::slotFields;
    using State::slotParams;
    using State::transientTree;
};

// The tuner state with its trees, lists and config.xml file within reach.
class TunerTestState : public tuner::TunerState
{
public:
    using State::activeSlot;
    using State::appConfigErrorCallback;
    using State::appConfigFile;
    using State::appConfigTree;
    using State::devKeys;
    using State::entries;
    using State::globalTree;
    using State::initialized;
    using State::slotFields;
    using State::slotParams;
};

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
