#pragma once

#include "CanvasLayout.h"

#include <optional>

namespace norvek
{

// An optional panel beside (placement 0) or below (placement 1) the canvas.
struct CanvasPanel
{
    int placement = 1;
    int size = 0;      // pixels; 0 = no panel
    int minHeight = 0; // window height floor with a side panel
};

// The size limits a canvas editor hands to hosts.
struct CanvasHostLimits
{
    int minWidth = 0;
    int maxWidth = 0;
    int minHeight = 0;
    int maxHeight = 0;
    double aspect = 0.0; // fixed width / height; 0 = none
};

// The canvas editor's sizing and placing arithmetic as pure functions, so
// that its rules hold without a window. Any thread.
namespace detail
{
    // The window size for a canvas width w, panel included.
    juce::Point<int> windowSizeFor (const CanvasLayout&, const CanvasPanel&, int w);

    // The user area with the largest surface; the first wins a tie; 0 x 0 when none.
    juce::Rectangle<int> largestArea (const juce::Array<juce::Rectangle<int>>& userAreas);

    // The largest canvas width a display of this user area allows: the
    // height-limited fit, no wider than the area, never below the base
    // width nor above the scale limit (unless that is below the base).
    int maxCanvasWidth (const CanvasLayout&, juce::Rectangle<int> largestUserArea);

    // The width to open with when no size memory is given: the base width,
    // kept within 90 % of the primary display; the base width without one.
    int displayStartWidth (const CanvasLayout&, std::optional<juce::Rectangle<int>> primaryUserArea);

    CanvasHostLimits hostLimits (const CanvasLayout&, const CanvasPanel&, int maxWidth);

    // The largest window the editor is ever drawn at: the size at the scale
    // limit, or at maxWidth where that is wider. Code may size the editor
    // beyond what the displays allow; nothing draws it larger than this.
    juce::Point<int> largestWindow (const CanvasLayout&, const CanvasPanel&, int maxWidth);

    // Which edges a resize drags.
    struct DraggedEdges
    {
        bool top = false, left = false, bottom = false, right = false;
    };

    // The largest window of the canvas's shape (panel included) within the
    // size given, its canvas width kept within [minimum width, maxWidth]: the
    // minimum when nothing that small fits.
    juce::Point<int> fittedWindow (const CanvasLayout&, const CanvasPanel&, int maxWidth, juce::Point<int> within);

    // The constrainer's rule: with no edge dragged (a host or a window
    // giving the editor a size to fill) the window fitted within the
    // proposal; a drag of the top or bottom edge alone follows the height
    // (unless the editor sizes itself); any other drag follows the width.
    // The width is kept in its limits and the height derived. The position
    // is kept.
    juce::Rectangle<int> constrainWindow (const CanvasLayout&, const CanvasPanel&, int maxWidth,
                                          juce::Rectangle<int> proposed, DraggedEdges,
                                          bool sizingFromCode);

    // The editor's local bounds less the panel.
    juce::Rectangle<int> canvasArea (const CanvasPanel&, juce::Rectangle<int> localBounds);

    // Points per art pixel for a canvas area; never below 0.01.
    float canvasScale (const CanvasLayout&, juce::Rectangle<int> area);

    // The margin in points at a canvas scale (halves away from zero).
    int marginOffset (const CanvasLayout&, float scale);

    // The UI scale of the canvas's own look-and-feel.
    float canvasLookScale (const CanvasLayout&);

    // The UI scale handed to the dialog layer at a canvas scale.
    float dialogUiScale (const CanvasLayout&, float scale);

    // The dialog layer's scale for a UI scale: clamp (u * 1.12, 0.1, 2.8).
    float layerScaleFor (float uiScale);

    // The layer's bounds, in its own scaled units, covering the host area.
    juce::Rectangle<int> layerBounds (int hostWidth, int hostHeight, float layerScale);

    // The point the notices are centred on: the middle of the canvas's top.
    juce::Point<int> noticeAnchor (const CanvasLayout&, float scale);

    // A notice strip centred on the anchor, as wide as the editor allows on
    // both sides, tall enough for a pill at its scale.
    juce::Rectangle<int> noticeBounds (juce::Point<int> anchor, int editorWidth, float pillScale);
} // namespace detail

} // namespace norvek
