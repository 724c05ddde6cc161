/*
 * Builds the tuner face and keeps its widgets in step with the stored tuner state, the raw
 * parameters and the analyzer's reading. User actions write into processor.tunerState or, through
 * the attachments, into the parameters; a timer then gathers these values into one DisplayInputs
 * and hands it to DisplayTick, which drives the widgets through the Face adapter. The settings
 * card works on the editor through SettingsLink in much the same way. Handlers that change the
 * state also call the sync methods, so the face need not wait for the next tick. The constructor
 * starts the timer and engages the automatic mute only after the widgets are set up, and the
 * destructor undoes both before the members go.
 */
#include "PluginEditor.h"

#include "AboutPanel.h"
#include "AutomationIds.h"
#include "BinaryData.h"
#include "FaceGeometry.h"
#include "QueuedEventsWake.h"
#include "StandaloneBridge.h"
#include "TunerArt.h"
#include "TunerMenus.h"
#include "TunerSettingsDialog.h"

#include <cmath>

using norvek::tuner::DisplayTick;

namespace
{
    // Where the face's parts sit, in design pixels of the art canvas.
    const juce::Rectangle<int> kFullCanvas { 0, 0, norvek::tuner::face::kWidth, norvek::tuner::face::kHeight };
    const juce::Rectangle<int> kAccidental { 2594, 196, 102, 98 };
    // The hit area grown by 4 pixels on the left and 3 on the other sides: x runs from 2590 to
    // 2699 around 2594 to 2696. It has to move along with kAccidental.
    const juce::Rectangle<int> kAccidentalRepaint { 2590, 193, 109, 104 };
    // Component bounds are whole pixels, so the art's float areas are rounded to the nearest
    // integer once, here.
    juce::Rectangle<int> placeOf (const norvek::tuner::face::Area& a) { return a.as<juce::Rectangle<float>>().toNearestInt(); }
    const juce::Rectangle<int> kReference = placeOf (norvek::tuner::face::kReference);
    const juce::Rectangle<int> kResponse = placeOf (norvek::tuner::face::kResponse);
    const juce::Rectangle<int> kMute = placeOf (norvek::tuner::face::kMute);
    const juce::Rectangle<int> kStrobe = placeOf (norvek::tuner::face::kStrobe);
    const juce::Rectangle<int> kCog = placeOf (norvek::tuner::face::kCog);
    const juce::Rectangle<int> kSource = placeOf (norvek::tuner::face::kSource);

    // The timer runs at this rate, and the meter, the strobe and the needle are told the same
    // number in the constructor. Changing it here keeps all four in agreement.
    constexpr int kTickHz = 60;
} // namespace

//==============================================================================
// What the settings card changes in the editor (see TunerSettingsDialog.h).
struct VX750Editor::SettingsLink final : norvek::tuner::SettingsTarget
{
    explicit SettingsLink (VX750Editor& editor) : e (editor) {}

    norvek::tuner::TunerState& settingsState() override { return e.processor.tunerState; }
    void engageAutoMute() override { e.engageAutoMute(); }
    void releaseAutoMute() override { e.releaseAutoMute(); }
    void applyBlinkSetting() override { e.applyBlinkParams(); }
    void setFlats (bool on) override { e.setFlats (on); }

    // Covers the three remembered settings in one call; each is read by the processor from its
    // present state, so the card must write its changes first.
    void rememberCurrentSettings() override
    {
        e.processor.rememberMode();
        e.processor.rememberResponse();
        e.processor.rememberFlats();
    }

    // Pushes the stored strobe and flats settings to the widgets. It writes no state, so nothing
    // is reported to the host from here.
    void syncDisplaySettings() override
    {
        e.syncStrobe();
        e.syncFlats();
    }

    juce::Rectangle<int> editorBounds() const override { return e.getLocalBounds(); }
    void resizeToDefault() override { e.resizeToDefaultSize(); }

    // The editor owns this link through settingsLink, so the reference stays valid for as long as
    // the link exists.
    VX750Editor& e;
};

//==============================================================================
// The widgets as the display tick sees them (see DisplayTick.h).
struct VX750Editor::Face
{
    // The only member is a reference, so a Face is cheap to make on the stack for each call.
    // Whatever must last between ticks lives in the widgets or in display.
    VX750Editor& e;

