/*
 * Checks how a settings row is classified and how its footnote text is found. The two switch tests
 * run tables of cases: each case starts from a fresh SettingsSwitch, sets just the callbacks its
 * flags ask for, and compares rowKind or hasLink with the expected result. The tip test wraps a
 * small lookup in a call counter, so it sees both the text that comes back and whether the
 * resolver was asked at all.
 */
#include "SettingsSpec.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

struct KindCase
{
    const char* name;
    bool setOn;
    bool select;
    bool selected;
    bool choices;
    SettingsRowKind kind;
};

TEST (SettingsSwitchTest, KindIsChoiceThenToggleThenValue)
{
    // A choice needs select, selected and a filled choices list together. With one of them missing
    // the row falls to toggle if setOn is set, and otherwise to value: the case without selected
    // has setOn and gives toggle, the case without select has none and gives value.
    const KindCase cases[] = {
        { "everything set", true, true, true, true, SettingsRowKind::choice },
        { "choice without a toggle", false, true, true, true, SettingsRowKind::choice },
        { "no choices falls back to the toggle", true, true, true, false, SettingsRowKind::toggle },
        { "no choices and no toggle is a value", false, true, true, false, SettingsRowKind::value },
        { "no getter of the choice", true, true, false, true, SettingsRowKind::toggle },
        { "no setter of the choice", false, false, true, true, SettingsRowKind::value },
        { "toggle only", true, false, false, false, SettingsRowKind::toggle },
        { "nothing set", false, false, false, false, SettingsRowKind::value },
    };

    for (const auto& c : cases)
    {
        SettingsSwitch s;
        s.label = "Row";
        if (c.setOn)
            s.setOn = [] (bool) {};
        if (c.select)
            s.select = [] (int) {};
        if (c.selected)
            s.selected = [] { return 0; };
        if (c.choices)
            s.choices = { "A", "B" };

        EXPECT_EQ (rowKind (s), c.kind) << c.name;
    }
}

TEST (SettingsSwitchTest, LinkFromMakeDefaultOrCustomAction)
{
    struct Case
    {
        bool makeDefault, action, isDefault, link;
    };
    const Case cases[] = {
        { false, false, false, false },
        { false, false, true, false }, // isDefault alone draws nothing
        { true, false, false, true },
        { false, true, false, true },
        { true, true, true, true },
    };

    for (const auto& c : cases)
    {
        SettingsSwitch s;
        if (c.makeDefault)
            s.makeDefault = [] {};
        if (c.action)
            s.action = [] {};
        if (c.isDefault)
            s.isDefault = [] { return true; };

        // The cases have no names, so a failure is identified by its flags, printed in the order
        // makeDefault, action, isDefault.
        EXPECT_EQ (hasLink (s), c.link) << c.makeDefault << c.action << c.isDefault;
    }
}

TEST (SettingsSpecTest, TipResolution)
{
    const auto table = [] (const juce::String& key) -> juce::String
    {
        if (key == "settings.blink")
            return "Flashes the LEDs when the note is in tune.";
        return {};
    };

    struct Case
    {
        const char* key;
        bool resolver;
        const char* expected;
    };
    const Case cases[] = {
        { "settings.blink", true, "Flashes the LEDs when the note is in tune." },
        { "settings.unknown", true, "" },  // resolves to nothing: clears the footnote
        { "", true, "" },                  // an empty key never reaches the resolver
        { "settings.blink", false, "" },   // no resolver
    };

    for (const auto& c : cases)
    {
        SettingsSpec spec;
        int calls = 0;
        if (c.resolver)
            spec.tipText = [&] (const juce::String& key) { ++calls; return table (key); };

        EXPECT_EQ (spec.resolveTip (c.key), juce::String (c.expected)) << c.key;
        // One call is expected if there is a resolver and the key is not empty. The unknown key
        // still counts as one call, since its empty text comes from the resolver itself.
        EXPECT_EQ (calls, c.resolver && juce::String (c.key).isNotEmpty() ? 1 : 0) << c.key;
    }

    // The audio card's resolver returns the key itself: its keys are the texts.
    SettingsSpec audio;
    audio.tipText = [] (const juce::String& key) { return key; };
    EXPECT_EQ (audio.resolveTip ("Plays a short tone on the output."), "Plays a short tone on the output.");
}

} // namespace
} // namespace norvek
