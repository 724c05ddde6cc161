#pragma once

#include "AutomationIds.h"
#include "CanvasGeometry.h"
#include "CanvasLayout.h"
#include "CanvasSizeMemory.h"
#include "DialogLayer.h"
#include "DisplayAware.h"
#include "HostNotice.h"
#include "LiveResize.h"
#include "LiveResizeState.h"
#include "MenuAutoDismiss.h"
#include "MenuPresentation.h"
#include "MutedWarningFactory.h"
#include "NoticePill.h"
#include "ParameterMappedEditor.h"
#include "ScaledSheet.h"
#include "StandaloneBridge.h"
#include "TimedCallback.h"
#include "WindowSizeGuard.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>

namespace norvek
{

// The kit's base for a product's plug-in editor. The product draws on a
// fixed design canvas in art pixels (the surface); the window keeps the
// canvas's aspect ratio and the whole canvas is scaled by one transform. A
// host's window of another shape shows the canvas whole, as large as fits,
// from its top-left corner.
// The base owns the surface with its background sheet, the two looks (one
// at the canvas scale for everything on the surface, one at scale 1 for
// dialogs, notices and tooltips), the size limits and resize constrainer,
// the dialog layer, the host-notice pill and, in the standalone application
// only, the muted-input warning. While the user drags the size it decides
// whether sprite sheets may stretch (a live resize). Its limits follow the
// displays, and a window that holds it alone is kept to the largest size it
// is drawn at, whatever size the host or the window system gives that window
// (see WindowSizeGuard).
//
// Message thread only. The product editor derives from it, adds its widgets
// to the surface and calls openCanvas once they exist. LookAndFeelType is the
// kit's look-and-feel (constructible from a UI scale).
template <typename LookAndFeelType>
class CanvasEditor : public ParameterMappedEditor,
                     public MenuPresentation,
                     public LiveResize,
                     public DisplayAware
{
    static_assert (std::is_base_of_v<juce::LookAndFeel, LookAndFeelType>);

public:
    // Builds the editor without sizing it. attachments may be constructed
    // after this base (see ParameterMappedEditor); sizeMemory may be null and
    // must outlive the editor.
    CanvasEditor (juce::AudioProcessor& p, ControlAttachments& attachments, CanvasLayout canvasLayout,
                  CanvasSizeMemory* memory)
        : ParameterMappedEditor (p, attachments),
          layout (canvasLayout),
          sizeMemory (memory),
          canvasLookAndFeel (detail::canvasLookScale (canvasLayout)),
          editorLookAndFeel (1.0f),
          surface (*this),
          hostNotice ("Host notice"),
          noticePoll (*this),
          constrainer (*this),
          menuAutoDismiss (*this),
          windowGuard (*this, [this] { return largestWindowSize(); })
    {
        setLookAndFeel (&editorLookAndFeel);
        surface.setLookAndFeel (&canvasLookAndFeel);
        // A window that shows the canvas with room around it fills the room
        // with this, as the canvas's own margin.
        setColour (juce::ResizableWindow::backgroundColourId, layout.background);
        surface.setSize (layout.artWidth, layout.artHeight);
        addAndMakeVisible (surface);

        if (StandaloneBridge::get().deviceManager != nullptr && mutedWarningFactory() != nullptr)
            if ((mutedWarning = mutedWarningFactory()()) != nullptr)
                addChildComponent (*mutedWarning);

        hostNotice.setWantsKeyboardFocus (false);
        hostNotice.setInterceptsMouseClicks (false, false);
        e2e::setTestId (hostNotice, "hostNotice");
        addChildComponent (hostNotice);
        noticePoll.startTimerHz (10);

        // Last, so that dialogs lie above everything.
        addAndMakeVisible (dialogLayer);

        settleTimer.callback = [this] { settleCheck(); };
    }

    ~CanvasEditor() override
    {
        // This editor's open menus are drawn with its looks: close them (and
        // let go of the looks) while the looks still exist.
        menuAutoDismiss.dismissOwnMenus();

        surface.setLookAndFeel (nullptr);
        setLookAndFeel (nullptr);
        settleTimer.stopTimer();
        noticePoll.stopTimer();
    }

    // Replaces the background art (one frame) drawn at the surface's origin.
    void setBackground (juce::Image image)
    {
        backgroundArea = { 0, 0, image.getWidth(), image.getHeight() };
        backgroundSheet = ScaledSheet (std::move (image), 1);
        surface.repaint();
    }

    // The first sizing: limits from the largest display, the start width
    // from the size memory (or the primary display), the constrainer and the
    // corner resizer. Called once by the product editor.
    void openCanvas()
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        takeDisplayLimits();

        int startWidth = 0;

        if (sizeMemory != nullptr)
        {
            startWidth = sizeMemory->startWidth (layout.baseWidth(), layout.minWidth(), maxWidth, layout.aspect());
        }
        else
        {
            std::optional<juce::Rectangle<int>> primaryArea;

            if (const auto* primary = displays.getPrimaryDisplay())
                primaryArea = primary->userArea;

            startWidth = detail::displayStartWidth (layout, primaryArea);
        }

        setConstrainer (&constrainer);
        setResizable (true, true);
        canvasOpen = true;

        const juce::ScopedValueSetter<bool> fromCode (sizingFromCode, true);
        const auto size = detail::windowSizeFor (layout, panel(), startWidth);
        setSize (size.x, size.y);
    }

