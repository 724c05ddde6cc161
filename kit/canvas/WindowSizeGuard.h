#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace norvek
{

// Holds the window an editor is shown in to the largest size the editor is
// ever drawn at. A host or the window system may size that window directly (a
// plug-in's embedded window follows its host's frame, and a host's X window
// can be resized by anyone): JUCE then repaints the whole window into one
// image, and a size made huge from outside would need an image beyond memory.
//
// The window guarded is the component on the desktop when it is the editor
// itself or holds the editor alone (the wrapper a plug-in format puts around
// the editor). The guard is installed as that component's cached image, which
// for a window only filters repaints: while the window or its peer is larger
// than the largest size, only the part within that size is repainted. Each
// time the window is resized beyond it, the guard brings it back. A window
// that holds more than the editor, or one that filters its own repaints (the
// standalone application's), is left alone.
//
// Message thread only. Owned by the editor; the filter it installs belongs to
// the window's component and is taken back when the guard goes or the editor
// moves to another window.
class WindowSizeGuard final : private juce::ComponentListener
{
public:
    // largest gives the editor's largest size, in the editor's coordinates.
    WindowSizeGuard (juce::Component& editor, std::function<juce::Point<int>()> largest);
    ~WindowSizeGuard() override;

    // Follows the editor into the window it is in now; call whenever its
    // parent hierarchy changed.
    void follow();

    // The window guarded now; null when none.
    juce::Component* getGuardedWindow() const noexcept { return gate != nullptr ? window.getComponent() : nullptr; }

    // The part of the guarded window that may be drawn, from its origin to
    // the editor's largest size there, in the window's coordinates; empty
    // when no window is guarded.
    juce::Rectangle<int> drawableArea() const;

    // Whether the guarded window, and its peer, may be drawn whole at their
    // sizes now; true when no window is guarded.
    bool isPaintableSize() const;

private:
    class Gate;

    void release();
    void gateGone (Gate&);
    void repaintWithin (juce::Rectangle<int> area);
    void bringWithinLargest();

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted (juce::Component&) override;

    juce::Component& editor;
    std::function<juce::Point<int>()> largest;
    juce::Component::SafePointer<juce::Component> window;
    Gate* gate = nullptr; // owned by the window's component while installed
    bool correcting = false;

    JUCE_DECLARE_NON_COPYABLE (WindowSizeGuard)
};

} // namespace norvek
