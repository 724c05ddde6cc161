#pragma once

#include "ArtButton.h"
#include "AutoMute.h"
#include "CanvasEditor.h"
#include "CentsMeter.h"
#include "CentsReadout.h"
#include "ControlAttachments.h"
#include "DisplayTick.h"
#include "LookAndFeel.h"
#include "NoteDisplay.h"
#include "PluginProcessor.h"
#include "ReferenceControl.h"
#include "ResponseControl.h"
#include "SourceButton.h"
#include "Strings.h"

#include <memory>

// The tuner's editor: the face on the kit's scaled canvas. The note display,
// the LED meter and the cents readout cover the whole canvas; the controls
// sit on top of them at their places in the art. A 60 Hz tick turns the pitch
// engine's reading into what the face shows.
//
// Built by the processor on the message thread; the host or the standalone
// window owns it, and the processor outlives it. Everything here runs on the
// message thread; the one value it writes that another thread reads is the
// processor's automatic mute.
class VX750Editor : public norvek::CanvasEditor<norvek::LookAndFeel>,
                    private juce::Timer
{
public:
    // Message thread, as every member unless it says otherwise.
    explicit VX750Editor (VX750Processor& p);
    ~VX750Editor() override;

    // Any thread. The design canvas: 4860 x 1498 art pixels with a 50-pixel
    // margin, 1215 x 392 points at the default scale, 0.75 to 2 times that.
    static norvek::CanvasLayout canvasLayout();

    void paint (juce::Graphics& g) override;

    // Swallows Ctrl+D (Cmd+D on macOS) so that no host acts on it while the
    // face has the focus; every other key goes to the parents.
    bool keyPressed (const juce::KeyPress& key) override;

    // Empty: every widget lives in design pixels and scales with the canvas.
    void canvasResized() override;

    // Whether the pitch source is the external side-chain.
    bool source() const;

    // The automatic mute ("Mute On Open") applies only inside a plug-in host.
    bool autoMuteApplies() const;
    // Mutes the output while this editor is open, when it applies and "mute"
    // is off; releases only a mute this editor engaged.
    void engageAutoMute();
    void releaseAutoMute();

    // Note naming with sharps or flats: stored, remembered for new tuners
    // and shown at once. Like the strobe key and the source, a change is the
    // user's and is reported to the host.
    void setFlats (bool on);

    // The pitch source; the source button's label follows.
    void setSource (norvek::tuner::Source s);

    // The panel settings and the host's size limits; resizes an open window
    // to its current scale.
    void updateWindowSize();

    // The source button's menu: "Internal" and "External SC", the current
    // one ticked; the side-chain is greyed in the standalone application.
    void openSourceMenu();

    // The cog button's menu: "Settings..." and "About".
    void showCogMenu();

    // The settings card over the dialog layer (its overlay owns it).
    void showSettingsDialog();

    // The window back to its default size, 1215 x 392 points.
    void resizeToDefaultSize();

    // Bring the widgets in step with the tuner state (also run every tick).
    void syncFlats();
    void syncStrobe();
    void applyStrobeParams();
    void applyBlinkParams();

    // An invisible hit area over the note display's sharp or flat sign: a
    // click switches the naming, hovering tints the unlit sign.
    class AccidentalButton : public juce::Button
    {
    public:
        AccidentalButton() : juce::Button ("Note Display") {}
        void paintButton (juce::Graphics&, bool, bool) override {}
    };

    // The display widgets and the controls, for tests and benchmarks that
    // look at what the face shows.
    norvek::tuner::NoteDisplay& getNoteDisplay() noexcept { return noteDisplay; }
    norvek::tuner::CentsMeter& getCentsMeter() noexcept { return centsMeter; }
    norvek::tuner::CentsReadout& getCentsReadout() noexcept { return centsReadout; }
    const norvek::tuner::DisplayTick& getDisplayTick() const noexcept { return display; }

    // One display tick at once, as the 60 Hz timer runs it; tickAt at the
    // given time (juce::Time::getMillisecondCounterHiRes()) instead of now.
    void tickNow() { timerCallback(); }
    void tickAt (double nowMs);

    // Any thread. The meter region of the canvas, in design pixels.
    static juce::Rectangle<int> meterRegion();

private:
    // The widgets as the display tick drives them.
    struct Face;

    void timerCallback() override;
    norvek::tuner::DisplayInputs readInputs (double nowMs) const;

    norvek::tuner::AutoMute autoMute;
    VX750Processor& processor;

    norvek::tuner::NoteDisplay noteDisplay;
    AccidentalButton accidentalButton;
    norvek::tuner::CentsMeter centsMeter;
    norvek::tuner::CentsReadout centsReadout;

    // The smoothed needle, the strobe follower and what the tick remembers.
    norvek::tuner::DisplayTick display;

    norvek::tuner::ReferenceControl referenceControl;
    std::unique_ptr<norvek::tuner::ResponseControl> responseControl;
    norvek::tuner::MuteButton muteButton;
    norvek::tuner::StrobeButton strobeButton;
    norvek::tuner::CogButton cogButton;
    norvek::tuner::SourceButton sourceButton;

    // The canvas base refers to these before they are built and after they
    // go; it reads them only while the host asks which parameter a control
    // stands for.
    norvek::ControlAttachments attachments;
    norvek::Strings strings;

    // Raw parameter values, looked up once.
    std::atomic<float>* rawResponse = nullptr;
    std::atomic<float>* rawMute = nullptr;

    // The settings card's way into this editor. The card lives in the dialog
    // layer, which goes after this; it calls in only while the editor lives.
    struct SettingsLink;
    std::unique_ptr<SettingsLink> settingsLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VX750Editor)
};
