/*
 * Turns the row plan into a working settings card. showTunerSettings takes the context at the
 * moment of opening, tunerSettingsSpec asks the plan which rows and footer actions exist there,
 * and makeRow binds a row's callbacks to the SettingsTarget. The callbacks read the state when
 * called instead of holding values from when the card was built. They hold the target by
 * reference, so it must outlive the spec and the card made from it.
 */
#include "TunerSettingsDialog.h"

#include "AudioSettingsHook.h"
#include "StandaloneBridge.h"

namespace norvek::tuner
{

SettingsCardMetrics tunerSettingsMetrics()
{
    SettingsCardMetrics m;
    m.minColumnWidth = 228.0f;
    m.columnGap = 30.0f;
    m.labelGap = 14.0f;
    m.sidePadding = 26.0f;
    m.topPadding = 14.0f;
    m.bottomPadding = 14.0f;
    m.titleHeight = 30.0f;
    m.titleGap = 6.0f;
    // No height or gap is kept for headings, because tunerSettingsSpec gives its sections rows but
    // no heading text.
    m.headingHeight = 0.0f;
    m.headingGap = 0.0f;
    m.headingKerning = 0.1f;
    m.rowHeight = 36.0f;
    m.linkRowHeight = 44.0f;
    m.switchWidth = 32.0f;
    m.switchHeight = 17.0f;
    m.knobInset = 2.0f;
    m.chevronWidth = 9.0f;
    m.footerGap = 10.0f;
    m.footnoteLineFactor = 1.4f;
    m.footnoteMaxLines = 2;
    m.cornerPadding = 22.0f;
    m.footerItemGap = 16.0f;
    m.footerButtonGap = 4.0f;
    m.sectionGap = 18.0f;
    m.accessoryWidth = 0.0f;
    m.maxTrimmedLabelWidth = 360.0f;
    m.maxChoiceWidth = 0.0f;
    m.perColumnWidths = false;
    return m;
}

settings::Context currentSettingsContext()
{
    settings::Context context;
    context.standalone = StandaloneBridge::get().deviceManager != nullptr;
    // The cast asks whether a function is installed without calling it; std::function converts to
    // bool only explicitly here.
    context.audioSettingsAvailable = static_cast<bool> (audioSettingsOpener());
    return context;
}

namespace
{
// Sets only the callbacks that suit the row and leaves the others empty. The kind in RowText is
// not consulted, so a change of kind in the plan needs a matching change here. Without a default
// case, a compiler that checks enum switches can point out a RowId that has no wiring.
SettingsSwitch makeRow (settings::RowId id, SettingsTarget& target)
{
    const auto text = settings::text (id);
    SettingsSwitch row;
    row.label = text.label;
    row.tip = text.tip;
    // The lambdas capturing this reference refer to the TunerState itself, not to the local name,
    // so they remain usable after makeRow returns for as long as that object lives.
    auto& state = target.settingsState();

    switch (id)
    {
        case settings::RowId::muteOnOpen:
            row.isOn = [&state] { return state.muteWhileOpen.get(); };
            row.setOn = [&state, &target] (bool on)
            {
                // The preference is written first, then the mute follows at once, so the switch
                // acts on the open editor and not just on later ones.
                state.muteWhileOpen.set (on);
                if (on)
                    target.engageAutoMute();
                else
                    target.releaseAutoMute();
            };
            break;

        case settings::RowId::blink:
            row.isOn = [&state] { return state.inTuneBlink.get(); };
            row.setOn = [&state, &target] (bool on)
            {
                // Must precede applyBlinkSetting, which brings the meter in line with the field.
                state.inTuneBlink.set (on);
                target.applyBlinkSetting();
            };
            break;

        case settings::RowId::noteDisplay:
            row.choices = settings::noteDisplayChoices();
            // The indices follow the order of noteDisplayChoices: 0 is sharps, 1 is flats.
            // Selection goes through setFlats and not straight to the field, since the choice must
            // also be remembered and shown.
            row.selected = [&state] { return state.flats.get() ? 1 : 0; };
            row.select = [&target] (int index) { target.setFlats (index == 1); };
            break;

        case settings::RowId::rememberSettings:
            row.isOn = [&state] { return state.rememberSettings.get(); };
            row.setOn = [&state, &target] (bool on)
            {
                // Set before the call below, which copies the current settings only while this is
                // on: switching on captures them immediately, switching off copies nothing.
                state.rememberSettings.set (on);
                target.rememberCurrentSettings();
            };
            break;

        case settings::RowId::windowSize:
        {
            // Gathers the three widths afresh at every call. The two lambdas below hold their own
            // copies of this one, as it is a local of this case.
            auto widths = [&state]
            {
                return settings::WindowWidths { state.windowSize.windowWidth.get(), state.windowSize.currentWidth,
                                                state.windowSize.defaultWidth };
            };
            row.value = [&target]
            {
                const auto b = target.editorBounds();
                return settings::windowSizeText (b.getWidth(), b.getHeight());
            };
            row.isDefault = [widths] { return settings::windowSizeIsDefault (widths()); };
            // With 900 stored and 1215 noted, the row is not at its default and this stores 1215.
            // With no width noted, widthToStore gives 0 and the stored width is kept.
            row.makeDefault = [&state, widths]
            {
                // It becomes the width new editors open at.
                if (const auto width = settings::widthToStore (widths()); width > 0)
                    state.windowSize.windowWidth.set (width);
            };
            break;
        }
    }
    return row;
}
} // namespace

SettingsSpec tunerSettingsSpec (SettingsTarget& target, juce::Component& editor, settings::Context context,
                                const Strings& strings)
{
    SettingsSpec spec;
    spec.title = settings::title;

    for (const auto& ids : settings::sections (context))
    {
        SettingsSection section;
        for (auto id : ids)
            section.rows.push_back (makeRow (id, target));
        spec.sections.push_back (std::move (section));
    }

    if (settings::hasAudioSettings (context))
    {
        // Filled in only when the plan allows it; otherwise spec.primary keeps its initial value.
        SettingsAction audio;
        audio.label = settings::audioSettingsLabel;
        audio.tip = settings::audioSettingsTip;
        audio.keepOpen = false;
        // Runs after the settings card has closed: by then the editor may be
        // gone too.
        audio.onClick = [safeEditor = juce::Component::SafePointer<juce::Component> (&editor)]
        {
            // The SafePointer turns null when the editor is deleted. The opener is tested again at
            // the click because calling an empty std::function is an error, and the context was
            // only a snapshot.
            if (safeEditor != nullptr)
                if (auto& open = audioSettingsOpener())
                    open (safeEditor.getComponent());
        };
        spec.primary = std::move (audio);
    }

    SettingsAction reset;
    reset.label = settings::resetDefaultsLabel;
    reset.tip = settings::resetDefaultsTip;
    reset.keepOpen = false;
    reset.onClick = [&target]
    {
        auto& state = target.settingsState();
        // The defaults must be in the fields before the calls below, which carry them to the
        // meter, the mute and the display. The mute branch therefore tests the value just
        // restored, not the one the user had.
        state.resetDefaults();
        target.applyBlinkSetting();
        if (state.muteWhileOpen.get())
            target.engageAutoMute();
        else
            target.releaseAutoMute();
        target.syncDisplaySettings();
        target.resizeToDefault();
    };
    spec.textAction = std::move (reset);

    // Rows and actions carry keys, not finished tip texts; this is where a key becomes text.
    spec.tipText = [strings] (const juce::String& key) { return strings.tooltip (key); };
    spec.makeDefaultTip = settings::makeDefaultTip;
    return spec;
}

SettingsCard* showTunerSettings (juce::Component* parent, SettingsTarget& target, juce::Component& editor,
                                 const Strings& strings)
{
    if (parent == nullptr)
        return nullptr;
    return showSettings (parent, tunerSettingsSpec (target, editor, currentSettingsContext(), strings),
                         tunerSettingsMetrics());
}

} // namespace norvek::tuner
