#pragma once

#include "State.h"

#include <juce_core/juce_core.h>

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

// A fresh folder under the system's temporary folder, deleted afterwards.
class TempFolder
{
public:
    TempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      // A unique name: tests run in parallel processes, and a
                      // name that is merely free now may be taken by another
                      // process before this one creates it.
                      .getNonexistentChildFile ("vx-state-test-" + juce::Uuid().toString(), {}, false))
    {
        folder.createDirectory();
    }

    ~TempFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};

} // namespace norvek::test
