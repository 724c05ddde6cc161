#include "StandaloneApp.h"

#include "AudioSettingsCard.h"
#include "AudioSettingsHook.h"
#include "AudioStart.h"
#include "CommandLine.h"
#include "DisplayAware.h"
#include "MutedInputWarning.h"
#include "SettingsFile.h"
#include "StandaloneBridge.h"

#include <cstdio>

namespace juce
{

//==============================================================================
// Keeps repaints of the window from reaching its peer while the window or its
// peer is larger than the editor allows. When the window system resizes the
// window, JUCE queues a repaint of the whole new size before the window hears
// of it; drawing a size made huge from outside would need an image beyond
// memory. The window corrects its size at once and then repaints. Installed as
// the window's cached image, which for a desktop window only filters repaints:
// the peer draws the window itself. Should the window system keep such a size,
// only the part of the window on the displays is drawn.
class NorvekStandaloneWindow::RepaintGate final : public CachedComponentImage
{
public:
    explicit RepaintGate (NorvekStandaloneWindow& w) : window (w) {}

    void paint (Graphics& g) override { window.paintEntireComponent (g, false); }
    bool invalidateAll() override { return window.admitRepaint (window.getLocalBounds()); }
    bool invalidate (const Rectangle<int>& area) override { return window.admitRepaint (area); }
    void releaseResources() override {}

private:
    NorvekStandaloneWindow& window;
};

//==============================================================================
BorderSize<int> NorvekStandaloneWindow::FrameConstrainer::getAdditionalBorder() const
{
    if (frameOwner != nullptr)
        if (auto* peer = frameOwner->getPeer())
            if (const auto frame = peer->getFrameSizeIfPresent())
                return *frame;

    return {};
}

NorvekStandaloneWindow::NorvekStandaloneWindow (const String& title, Colour backgroundColour,
                                                std::unique_ptr<StandalonePluginHolder> holderToOwn)
    : DocumentWindow (title, backgroundColour, DocumentWindow::minimiseButton | DocumentWindow::closeButton, true),
      holder (std::move (holderToOwn))
{
    setUsingNativeTitleBar (true);
    publishBridge();
    // Canvas editors made from here on carry the muted-input warning.
    norvek::MutedInputWarning::install();
    // The tuner's settings card offers "Audio Settings..." through this.
    norvek::audioSettingsOpener() = [] (Component* parent) { return norvek::showAudioSettings (parent); };
    keepMidiInputs();

    if (holder != nullptr && holder->processor != nullptr)
    {
        if (auto* editor = holder->processor->createEditorIfNeeded())
        {
            setContentNonOwned (editor, true);
            setResizable (editor->isResizable(), false);

            if (auto* editorLimits = editor->getConstrainer())
            {
                frameConstrainer.editorConstrainer = editorLimits;
                frameConstrainer.frameOwner = this;
                // The window system reads its size hints from these.
                frameConstrainer.takeWrappedLimits();
                setConstrainer (&frameConstrainer);
                // Seen only around a face fitted into a window of another shape.
                setBackgroundColour (editor->findColour (ResizableWindow::backgroundColourId));
                setCachedComponentImage (new RepaintGate (*this));
            }
        }
    }

    setVisible (true);
}

NorvekStandaloneWindow::~NorvekStandaloneWindow()
{
    auto& bridge = norvek::StandaloneBridge::get();

    if (midiPolicyKept)
        bridge.midiInputs.removeListener (this);

    // From here on every reader takes the run as a plug-in host.
    bridge.deviceManager = nullptr;

    // The editor's limits go with the editor.
    setCachedComponentImage (nullptr);
    frameConstrainer.editorConstrainer = nullptr;

    auto* editor = dynamic_cast<AudioProcessorEditor*> (getContentComponent());
    clearContentComponent();

    if (editor != nullptr)
    {
        if (holder != nullptr && holder->processor != nullptr)
            holder->processor->editorBeingDeleted (editor);

        delete editor;
    }

    setConstrainer (nullptr);
    holder = nullptr;
}

void NorvekStandaloneWindow::resized()
{
    if (! correctingSize && bringWithinLimits())
        return; // laid out at the corrected size already

    // Within the limits, or a size kept by the window system: the content
    // border fits the face into either.
    const ScopedValueSetter<bool> layout (layingOut, true);
    DocumentWindow::resized();
}

BorderSize<int> NorvekStandaloneWindow::getContentComponentBorder()
{
    const auto border = DocumentWindow::getContentComponentBorder();
    auto* limits = frameConstrainer.editorConstrainer;

    if (limits == nullptr || getConstrainer() != &frameConstrainer || isMinimised())
        return border;

    auto area = border.subtractedFrom (getLocalBounds());

    // Of a size kept beyond the screens, only the part on the displays is seen.
    if (isKeepingImposedSize())
        if (const auto shown = area.getIntersection (displaysArea()); ! shown.isEmpty())
            area = shown;

    if (area.isEmpty())
        return border;

    // As large as fits, in the editor's shape, centred: the editor's own
    // rule for a size to fill, when it fits; else (below the minimum) as
    // large as fits in its aspect ratio and smaller than its minimum.
    auto face = area.withZeroOrigin();
    limits->checkBounds (face, face, face, false, false, false, false);

    if (face.getWidth() > area.getWidth() || face.getHeight() > area.getHeight())
    {
        face.setSize (jmax (1, jmin (area.getWidth(), limits->getMaximumWidth())),
                      jmax (1, jmin (area.getHeight(), limits->getMaximumHeight())));

        if (const auto aspect = limits->getFixedAspectRatio(); aspect > 0.0)
        {
            if ((double) face.getWidth() > face.getHeight() * aspect)
                face.setWidth (jmax (1, roundToInt (face.getHeight() * aspect)));
            else
                face.setHeight (jmax (1, roundToInt (face.getWidth() / aspect)));
        }
    }

    face = area.withSizeKeepingCentre (face.getWidth(), face.getHeight());
    return { face.getY(), face.getX(), getHeight() - face.getBottom(), getWidth() - face.getRight() };
}

void NorvekStandaloneWindow::moved()
{
    DocumentWindow::moved();
    frameConstrainer.takeWrappedLimits();
}

void NorvekStandaloneWindow::childBoundsChanged (Component* child)
{
    frameConstrainer.takeWrappedLimits();

    // The editor sized itself (its corner, its settings, the displays): the
    // window takes that size, without the bands around a face fitted into a
    // window of another shape.
    if (! layingOut && child != nullptr && child == getContentComponent() && getConstrainer() == &frameConstrainer)
    {
        const auto border = DocumentWindow::getContentComponentBorder();
        setSize (child->getWidth() + border.getLeftAndRight(), child->getHeight() + border.getTopAndBottom());
        return;
    }

    DocumentWindow::childBoundsChanged (child);
}

void NorvekStandaloneWindow::parentSizeChanged()
{
    DocumentWindow::parentSizeChanged();

    // Only the window hears of the change: the editor's limits follow the
    // displays first.
    if (auto* editor = dynamic_cast<norvek::DisplayAware*> (getEditor()))
        editor->displaysChanged();

    if (! correctingSize)
        bringWithinLimits();
}

bool NorvekStandaloneWindow::bringWithinLimits()
{
    if (getConstrainer() != &frameConstrainer || frameConstrainer.editorConstrainer == nullptr)
        return false;

    frameConstrainer.takeWrappedLimits();

    if (! isOnDesktop() || isMinimised() || isFullScreen())
        return false;

    const Point<int> size { getWidth(), getHeight() };

    if (frameConstrainer.contentSizeWithinLimits (size.x, size.y))
    {
        askedToLeave.reset();
        return false;
    }

    // Once per imposed size: a window manager may refuse and answer with the
    // size it gave again (as ICCCM allows), and asking at every answer would
    // never end. The face is then fitted into that size.
    if (askedToLeave == size)
        return false;

    askedToLeave = size;
    const auto before = getBounds();
    {
        const ScopedValueSetter<bool> correcting (correctingSize, true);
        setBoundsConstrained (before);
    }

    if (getBounds() == before)
        return false;

    // The repaints the gate held back while the size was out of bounds.
    repaint();
    return true;
}

bool NorvekStandaloneWindow::isKeepingImposedSize() const
{
    // The editor's limits are set only while the frame constrainer is the window's.
    return askedToLeave == Point<int> { getWidth(), getHeight() } && frameConstrainer.editorConstrainer != nullptr
        && ! isFullScreen() && ! isMinimised();
}

bool NorvekStandaloneWindow::admitRepaint (Rectangle<int> area)
{
    if (isPaintableSize())
        return true;

    // Out of bounds for a moment: the correction that follows repaints.
    if (! isKeepingImposedSize())
        return false;

    // Kept beyond the maximum: what is off the displays is never seen, and
    // drawing all of a huge size would need an image beyond memory.
    const auto part = area.getIntersection (displaysArea());

    if (part == area)
        return true;

    if (! part.isEmpty())
        repaint (part); // comes back here, and passes

    return false;
}

Rectangle<int> NorvekStandaloneWindow::displaysArea() const
{
    return getLocalArea (nullptr, Desktop::getInstance().getDisplays().getTotalBounds (false));
}

bool NorvekStandaloneWindow::isPaintableSize() const
{
    // Set only while the frame constrainer is the window's.
    const auto* limits = frameConstrainer.editorConstrainer;

    // Full screen, the window keeps the screen's size and is drawn at it.
    if (limits == nullptr || isFullScreen())
        return true;

    const auto fits = [limits] (Rectangle<int> r)
    {
        return r.getWidth() <= limits->getMaximumWidth() && r.getHeight() <= limits->getMaximumHeight();
    };

    // The peer's size too: while the window shrinks, JUCE scales a repaint of
    // the window up to the peer's size, which it takes on only afterwards.
    auto* peer = getPeer();
    return fits (getBounds()) && (peer == nullptr || fits (peer->getBounds()));
}

void NorvekStandaloneWindow::paintOverChildren (Graphics& g)
{
    DocumentWindow::paintOverChildren (g);
    ++framesPainted;
}

AudioProcessorEditor* NorvekStandaloneWindow::getEditor() const
{
    return dynamic_cast<AudioProcessorEditor*> (getContentComponent());
}

void NorvekStandaloneWindow::closeButtonPressed()
{
    if (auto* app = JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

void NorvekStandaloneWindow::publishBridge()
{
    auto& bridge = norvek::StandaloneBridge::get();
    bridge.deviceManager = holder != nullptr ? &holder->deviceManager : nullptr;

    if (holder != nullptr)
        bridge.muteInput.referTo (holder->shouldMuteInput);

    auto* processor = holder != nullptr ? holder->processor.get() : nullptr;

    if (processor != nullptr)
    {
        bridge.producesMidi = processor->producesMidi();
        bridge.acceptsMidi = processor->acceptsMidi();
        bridge.offerMuteInput = false;
        bridge.inputChannels = jmax (0, processor->getMainBusNumInputChannels());
        bridge.outputChannels = jmax (0, processor->getMainBusNumOutputChannels());
    }
    else
    {
        bridge.producesMidi = bridge.acceptsMidi = bridge.offerMuteInput = false;
        bridge.inputChannels = bridge.outputChannels = 0;
    }
}

void NorvekStandaloneWindow::keepMidiInputs()
{
    auto& bridge = norvek::StandaloneBridge::get();

    if (! bridge.acceptsMidi || holder == nullptr)
        return;

    if (holder->settings != nullptr)
        bridge.midiInputs = holder->settings->getValue ("midiInputs", "all");

    bridge.midiInputs.addListener (this);
    midiPolicyKept = true;
    applyMidiInputs();
    // This JUCE has no device-list notification; the holder's own device
    // timer is off, and this product takes no MIDI, so no poll is kept.
}

void NorvekStandaloneWindow::applyMidiInputs()
{
    auto& bridge = norvek::StandaloneBridge::get();
    const auto policy = bridge.midiInputs.toString();
    const auto devices = MidiInput::getAvailableDevices();
    auto& manager = holder->deviceManager;

    if (policy == "chosen")
    {
        for (const auto& device : devices)
            if (manager.isMidiInputDeviceEnabled (device.identifier))
                return;

        bridge.midiInputs = "all";
    }
    else if (policy == "all")
    {
        for (const auto& device : devices)
            if (! manager.isMidiInputDeviceEnabled (device.identifier))
                manager.setMidiInputDeviceEnabled (device.identifier, true);
    }
}

void NorvekStandaloneWindow::valueChanged (Value& value)
{
    if (holder != nullptr && holder->settings != nullptr)
        holder->settings->setValue ("midiInputs", value.toString());

    applyMidiInputs();
}

//==============================================================================
NorvekStandaloneApp::NorvekStandaloneApp()
{
    const auto name = getApplicationName();
    const auto options = norvek::standaloneSettings::options (name);
    const auto legacy = norvek::standaloneSettings::legacyOptions (name).getDefaultFile();
    juce::String refusal;

    if (norvek::standaloneSettings::moveLegacyFile (legacy, options.getDefaultFile(), &refusal)
        == norvek::standaloneSettings::LegacyMove::refused)
    {
        std::fprintf (stderr, "norvek: left the old settings file %s where it is (%s)\n",
                      legacy.getFullPathName().toRawUTF8(), refusal.toRawUTF8());
        std::fflush (stderr);
    }
}

NorvekStandaloneApp::~NorvekStandaloneApp()
{
    audioStarter = nullptr;
    window = nullptr;
    settings = nullptr;
}

const String NorvekStandaloneApp::getApplicationName()
{
    return "VX-750 Tuner";
}

const String NorvekStandaloneApp::getApplicationVersion()
{
    return "1.0.0";
}

bool NorvekStandaloneApp::moreThanOneInstanceAllowed()
{
    return true;
}

void NorvekStandaloneApp::anotherInstanceStarted (const String&)
{
}

void NorvekStandaloneApp::initialise (const String&)
{
    if (Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        // Nothing to show on: say why and leave, rather than run unseen.
        std::fprintf (stderr, "norvek: %s needs a display and found none (is DISPLAY set?)\n",
                      getApplicationName().toRawUTF8());
        std::fflush (stderr);
        setApplicationReturnValue (1);
        quit();
        return;
    }

    // JUCE parses the settings file unguarded: a refused one is moved aside
    // (or, when it cannot be, left unread and unwritten) before it opens it.
    const auto fresh = norvek::detail::hasFreshState (getCommandLineParameterArray());
    const auto options = norvek::standaloneSettings::options (getApplicationName());

    if (! fresh && norvek::standaloneSettings::admitSettingsFile (options.getDefaultFile()))
        settings = std::make_unique<norvek::StandaloneSettingsFile> (options.getDefaultFile(),
                                                                     options.millisecondsBeforeSaving);

    // From here on a terminal's Ctrl-C or a session's SIGTERM takes the close
    // button's path; one arriving during start-up is handled once it is done.
    // Should the message loop never get to it, what the settings hold is
    // still written before the process ends.
    norvek::QuitSignals::Options lastResort;
    lastResort.lastResort = [store = settings.get()]
    {
        if (store != nullptr)
            store->saveIfNeededWithin();
    };

    quitSignals = std::make_unique<norvek::QuitSignals> ([]
    {
        if (auto* app = JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    }, std::move (lastResort));

    // Should the X server end under the application, Xlib ends the process
    // right after its error handler: the state is stored there.
    displayLoss = std::make_unique<norvek::DisplayLoss> ([this, store = settings.get()] { storeAfterDisplayLoss (store); });

    // The holder comes without a device; the application's JACK client
    // takes the application's name.
    auto holder = norvek::audioStart::makeHolder (settings.get());
    norvek::audioStart::addDeviceTypes (holder->deviceManager, getApplicationName());
    holder->getMuteInputValue() = false;
    // No device yet is no problem to tell the user about.
    norvek::StandaloneBridge::get().audioStarting = true;

    window = std::make_unique<NorvekStandaloneWindow> (
        getApplicationName(), LookAndFeel::getDefaultLookAndFeel().findColour (ResizableWindow::backgroundColourId),
        std::move (holder));

    auto* shown = window.get();
    audioStarter = std::make_unique<norvek::AfterFirstFrame> (
        *shown, [shown] { return shown->getFramesPainted() > 0; }, [this] { startAudio(); });
}

void NorvekStandaloneApp::startAudio()
{
    if (auto* holder = window != nullptr ? window->getPluginHolder() : nullptr)
    {
        norvek::audioStart::openSavedDevice (*holder);
        norvek::pinSampleRate (holder->deviceManager, norvek::forcedSampleRate());
    }

    audioStarted = true;
    norvek::StandaloneBridge::get().audioStarting = false;
}

void NorvekStandaloneApp::shutdown()
{
    audioStarter = nullptr;

    // Quit before the device opened: the saved device stays as it was.
    if (! audioStarted && window != nullptr)
        if (auto* holder = window->getPluginHolder())
            norvek::audioStart::keepSavedSetup (*holder);

    window = nullptr;
    norvek::StandaloneBridge::get().audioStarting = false;

    // The failure itself is said by the settings file.
    if (settings != nullptr && ! settings->saveIfNeeded())
        setApplicationReturnValue (1);

    // Only now: a signal arriving before the state was stored must not end
    // the process with the default action, nor the loss of the display
    // (destroying the window uses it) end it unstored.
    quitSignals = nullptr;
    displayLoss = nullptr;
}

void NorvekStandaloneApp::storeAfterDisplayLoss (norvek::StandaloneSettingsFile* store)
{
    const auto name = getApplicationName();

    if (store == nullptr)
    {
        std::fprintf (stderr, "norvek: %s lost its display\n", name.toRawUTF8());
        std::fflush (stderr);
        return;
    }

    // The window and its holder belong to the message thread; found on
    // another, the settings are stored as they are.
    if (MessageManager::existsAndIsCurrentThread() && window != nullptr)
        if (auto* holder = window->getPluginHolder())
            holder->savePluginState();

    // A failure names the file in a line of its own.
    if (store->saveIfNeededWithin())
        std::fprintf (stderr, "norvek: %s lost its display; its settings are stored\n", name.toRawUTF8());
    else
        std::fprintf (stderr, "norvek: %s lost its display and could not store its settings\n", name.toRawUTF8());

    std::fflush (stderr);
}

void NorvekStandaloneApp::systemRequestedQuit()
{
    if (window != nullptr)
        if (auto* holder = window->getPluginHolder())
            holder->savePluginState();

    quit();
}

} // namespace juce

#if JucePlugin_Build_Standalone
juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new juce::NorvekStandaloneApp();
}
#endif
