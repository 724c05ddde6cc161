#pragma once

namespace norvek
{

// Gives a canvas editor the width to open with and hears of every resize.
class CanvasSizeMemory
{
public:
    virtual ~CanvasSizeMemory() = default;

    // Asked once when an editor opens: the canvas width in points to open with.
    virtual int startWidth (int defaultWidth, int minWidth, int maxWidth, double aspect) = 0;

    // Called after every resize of an opened canvas, with its width in points.
    virtual void noteResize (int width) = 0;
};

} // namespace norvek