    // DisplayAware: the limits follow the largest display now; an editor
    // wider than they allow takes the largest width they allow (its window or
    // host follows). Called when the editor is told of a display change, and
    // by the notice poll for editors that nobody tells.
    void displaysChanged() override
    {
        if (! canvasOpen || ! displaysDifferFromLimits())
            return;

        takeDisplayLimits();

        if (detail::canvasArea (panel(), getLocalBounds()).getWidth() > maxWidth)
        {
            const juce::ScopedValueSetter<bool> fromCode (sizingFromCode, true);
            const auto size = detail::windowSizeFor (layout, panel(), maxWidth);
            setSize (size.x, size.y);
        }
    }

    // JUCE tells a component on the desktop of a display change this way.
    // Inside a window this comes with each of the window's resizes instead,
    // which leave the displays as they were: nothing happens then.
    void parentSizeChanged() override
    {
        ParameterMappedEditor::parentSizeChanged();
        displaysChanged();
    }

    // The window holding the editor may have changed: the guard follows.
    void parentHierarchyChanged() override
    {
        ParameterMappedEditor::parentHierarchyChanged();
        windowGuard.follow();
    }

    // Recomputes the limits and aspect ratio that hosts read through the
    // constrainer; call after changing the panel.
    void updateHostLimits()
    {
        const auto limits = detail::hostLimits (layout, panel(), maxWidth);
        constrainer.setSizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
        constrainer.setFixedAspectRatio (limits.aspect);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (layout.background);
    }

    void resized() override
    {
        // A host may size the editor beyond its largest size directly: it is
        // laid out, and drawn, at the largest size in the top-left corner.
        const auto largest = largestWindowSize();
        const auto bounds = getLocalBounds().withSize (std::min (getWidth(), largest.x), std::min (getHeight(), largest.y));
        const auto area = detail::canvasArea (panel(), bounds);
        scale = detail::canvasScale (layout, area);

        const auto offset = (float) detail::marginOffset (layout, scale);
        surface.setBounds (0, 0, layout.artWidth, layout.artHeight);
        surface.setTransform (juce::AffineTransform::scale (scale).translated (offset, offset));

        dialogLayer.uiScale = detail::dialogUiScale (layout, scale);
        dialogLayer.hostWidth = bounds.getWidth();
        dialogLayer.hostHeight = bounds.getHeight();
        dialogLayer.applyLayout();
        dialogLayer.toFront (false);

        if (canvasOpen)
        {
            if (sizeMemory != nullptr)
                sizeMemory->noteResize (area.getWidth());

            detectLiveResize();
        }

        canvasResized();
        placeNotices();
    }

    // Run at the end of every resize; the product places its own parts.
    virtual void canvasResized() {}

    // The point the notices are centred on: the middle of the canvas's top.
    virtual juce::Point<int> mutedWarningAnchor() const
    {
        return detail::noticeAnchor (layout, scale);
    }