    bool sourceExternal() const { return e.sourceButton.external == 1; }

    void setSourceExternal (bool external)
    {
        e.sourceButton.external = external ? 1 : 0;
        e.sourceButton.repaint();
    }

    bool displayFlats() const { return e.noteDisplay.flats; }

    void setDisplayFlats (bool flats)
    {
        // Forget the cached name so that the stored note is named afresh.
        auto& d = e.noteDisplay;
        // The naming is switched before setReading, which names the note by it: MIDI note 61 then
        // changes from "C#" to "Db".
        d.flats = flats;
        d.name = {};
        d.setReading (d.note, d.valid);
        // With no valid note the name stays empty and setReading has no change to repaint for, so
        // the switch asks for the repaint itself.
        d.repaint();
    }

    void setNoteReading (int note, bool valid) { e.noteDisplay.setReading (note, valid); }

    // The three toggles are set without notification because they only mirror state. A
    // notification would run the click handlers, and the accidental's handler would flip the
    // setting it was just shown.
    void setAccidentalToggle (bool on) { e.accidentalButton.setToggleState (on, juce::dontSendNotification); }
    void setStrobeToggle (bool on) { e.strobeButton.setToggleState (on, juce::dontSendNotification); }
    void setMuteToggle (bool on) { e.muteButton.setToggleState (on, juce::dontSendNotification); }

    int meterMode() const { return e.centsMeter.mode; }

    void setMeterMode (int mode)
    {
        e.centsMeter.mode = mode;
        // The blink starts over, so that a pulse begun in the old mode does not run on in the new
        // one.
        e.centsMeter.blink.reset();
        e.centsMeter.repaint (meterRegion());
    }

    bool meterBlinkEnabled() const { return e.centsMeter.blinkEnabled; }

    void setMeterBlinkEnabled (bool on)
    {
        e.centsMeter.blinkEnabled = on;
        e.centsMeter.blink.reset();
        e.centsMeter.repaint (meterRegion());
    }

    void setStrobeSettings (const norvek::tuner::StrobeSettings& s)
    {
        auto& m = e.centsMeter;
        m.setBluePeak (s.bluePeak);
        m.strobeSpeed = s.speed;
        m.strobeDeadband = s.deadband;
        m.strobePeriod = s.period;
        m.strobeTowardDeviation = s.towardDeviation;
        m.strobeUniformCentre = s.uniformCentre;
        m.strobeCurve = s.curve;
    }

    void setBlinkSettings (const norvek::tuner::BlinkSettings& s)
    {
        auto& b = e.centsMeter.blink;
        b.deadband = s.deadband;
        b.rearmCents = s.rearmCents;
        b.afterMs = s.afterMs;
        b.onMs = s.onMs;
        b.offMs = s.offMs;
        b.pulses = s.pulses;
        b.rearmMs = s.rearmMs;
        b.side = s.side;
        b.sideOffset = s.sideOffset;
        b.glow = s.glow;
        // This one setting belongs to the meter itself and not to its blink object, although it
        // arrives in the same BlinkSettings.
        e.centsMeter.arrowFadeCents = s.arrowFadeCents;
    }

    float meterFrameRate() const { return e.centsMeter.frameRate; }

    void setMeterReading (float cents, bool valid, double dtMs)
    {
        e.centsMeter.setReading (cents, valid, dtMs);
        // The meter gets the tick's own time stamp, so both work from one clock instead of the
        // meter reading the time again.
        e.centsMeter.lastTickMs = e.display.lastTickMs;
    }

    bool readoutDim() const { return e.centsReadout.dimUnlit; }

    void setReadoutDim (bool dim)
    {
        e.centsReadout.dimUnlit = dim;
        e.centsReadout.repaint();
    }

    void setReadoutReading (float cents, bool valid) { e.centsReadout.setReading (cents, valid); }

    bool idleNeedleShown() const { return e.centsMeter.idleNeedleShown; }
    float idleNeedle() const { return e.centsMeter.idleNeedle; }

    void setIdleNeedle (bool shown, float value)
    {
        e.centsMeter.idleNeedleShown = shown;
        e.centsMeter.idleNeedle = value;
        e.centsMeter.repaint (meterRegion());
    }

