/*
 * Supplies the data the card tests run on: two sets of layout metrics, a theme, a Store, and
 * outlines for the note signs. Store hands out rows whose callbacks read and write its own
 * members, and fullSpec gathers those rows with two footer actions into a complete card
 * description. The callbacks hold a pointer to the Store, so it must stay in place and outlive
 * each card built from it.
 */
#pragma once

#include "FindTestId.h"
#include "LookAndFeel.h"
#include "SettingsCard.h"
#include "Text.h"

#include <map>

// What the settings card tests share: the tuner's metrics and theme, and a
// small store of settings that the rows read and write.
namespace norvek::settingstest
{

inline SettingsCardMetrics tunerMetrics()
{
    // The values are matched by position, so they must keep the order of the members they fill;
    // tests repeat some of them, such as the 36 and 44 point row heights.
    return { 228, 30, 14, 26, 14, 14, 30, 6, 0, 0, 0.1f, 36, 44, 32, 17, 2, 9, 10, 1.4f, 2, 22, 16, 4, 18, 0, 360, 0, false };
}

inline SettingsCardMetrics audioMetrics()
{
    // The 170 near the end is the text width that ShownValueCutsLongChoicesInTheMiddle checks
    // against; the tuner has 0 in that place.
    return { 150, 22, 14, 22, 14, 14, 30, 6, 18, 2, 0.1f, 40, 40, 32, 17, 2, 9, 10, 1.4f, 1, 22, 16, 4, 18, 200, 360, 170, true };
}

// The tuner's palette.json.
inline Theme tunerTheme()
{
    BasePalette base;
    base.menu = juce::Colour (0xff1f2124);
    base.text = juce::Colour (0xffdedbcf);
    base.border = juce::Colour (0xff3c4046);
    base.accent = juce::Colour (0xffdde1e6);
    base.hover = juce::Colour (0xff35373b);
    base.link = juce::Colour (0xff5ea8ee);
    return Theme::forProduct (base, nullptr);
}

// The settings the rows stand for; every change is counted.
struct Store
{
    std::map<juce::String, bool> flags { { "blink", true }, { "mute", false }, { "remember", true } };
    // Index into the choices of noteDisplay: 0 is sharp, 1 is flat.
    int noteChoice = 0;
    // Differs from defaultWidth at the start, so the Window Size row begins with its link active.
    int width = 1500;
    int defaultWidth = 1215;
    // Raised by the row setters and makeDefault; the reset action replaces flags without raising
    // it.
    int writes = 0;

    SettingsSwitch toggle (const juce::String& label, const juce::String& key, const juce::String& tip)
    {
        SettingsSwitch s;
        s.label = label;
        s.tip = tip;
        // Reading through operator[] adds an unknown key as false, so tests may use keys such as
        // "extra" without declaring them.
        s.isOn = [this, key] { return flags[key]; };
        s.setOn = [this, key] (bool on) { flags[key] = on; ++writes; };
        return s;
    }

    SettingsSwitch noteDisplay()
    {
        SettingsSwitch s;
        s.label = "Note Display";
        s.tip = "settings.noteDisplay";
        s.choices = { juce::String::fromUTF8 ("Sharp (\xe2\x99\xaf)"), juce::String::fromUTF8 ("Flat (\xe2\x99\xad)") };
        s.selected = [this] { return noteChoice; };
        s.select = [this] (int i) { noteChoice = i; ++writes; };
        return s;
    }

    SettingsSwitch windowSize()
    {
        SettingsSwitch s;
        s.label = "Window Size";
        s.tip = "settings.windowSize";
        // The height follows from the width at 1215 to 392: a width of 1500 gives 483.95, shown as
        // 484. The floating-point factor matters, as integer division would give 483.
        s.value = [this] { return juce::String (width) + juce::String::fromUTF8 (" \xc3\x97 ") + juce::String (juce::roundToInt (width * 392.0 / 1215.0)); };
        s.isDefault = [this] { return width == defaultWidth; };
        s.makeDefault = [this] { defaultWidth = width; ++writes; };
        return s;
    }

