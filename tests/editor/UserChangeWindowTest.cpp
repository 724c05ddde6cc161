// What the user changes in the editor reaches the host as a change of the
// instance's state, so that the host counts its project as unsaved (LV2
// hosts hear state:StateChanged, VST3 hosts setDirty): once for each change,
// a drag included. What the host changes itself is not reported.

#include "EditorWindowFixture.h"
#include "ReferenceControl.h"
#include "StateChanges.h"

#include <functional>

namespace norvek::editortest
{
namespace
{

// Listens to the processor for the length of a test. The destructor must remove the listener
// before changes is destroyed, because the processor belongs to the base class, outlives it and
// keeps only a pointer to it.
class UserChangeTest : public EditorWindowFixture
{
protected:
    UserChangeTest() { processor->addListener (&changes); }
    ~UserChangeTest() override { processor->removeListener (&changes); }

    // The reports an action brings once every message it posted has run.
    int reportsOf (const std::function<void()>& action)
    {
        // Messages left by earlier steps run first, so that their reports fall before the count is
        // taken; the second pump brings in those the action posted. With a count of 3 before and 4
        // after, the action made 1 report.
        pumpPending();
        const int before = changes.count;
        action();
        pumpPending();
        return changes.count - before;
    }

    juce::Component& byId (const char* id)
    {
        // A reference must be returned even when the id is not found, so the failure is recorded
        // and the editor itself stands in for the control.
        auto* found = findByTestId (*editor, id);
        EXPECT_NE (found, nullptr) << id;
        return found != nullptr ? *found : *editor;
    }

    float raw (const char* id) { return processor->apvts.getRawParameterValue (id)->load(); }

    test::StateChanges changes;
};

// The count alone cannot tell a click that missed from one that rightly reports nothing, so done
// checks that act took effect.
struct Action
{
    const char* what;
    std::function<void()> act;
    std::function<bool()> done;
};

TEST_F (UserChangeTest, EachChangeTheUserMakesIsReportedOnce)
{
    auto& state = processor->tunerState;
    auto* reference = dynamic_cast<norvek::tuner::ReferenceControl*> (&byId ("reference"));
    ASSERT_NE (reference, nullptr);
    auto& response = byId ("response");

    // The order matters, as each action starts from the state the ones before it left: the typed
    // reference ends at 439, and the step after it at 440.
    const Action actions[] = {
        { "the strobe key", [&] { click (byId ("strobe")); }, [&] { return state.strobe.get(); } },
        { "the sign (flats)", [&] { click (byId ("accidental")); }, [&] { return state.flats.get(); } },
        { "the source menu", [&] { choose (*openMenu ("source"), "External SC"); },
          [&] { return state.source.get() == 1; } },
        { "the mute key", [&] { click (byId ("mute")); }, [&] { return raw ("mute") == 1.0f; } },
        { "a reference typed in",
          [&]
          {
              // Five characters and Return are typed, yet one report is due for the whole entry.
              // The parameter is expected to take 438.5 as 439.
              doubleClick (*reference, juce::Point<int> { 150, 77 });
              for (const auto c : juce::String ("438.5"))
                  pressKey (reference->editor, juce::KeyPress ((int) c, {}, c));
              pressKey (reference->editor, juce::KeyPress (juce::KeyPress::returnKey));
          },
          [&] { return raw ("reference") == 439.0f; } },
        { "a step of the reference", [&] { click (*reference, juce::Point<int> { 329, 68 }); },
          [&] { return raw ("reference") == 440.0f; } },
        { "a drag of the response knob", [&] { drag (response, { 704, 71 }, { 1004, 71 }, {}, 24); },
          [&] { return raw ("response") > 0.6f; } },
    };

    for (const auto& a : actions)
    {
        EXPECT_EQ (reportsOf (a.act), 1) << a.what;
        EXPECT_TRUE (a.done()) << a.what << " changed nothing";
    }
}

// And what the user does without changing anything.
TEST_F (UserChangeTest, WhatTheHostChangesIsNotReported)
{
    auto& state = processor->tunerState;

    // A project saved with other settings, restored by the host.
    juce::MemoryBlock project;
    state.strobe.set (true);
    state.flats.set (true);
    state.source.set (1);
    processor->apvts.getParameter ("reference")->setValueNotifyingHost (0.9f);
    processor->getStateInformation (project);
    // Set back after saving, so that restoring the project has something to change and its check
    // cannot pass beforehand.
    state.strobe.set (false);
    state.flats.set (false);
    state.source.set (0);
    pumpPending();

    float pressedAt = 0.0f;
    // These run in order too. Restoring the project sets the source to 1, which makes the later
    // choice of "External SC" a choice of what is already chosen. Reopening replaces the editor,
    // so later actions look their controls up afresh.
    const Action actions[] = {
        { "host automation of every parameter",
          [&]
          {
              for (auto* parameter : processor->getParameters())
                  parameter->setValueNotifyingHost (1.0f - parameter->getValue());
          },
          [&] { return raw ("mute") == 1.0f && raw ("bypass") == 1.0f; } },
        { "a project restored",
          [&] { processor->setStateInformation (project.getData(), (int) project.getSize()); },
          [&] { return state.strobe.get() && state.flats.get() && state.source.get() == 1; } },
        { "the editor closed and opened again",
          [&]
          {
              close();
              open();
          },
          [&] { return editor != nullptr; } },
        { "the window resized", [&] { window->window().setSize (1500, 484); }, [&] { return editor->getWidth() == 1500; } },
        { "the source chosen that was chosen", [&] { choose (*openMenu ("source"), "External SC"); },
          [&] { return state.source.get() == 1; } },
        { "a press on the reference that moves nothing",
          [&]
          {
              // Read just before the click, because the automation and the restored project may
              // have moved the reference since the test began.
              pressedAt = raw ("reference");
              click (byId ("reference"), juce::Point<int> { 150, 77 });
          },
          [&] { return raw ("reference") == pressedAt; } },
    };

    for (const auto& a : actions)
    {
        EXPECT_EQ (reportsOf (a.act), 0) << a.what;
        EXPECT_TRUE (a.done()) << a.what << " did not happen";
    }
}

} // namespace
} // namespace norvek::editortest