    void setHostNotice (const juce::String& text)
    {
        e.hostNoticeText = text;
        e.updateHostNotice();
    }
};

//==============================================================================
norvek::CanvasLayout VX750Editor::canvasLayout()
{
    norvek::CanvasLayout layout;
    layout.artWidth = 4860;
    layout.artHeight = 1498;
    layout.margin = 50;
    // Art pixels per point at scale 1. The art width plus a margin on both sides is 4860 + 2 * 50
    // = 4960 pixels, and 4960 / 4.0823045 gives the default width of 1215 points. A change to the
    // art size or the margin changes the default window size unless this follows.
    layout.artPxPerPoint = 4.0823045f;
    layout.defaultScale = 1.0f;
    layout.minScale = 0.75f;
    layout.maxScale = 2.0f;
    layout.background = juce::Colours::black;
    return layout;
}

// The meter widget covers the whole canvas, so Face limits its repaints to this region when the
// mode, the blink switch or the idle needle changes.
juce::Rectangle<int> VX750Editor::meterRegion()
{
    const auto r = norvek::tuner::face::kMeterRegion;
    return { (int) r.x, (int) r.y, (int) r.w, (int) r.h };
}

VX750Editor::VX750Editor (VX750Processor& p)
    : CanvasEditor (p, attachments, canvasLayout(), &p.tunerState.windowSize),
      autoMute (p.autoMute),
      processor (p),
      centsMeter (norvek::tuner::DisplayTick::strobeSettings (p.tunerState).bluePeak),
      attachments (p.apvts)
{
    // Looked up ahead of syncStrobe and engageAutoMute below, which read rawMute. JUCE returns
    // null for an unknown parameter ID; the readers then fall back to 0.5 for the response and 0
    // for mute.
    rawResponse = processor.apvts.getRawParameterValue ("response");
    rawMute = processor.apvts.getRawParameterValue ("mute");

    // Set before the first attach call, so that the attachments made below can use the same undo
    // manager as the parameter tree.
    attachments.undoManager = processor.apvts.undoManager;

    // Loaded before the controls are set up, because their tooltips are looked up in it.
    strings = norvek::Strings::fromCsv (juce::String::createStringFromData (BinaryData::strings_csv,
                                                                            BinaryData::strings_csvSize));

    // Both looks wear the product's palette.
    const auto theme = norvek::tuner::art::theme();
    editorLookAndFeel.theme = theme;
    editorLookAndFeel.apply();
    canvasLookAndFeel.theme = theme;
    canvasLookAndFeel.apply();

    setBackground (norvek::tuner::art::cachedEmbedded ("bg", BinaryData::face_bg_png, BinaryData::face_bg_pngSize));

    norvek::e2e::setTestId (*this, "editor");

    // The display widgets cover the canvas and take no clicks, so the
    // controls added after them get the clicks.
    norvek::e2e::setTestId (noteDisplay, "note");
    surface.addAndMakeVisible (noteDisplay);
    noteDisplay.setBounds (kFullCanvas);
    norvek::e2e::setTestId (centsMeter, "meter");
    surface.addAndMakeVisible (centsMeter);
    centsMeter.setBounds (kFullCanvas);
    norvek::e2e::setTestId (centsReadout, "cents");
    surface.addAndMakeVisible (centsReadout);
    centsReadout.setBounds (kFullCanvas);

    norvek::tuner::NoteDisplay::registerTextGlyphs();

    surface.addAndMakeVisible (accidentalButton);
    accidentalButton.setBounds (kAccidental);
    norvek::e2e::setTestId (accidentalButton, "accidental");
    // JUCE calls this for presses as well as for hovering, so the comparison keeps a press on the
    // sign from repainting it. The repaint goes to noteDisplay, since the button itself paints
    // nothing.
    accidentalButton.onStateChange = [this]
    {
        const bool over = accidentalButton.isOver();
        if (over != noteDisplay.accidentalHover)
        {
            noteDisplay.accidentalHover = over;
            noteDisplay.repaint (kAccidentalRepaint);
        }
    };
    // Flips the stored setting, not the button's toggle state, which is only a copy of it.
    accidentalButton.onClick = [this] { setFlats (! processor.tunerState.flats.get()); };

    syncFlats();
    // DisplayTick can ask for this rate through Face::meterFrameRate, so it is set before the
    // strobe and blink settings are applied.
    centsMeter.frameRate = (float) kTickHz;
    syncStrobe();
    applyStrobeParams();
    applyBlinkParams();

    surface.addAndMakeVisible (referenceControl);
    referenceControl.setBounds (kReference);
    attachments.attach (referenceControl, "reference");
    // The tip doubles as the accessibility description. When the strings hold none, both are left
    // as they are.
    if (const auto tip = strings.tooltip ("reference"); tip.isNotEmpty())
    {
        referenceControl.setTooltip (tip);
        referenceControl.setDescription (tip);
    }

    // Built here and not in the initialiser list, because it takes the attachments with their undo
    // manager and a tooltip from the strings, and both are filled in only above.
    responseControl = std::make_unique<norvek::tuner::ResponseControl> (processor.apvts, attachments,
                                                                         strings.tooltip ("response"));
    surface.addAndMakeVisible (*responseControl);
    responseControl->setBounds (kResponse);

    surface.addAndMakeVisible (muteButton);
    muteButton.setBounds (kMute);
    attachments.attach (muteButton, "mute");
    if (const auto tip = strings.tooltip ("mute"); tip.isNotEmpty())
    {
        muteButton.setTooltip (tip);
        muteButton.setDescription (tip);
    }
    // The click itself switches "mute" through the attachment. The attachment
    // also fires onClick whenever it writes "mute" into the toggle state (an
    // echo of the value, or the host's change), and the toggle shows the
    // automatic mute as on: only the user's click ends the automatic mute.
    muteButton.onClick = [this]
    {
        if (muteButton.isUserClick())
            releaseAutoMute();
    };

    surface.addAndMakeVisible (strobeButton);
    strobeButton.setBounds (kStrobe);
    norvek::e2e::setTestId (strobeButton, "strobe");
    strobeButton.setTitle ("Strobe");
    strobeButton.setTooltip (strings.tooltip ("strobe"));
    strobeButton.onClick = [this]
    {
        const bool on = (bool) strobeButton.getToggleStateValue().getValue();
        // Compared before the set below, which would make the two equal. A click that leaves the
        // stored value as it was still refreshes the remembered mode and the face, but reports
        // nothing to the host.
        const bool changed = on != processor.tunerState.strobe.get();
        processor.tunerState.strobe.set (on);
        processor.rememberMode();
        syncStrobe();

        if (changed)
            processor.reportUserChange();
    };

    // showSettingsDialog dereferences this link, so it is made before the cog button can be
    // clicked.
    settingsLink = std::make_unique<SettingsLink> (*this);

    cogButton.setTooltip (strings.tooltip ("cog"));
    cogButton.onClick = [this] { showCogMenu(); };
    norvek::e2e::setTestId (cogButton, "cog");
    surface.addAndMakeVisible (cogButton);
    cogButton.setBounds (kCog);

    norvek::e2e::setTestId (sourceButton, "source");
    // Copies the stored source to the button directly. setSource is meant for the user's choice
    // and would also write the state.
    if (const int external = source() ? 1 : 0; external != sourceButton.external)
    {
        sourceButton.external = external;
        sourceButton.repaint();
    }
    sourceButton.onClick = [this] { openSourceMenu(); };
    surface.addAndMakeVisible (sourceButton);
    sourceButton.setBounds (kSource);

    // Before the first block after prepareToPlay the host counts as stalled.
    audioStalledProbe = [this]
    {
        const auto last = processor.lastBlockMs.load();
        // kNoBlockMs is a marker and not a time, so it is tested before the subtraction below.
        if (last == norvek::ProcessorBase::kNoBlockMs)
            return true;

        // With a threshold of 500 ms, say, and the last block at 10000, the audio counts as
        // running at 10400 and as stalled at 10600.
        return juce::Time::getMillisecondCounterHiRes() - last > processor.stallThresholdMs.load();
    };
    stallSince = 0;
    updateHostNotice();

    // Lets the editor itself hold the focus, so that keyPressed can see keys when no control has
    // it.
    setWantsKeyboardFocus (true);

    // The canvas is not open yet, so this call sets the panel fields and the host's limits and
    // returns before its setSize.
    updateWindowSize();
    openCanvas();

    display.strobeRate = (float) kTickHz;
    display.needle.rate = (float) kTickHz;
    // The timer calls back on the message thread, which is busy here, so the first tick comes only
    // after the constructor has returned.
    startTimerHz (kTickHz);

    engageAutoMute();
}