    // The tuner's card: three toggles and a choice, then a toggle and a row
    // with "Make default"; "Audio Settings..." and "Reset Defaults".
    SettingsSpec fullSpec (int* primaryRuns = nullptr, int* resets = nullptr)
    {
        SettingsSpec spec;
        spec.title = "Settings";
        SettingsSection first;
        first.rows = { toggle ("Mute On Open", "mute", "settings.muteOnOpen"),
                       toggle ("Blink When In Tune", "blink", "settings.blink"),
                       noteDisplay() };
        SettingsSection second;
        // MakeDefaultLink reaches Window Size as sections[1].rows[1], so this order matters.
        second.rows = { toggle ("Remember Settings", "remember", "settings.rememberSettings"), windowSize() };
        spec.sections = { first, second };

        SettingsAction audio;
        audio.label = "Audio Settings...";
        audio.tip = "settings.audio";
        // The counter is captured as a pointer and may be null; a counter that is passed in must
        // outlive the card.
        audio.onClick = [primaryRuns] { if (primaryRuns != nullptr) ++*primaryRuns; };
        spec.primary = audio;

        SettingsAction reset;
        reset.label = "Reset Defaults";
        reset.tip = "settings.resetDefaults";
        reset.onClick = [this, resets]
        {
            // "remember" goes to false here though a new Store has it true, which lets a test see
            // the reset on that row.
            flags = { { "blink", true }, { "mute", false }, { "remember", false } };
            if (resets != nullptr)
                ++*resets;
        };
        spec.textAction = reset;
        spec.tipText = [] (const juce::String& key) { return tipFor (key); };
        spec.makeDefaultTip = "settings.makeDefault";
        return spec;
    }

    static juce::String tipFor (const juce::String& key)
    {
        static const std::map<juce::String, juce::String> tips {
            { "settings.muteOnOpen", "Mutes the output while the tuner window is open." },
            { "settings.blink", "Flashes two LEDs when the note settles in tune." },
            { "settings.noteDisplay", "Names notes with sharps or with flats." },
            { "settings.rememberSettings", "New instances start with the display mode, response and note names you used last." },
            { "settings.windowSize", "The size of the tuner window." },
            { "settings.makeDefault", "Opens new tuner windows at this size." },
            { "settings.audio", "Chooses the audio device." },
            { "settings.resetDefaults", "Returns every setting and the window size to its default." },
        };
        const auto it = tips.find (key);
        // An unknown key, the empty one included, gives an empty string.
        return it != tips.end() ? it->second : juce::String();
    }
};

// The component under root (root included) with the automation id; null when none.
inline juce::Component* findChildWithTestId (juce::Component& root, const juce::String& id)
{
    return test::findTestId (root, id);
}

// Simple outlines of the sharp and flat signs, as the tuner registers them.
inline void registerNoteSigns()
{
    juce::Path sharp;
    sharp.addRectangle (0.18f, -1.0f, 0.1f, 1.2f);
    sharp.addRectangle (0.42f, -1.1f, 0.1f, 1.2f);
    // Each bar rises 0.16 to the right and is 0.14 thick; the second is the same shape 0.4 lower.
    sharp.addQuadrilateral (0.0f, -0.62f, 0.7f, -0.78f, 0.7f, -0.64f, 0.0f, -0.48f);
    sharp.addQuadrilateral (0.0f, -0.22f, 0.7f, -0.38f, 0.7f, -0.24f, 0.0f, -0.08f);
    text::glyphPaths()[0x266F] = sharp;

    juce::Path flat;
    flat.addRectangle (0.0f, -1.25f, 0.1f, 1.25f);
    juce::Path bowl;
    bowl.startNewSubPath (0.05f, -0.45f);
    bowl.cubicTo (0.3f, -0.7f, 0.65f, -0.55f, 0.5f, -0.3f);
    bowl.cubicTo (0.4f, -0.15f, 0.2f, -0.05f, 0.05f, 0.0f);
    // Turns the open curve into an outline 0.09 wide, since filling the curve itself would give a
    // solid shape. JUCE allows the same path as source and destination.
    juce::PathStrokeType (0.09f).createStrokedPath (bowl, bowl);
    flat.addPath (bowl);
    text::glyphPaths()[0x266D] = flat;
}

} // namespace norvek::settingstest