    // MenuPresentation: menus are embedded in the surface, dialogs go to the layer.
    MenuStyle menuStyle() override { return MenuStyle::embedded; }
    juce::Component* menuContainer() override { return &surface; }
    juce::Component* dialogContainer() override { return &dialogLayer; }

    // LiveResize.
    bool isLiveResizing() const override { return liveResize.live; }
    int liveResizeMode() const override { return liveResize.stretchMode; }
    void noteResample (double ms) const override { liveResize.noteResample (ms); }

    // Shows "Host isn't sending audio" after 700 ms of stall, else the
    // product's notice text; nothing while the muted-input warning shows.
    void updateHostNotice()
    {
        const auto stalled = audioStalledProbe != nullptr && audioStalledProbe();
        const auto warningShown = mutedWarning != nullptr && mutedWarning->isVisible();
        const auto text = detail::hostNoticeFor (stallSince, juce::Time::getMillisecondCounterHiRes(),
                                                  stalled, warningShown, hostNoticeText);

        hostNotice.setNotice (text, {}, {});
        hostNotice.setTitle (text);
        hostNotice.setVisible (text.isNotEmpty());
    }

    // Centres the notices on the anchor, above the canvas and below dialogs.
    void placeNotices()
    {
        const auto anchor = mutedWarningAnchor();

        if (mutedWarning != nullptr)
        {
            const auto* pill = dynamic_cast<NoticePill*> (mutedWarning.get());
            mutedWarning->setBounds (detail::noticeBounds (anchor, getWidth(), pill != nullptr ? pill->scale() : 1.0f));
            mutedWarning->toFront (false);
        }

        hostNotice.setBounds (detail::noticeBounds (anchor, getWidth(), hostNotice.scale()));
        hostNotice.toFront (false);
        dialogLayer.toFront (false);
    }

    // Points per art pixel of the canvas now.
    float getCanvasScale() const noexcept { return scale; }
    int getMaxWidth() const noexcept { return maxWidth; }

    // The largest size the editor is laid out and drawn at (see
    // detail::largestWindow).
    juce::Point<int> largestWindowSize() const { return detail::largestWindow (layout, panel(), maxWidth); }
    const WindowSizeGuard& getWindowGuard() const noexcept { return windowGuard; }

    bool isCanvasOpen() const noexcept { return canvasOpen; }
    const CanvasLayout& getLayout() const noexcept { return layout; }
    juce::Component& getSurface() noexcept { return surface; }
    DialogLayer& getDialogLayer() noexcept { return dialogLayer; }
    NoticePill& getHostNotice() noexcept { return hostNotice; }
    juce::Component* getMutedWarning() const noexcept { return mutedWarning.get(); }
    juce::ComponentBoundsConstrainer& getCanvasConstrainer() noexcept { return constrainer; }
    const ScaledSheet& getBackgroundSheet() const noexcept { return backgroundSheet; }
    MenuAutoDismiss& getMenuAutoDismiss() noexcept { return menuAutoDismiss; }
    const detail::LiveResizeState& getLiveResizeState() const noexcept { return liveResize; }

protected:
    // The canvas: the product's widgets live here, in art pixels.
    class Surface final : public juce::Component
    {
    public:
        explicit Surface (CanvasEditor& e) : editor (e) {}

        void paint (juce::Graphics& g) override
        {
            const auto& area = editor.backgroundArea;

            if (area.getWidth() > 0 && area.getHeight() > 0)
                editor.backgroundSheet.draw (g, *this, 0, area.toFloat(), 1.0f, 0.0f);
        }

        // One paint of the canvas ends a resize's resample measurement.
        void paintOverChildren (juce::Graphics&) override { editor.liveResize.paintFinished(); }

    private:
        CanvasEditor& editor;
    };

    // Also looks at the displays: inside a host's window nothing tells the
    // editor of a display change.
    class NoticePoll final : public juce::Timer
    {
    public:
        explicit NoticePoll (CanvasEditor& e) : editor (e) {}

        void timerCallback() override
        {
            editor.updateHostNotice();
            editor.displaysChanged();
        }

    private:
        CanvasEditor& editor;
    };