VX750Editor::~VX750Editor()
{
    // Gives the sound back when the window closes; a mute the user set through the parameter
    // stays.
    releaseAutoMute();
    // The Timer base is destroyed only after the widgets, so the ticks are ended here, while
    // everything they touch still exists.
    stopTimer();
    // JUCE asserts when a look-and-feel is deleted while a component still uses it, so the editor
    // lets go of it first.
    setLookAndFeel (nullptr);
}

void VX750Editor::paint (juce::Graphics& g)
{
    g.fillAll (canvasLayout().background);

    if (panelSize > 0)
    {
        auto strip = getLocalBounds();
        // A placement of 0 puts the panel on the right, any other value along the bottom. The
        // strip is capped at the window: a panel of 300 in a window 200 high takes 200.
        const auto panel = panelPlacement != 0 ? strip.removeFromBottom (std::min (panelSize, getHeight()))
                                               : strip.removeFromRight (std::min (panelSize, getWidth()));
        g.setColour (juce::Colour (0xff1a1a1c));
        g.fillRect (panel);
    }
}

bool VX750Editor::keyPressed (const juce::KeyPress& key)
{
    // Returning true marks the key as used, and nothing else happens. In JUCE's comparison a text
    // character of 0 matches any, so the key code and the modifiers decide: Ctrl+Shift+D is not
    // caught.
    return key == juce::KeyPress ('d', juce::ModifierKeys::commandModifier, 0);
}

