#pragma once

namespace norvek
{

// Tells sprite sheets below an editor whether the window is being resized
// live, and collects how long their resampling took.
class LiveResize
{
public:
    virtual ~LiveResize() = default;

    // True while the user drags the window size.
    virtual bool isLiveResizing() const = 0;

    // The sprite-sheet policy during a live resize.
    virtual int liveResizeMode() const = 0;

    // Adds one resampling's duration to the measurement. Const so that
    // drawing code can report.
    virtual void noteResample (double ms) const = 0;
};

} // namespace norvek
