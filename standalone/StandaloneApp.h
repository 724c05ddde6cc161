#pragma once

// The product's own standalone application around JUCE's plug-in holder: the
// settings file in the product folder, the command-line options, the
// sample-rate pin and the main window, which publishes the standalone bridge
// before the editor exists.

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "AfterFirstFrame.h"
#include "BorderedConstrainer.h"
#include "DisplayLoss.h"
#include "QuitSignals.h"
#include "StandaloneSettingsFile.h"

#include <memory>
#include <optional>

namespace juce
{

// The application's only window. Owns the holder (processor, device manager,
// player), fills the standalone bridge, shows the processor's editor as its
// content (not owned by the content slot, deleted here) and turns the close
// button into an application quit. Its size stays within the editor's limits:
// the window system is told them (size hints), and a size it imposes outside
// them anyway is asked to be left once, before anything is drawn at it. In a
// window of another shape, or of a size the window system keeps, the face is
// fitted and centred. Message thread only.
class NorvekStandaloneWindow : public DocumentWindow, private Value::Listener
{
public:
    // Lets the editor's constrainer govern the client area inside the native
    // frame. Holds no ownership.
    class FrameConstrainer : public norvek::BorderedConstrainer
    {
    public:
        ComponentBoundsConstrainer* getWrappedConstrainer() const override { return editorConstrainer; }
        BorderSize<int> getAdditionalBorder() const override;

        ComponentBoundsConstrainer* editorConstrainer = nullptr;
        Component* frameOwner = nullptr;
    };

    NorvekStandaloneWindow (const String& title, Colour backgroundColour,
                            std::unique_ptr<StandalonePluginHolder> holderToOwn);
    ~NorvekStandaloneWindow() override;

    // Asks the application to quit (saving the processor state first).
    void closeButtonPressed() override;

    // A size outside the editor's limits (one the window system imposed) is
    // corrected here, before the content is laid out at it.
    void resized() override;

    // The border that centres the face, as large as fits, in a window not
    // of its shape (or kept outside its limits by the window system).
    BorderSize<int> getContentComponentBorder() override;

    // The frame may have changed: the limits handed on are refreshed.
    void moved() override;

    // The editor's limits may have changed with its size: the window's are
    // refreshed before the window takes the editor's size.
    void childBoundsChanged (Component* child) override;

    // The displays changed: the editor's limits follow them, and the window
    // is brought within them.
    void parentSizeChanged() override;

    // Counts the frames painted, for work that waits for the first one.
    void paintOverChildren (Graphics& g) override;

    StandalonePluginHolder* getPluginHolder() const noexcept { return holder.get(); }

    // How many frames the window has painted.
    int getFramesPainted() const noexcept { return framesPainted; }

    // The editor shown, if any.
    AudioProcessorEditor* getEditor() const;

private:
    class RepaintGate;

    void valueChanged (Value& value) override;
    void publishBridge();
    void keepMidiInputs();
    void applyMidiInputs();

    // Refreshes the limits handed on and, when the window's size lies outside
    // them, sets the nearest size within them, once per size imposed. Returns
    // whether it resized.
    bool bringWithinLimits();

    // Whether the window system kept a size outside the limits that the
    // window asked it to leave.
    bool isKeepingImposedSize() const;

    // Whether the window's size may be drawn: not beyond the editor's maximum
    // (full screen excepted, which is not corrected).
    bool isPaintableSize() const;

    // The displays' bounds in the window's coordinates.
    Rectangle<int> displaysArea() const;

    // The RepaintGate's rule: whether a repaint of area may go on to the
    // peer as it is (it may reissue a part of it that may).
    bool admitRepaint (Rectangle<int> area);

    std::unique_ptr<StandalonePluginHolder> holder;
    FrameConstrainer frameConstrainer;
    bool midiPolicyKept = false;
    bool correctingSize = false;
    bool layingOut = false; // the content is being placed by resized()
    // The size outside the limits the window last asked the window system to
    // leave; none once it is within them again.
    std::optional<Point<int>> askedToLeave;
    int framesPainted = 0;

    JUCE_DECLARE_NON_COPYABLE (NorvekStandaloneWindow)
};

// The application: settings file, start-up in a fixed order, orderly quit
// (with exit code 1 when the settings could not be saved then).
// The window comes first; the audio device opens right after its first frame
// (opening it waits on the audio server, on JACK for whole periods).
// JUCE's application framework calls it on the message thread.
class NorvekStandaloneApp : public JUCEApplication
{
public:
    NorvekStandaloneApp();
    ~NorvekStandaloneApp() override;

    const String getApplicationName() override;
    const String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const String& commandLine) override;
    void systemRequestedQuit() override;

    NorvekStandaloneWindow* getWindow() const noexcept { return window.get(); }

    // Whether the start-up has opened the audio device (or tried to).
    bool isAudioStarted() const noexcept { return audioStarted; }

private:
    // The X server has gone and the process ends once this returns: the
    // close path's store (the processor state into the settings, the
    // settings to disk) without using the display, and a line on standard
    // error saying whether it could. Whichever thread found the loss.
    void storeAfterDisplayLoss (norvek::StandaloneSettingsFile* store);

    // Opens the saved audio device once and applies the sample-rate pin.
    void startAudio();

    // None with "--fresh-state" or a refused file that could not be moved
    // aside. Outlives the window, whose holder writes into it.
    std::unique_ptr<norvek::StandaloneSettingsFile> settings;
    std::unique_ptr<NorvekStandaloneWindow> window;
    std::unique_ptr<norvek::AfterFirstFrame> audioStarter;
    bool audioStarted = false;
    std::unique_ptr<norvek::QuitSignals> quitSignals;
    std::unique_ptr<norvek::DisplayLoss> displayLoss;

    JUCE_DECLARE_NON_COPYABLE (NorvekStandaloneApp)
};

} // namespace juce