void VX750Editor::canvasResized() {}

bool VX750Editor::source() const
{
    // Any stored value other than external reads as internal.
    return processor.tunerState.source.get() == (int) norvek::tuner::Source::external;
}

bool VX750Editor::autoMuteApplies() const
{
    // A device manager in the bridge marks the standalone application.
    return norvek::tuner::AutoMute::applies (processor.tunerState.muteWhileOpen.get(),
                                             norvek::StandaloneBridge::get().deviceManager != nullptr);
}

void VX750Editor::engageAutoMute()
{
    // Mute is read afresh at each call, because the settings card can engage the automatic mute
    // long after the editor was opened.
    autoMute.engage (autoMuteApplies(), rawMute != nullptr ? rawMute->load() : 0.0f);
}

void VX750Editor::releaseAutoMute()
{
    autoMute.release();
}

void VX750Editor::setFlats (bool on)
{
    // Taken before the write, so that choosing the naming already in use is not reported to the
    // host as a change.
    const bool changed = on != processor.tunerState.flats.get();
    processor.tunerState.flats.set (on);
    processor.rememberFlats();
    syncFlats();

    if (changed)
        processor.reportUserChange();
}

void VX750Editor::setSource (norvek::tuner::Source s)
{
    // The state stores 1 for external while source() compares with the enum's value, so the two
    // agree only as long as Source::external is 1.
    const int external = s == norvek::tuner::Source::external ? 1 : 0;
    const bool changed = external != processor.tunerState.source.get();
    processor.tunerState.source.set (external);

    if (changed)
        processor.reportUserChange();

    // Checked apart from the state: the button can lag behind a state that already holds the
    // chosen source, and then it still needs the new label.
    if (external != sourceButton.external)
    {
        sourceButton.external = external;
        sourceButton.repaint();
    }
}

void VX750Editor::openSourceMenu()
{
    using norvek::tuner::Source;
    const bool standalone = norvek::StandaloneBridge::get().deviceManager != nullptr;
    // The choice arrives after this method has returned; the pointer turns null if the editor is
    // deleted while the menu is open.
    juce::Component::SafePointer<VX750Editor> self (this);
    norvek::tuner::menus::sourceMenu (source() ? Source::external : Source::internal, standalone)
        .showAsync (&sourceButton, [self] (const Source& chosen)
        {
            if (self != nullptr)
                self->setSource (chosen);
        });
}