    // Keeps the window at the canvas's aspect ratio within the width limits;
    // a drag of the top or bottom edge alone follows the height, and a size
    // given to fill is fitted within it.
    class Constrainer final : public juce::ComponentBoundsConstrainer
    {
    public:
        explicit Constrainer (CanvasEditor& e) : editor (e) {}

        // A host's wrapper (JUCE's LV2 one) sizes the editor to its window
        // through setBoundsConstrained, which reads the edges that moved as a
        // drag: kept from the width or height alone, the face would grow out
        // of a window of another shape. A proposal of the holder's size is
        // that window's, and is fitted within it.
        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&, const juce::Rectangle<int>&,
                          bool top, bool left, bool bottom, bool right) override
        {
            const auto edges = editor.isHolderSize (bounds) ? detail::DraggedEdges {}
                                                            : detail::DraggedEdges { top, left, bottom, right };
            bounds = detail::constrainWindow (editor.layout, editor.panel(), editor.maxWidth, bounds, edges,
                                              editor.sizingFromCode);
        }

    private:
        CanvasEditor& editor;
    };

    CanvasPanel panel() const noexcept { return { panelPlacement, panelSize, panelMinHeight }; }

    // Whether bounds have the size of the component holding the editor, in
    // the editor's coordinates; false without one.
    bool isHolderSize (juce::Rectangle<int> bounds) const
    {
        const auto* holder = getParentComponent();

        if (holder == nullptr)
            return false;

        const auto area = getLocalArea (holder, holder->getLocalBounds());
        return bounds.getWidth() == area.getWidth() && bounds.getHeight() == area.getHeight();
    }

    const CanvasLayout layout;
    CanvasSizeMemory* sizeMemory = nullptr; // not owned
    LookAndFeelType canvasLookAndFeel;
    LookAndFeelType editorLookAndFeel;
    Surface surface;
    std::unique_ptr<juce::Component> mutedWarning; // standalone only
    NoticePill hostNotice;
    juce::String hostNoticeText;             // written by the product
    std::function<bool()> audioStalledProbe; // set by the product: true while no audio comes
    double stallSince = 0;
    NoticePoll noticePoll;
    DialogLayer dialogLayer;
    Constrainer constrainer;
    ScaledSheet backgroundSheet;
    juce::Rectangle<int> backgroundArea;
    MenuAutoDismiss menuAutoDismiss;
    int panelPlacement = 1; // 0 beside the canvas, 1 below
    int panelSize = 0;
    int panelMinHeight = 0;
    int maxWidth = 0;
    float scale = 1.0f;
    bool canvasOpen = false;
    bool sizingFromCode = false;
    mutable detail::LiveResizeState liveResize;
    TimedCallback settleTimer;
    juce::Array<juce::Rectangle<int>> limitAreas; // the displays' user areas maxWidth was taken from
    WindowSizeGuard windowGuard;                  // last: it lets go of the window first

private:
    // maxWidth and the host limits from the displays now.
    void takeDisplayLimits()
    {
        limitAreas.clearQuick();
        for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
            limitAreas.add (display.userArea);

        maxWidth = detail::maxCanvasWidth (layout, detail::largestArea (limitAreas));
        updateHostLimits();
    }

    bool displaysDifferFromLimits() const
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays().displays;

        if (displays.size() != limitAreas.size())
            return true;

        for (int i = 0; i < displays.size(); ++i)
            if (displays.getReference (i).userArea != limitAreas.getReference (i))
                return true;

        return false;
    }

    static bool mouseHeld()
    {
        return juce::ModifierKeys::getCurrentModifiersRealtime().testFlags (juce::ModifierKeys::allMouseButtonModifiers);
    }

    void detectLiveResize()
    {
        if (! isShowing())
            return;

        if (liveResize.resized (juce::Time::getMillisecondCounterHiRes(), mouseHeld()))
        {
            if (! settleTimer.isTimerRunning())
                settleTimer.startTimer (detail::LiveResizeState::kSettleTickMs);
        }
        else
        {
            settleTimer.stopTimer();
        }
    }

    void settleCheck()
    {
        if (liveResize.settleTick (juce::Time::getMillisecondCounterHiRes(), mouseHeld()))
        {
            settleTimer.stopTimer();
            repaint(); // every sheet resamples exactly
        }
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CanvasEditor)
};

} // namespace norvek