void VX750Editor::showCogMenu()
{
    // The chosen entry runs after the menu has closed, when the editor may
    // already be gone.
    juce::Component::SafePointer<VX750Editor> self (this);
    // Each entry brings its own action, so the callback given to showAsync has nothing left to do.
    norvek::tuner::menus::cogMenu (
        [self]
        {
            if (self != nullptr)
                self->showSettingsDialog();
        },
        [self]
        {
            if (self != nullptr)
                norvek::showAbout (&self->getDialogLayer(), &self->processor);
        })
        .showAsync (&cogButton, [] (const int&) {});
}

void VX750Editor::showSettingsDialog()
{
    norvek::tuner::showTunerSettings (&getDialogLayer(), *settingsLink, *this, strings);
}

void VX750Editor::resizeToDefaultSize()
{
    const auto size = norvek::detail::windowSizeFor (layout, panel(), layout.baseWidth());
    // Marks the resize as the editor's own for the length of setSize; the old value comes back
    // when the scope ends, even on an early exit.
    const juce::ScopedValueSetter<bool> fromCode (sizingFromCode, true);
    setSize (size.x, size.y);
}

void VX750Editor::updateWindowSize()
{
    panelPlacement = 1;
    // A size of 0 means no panel, so paint draws no strip.
    panelSize = 0;
    panelMinHeight = 0;
    updateHostLimits();

    if (! isCanvasOpen())
        return;

    // Ties to even, as the canvas scale arrives from the host's sizes.
    const auto w = (int) std::nearbyint ((double) getCanvasScale() * layout.canvasWidth());
    const juce::ScopedValueSetter<bool> fromCode (sizingFromCode, true);
    // The height follows from the rounded width and not from the scale, so the two sides always
    // belong together: at scale 1, 1215 gives 392.
    setSize (w, layout.heightFor (w));
}

void VX750Editor::syncFlats()
{
    Face face { *this };
    DisplayTick::syncFlats (face, processor.tunerState.flats.get());
}

void VX750Editor::syncStrobe()
{
    // The mute parameter and the automatic mute go along with the strobe setting, so DisplayTick
    // gets all three at once. A missing mute parameter counts as not muted.
    Face face { *this };
    DisplayTick::syncStrobe (face, processor.tunerState.strobe.get(), rawMute != nullptr ? rawMute->load() : 0.0f,
                             processor.autoMute.load());
}

void VX750Editor::applyStrobeParams()
{
    Face face { *this };
    DisplayTick::applyStrobeParams (face, processor.tunerState);
}

void VX750Editor::applyBlinkParams()
{
    Face face { *this };
    // Unlike the three calls above, this one runs on the display object, so it can also reach what
    // the tick remembers.
    display.applyBlinkParams (face, processor.tunerState, processor.tunerState.inTuneBlink.get());
}

norvek::tuner::DisplayInputs VX750Editor::readInputs (double nowMs) const
{
    auto& state = processor.tunerState;

    // The values are loaded one after another, so a change made meanwhile may show only in the
    // later ones; the next tick picks up the rest.
    norvek::tuner::DisplayInputs in;
    in.reading = processor.analyzer.reading.read();
    in.response = rawResponse != nullptr ? rawResponse->load() : 0.5f;
    in.mute = rawMute != nullptr ? rawMute->load() : 0.0f;
    in.bypass = processor.isBypassed() ? 1.0f : 0.0f;
    in.autoMute = processor.autoMute.load();
    in.strobe = state.strobe.get();
    in.flats = state.flats.get();
    in.inTuneBlink = state.inTuneBlink.get();
    in.source = state.source.get();
    in.nowMs = nowMs;
    return in;
}

void VX750Editor::timerCallback()
{
    // Input that JUCE read off the X connection unawares is taken now, not
    // at the next move of the pointer.
    norvek::wakeForQueuedEvents (*this);
    tickAt (juce::Time::getMillisecondCounterHiRes());
}

// The time is an argument, so a caller can choose the moments: calls with 1000 and 1016 stand for
// two ticks 16 ms apart.
void VX750Editor::tickAt (double nowMs)
{
    Face face { *this };
    display.tick (face, processor.tunerState, readInputs (nowMs));
}
