/*
 * Decides when a resize is drawn from stretched sprites and when it's drawn exactly again. resized
 * closes the previous measurement and opens a new one, and noteResample adds to it until the paint
 * finishes. settleTick then ends a live phase.
 */
#include "LiveResizeState.h"

#include <algorithm>

namespace norvek::detail
{

void LiveResizeState::noteResample (double ms) noexcept
{
    if (measuring)
        resampleTotal += ms;
}

bool LiveResizeState::resized (double now, bool mouseHeld) noexcept
{
    // A resize that resampled nothing keeps the last figure, so stretched frames don't count as
    // fast ones.
    if (resampleTotal > 0)
        lastResampleMs = resampleTotal;

    resampleTotal = 0;
    measuring = true;

    if (! mouseHeld)
    {
        live = false;
        return false;
    }

    // Still dragging shortly after a live phase ended under the held mouse:
    // the drag is irregular, so wait longer before drawing exactly again.
    if (! live && lastEndTime >= 0 && now - lastEndTime < kResumeWindowMs && mouseHeldAtEnd)
        extraDelayMs = std::min (600.0, std::max (100.0, 2.0 * extraDelayMs));

    lastEndTime = -1;
    lastResizeTime = now;

    switch (trigger)
    {
        case 0:  live = lastResampleMs > kSlowResampleMs; break;
        case 1:  live = true; break;
        default: live = false; break;
    }

    return live;
}

double LiveResizeState::settleWaitMs() const noexcept
{
    if (settleDelayMs > 0)
        return settleDelayMs;

    // A last resample of 20 ms with 100 ms extra waits 160 ms.
    return std::clamp (3.0 * lastResampleMs + extraDelayMs, 150.0, 600.0);
}

bool LiveResizeState::settleTick (double now, bool mouseHeld) noexcept
{
    if (! live)
        return false;

    if (mouseHeld)
    {
        if (now - lastResizeTime < settleWaitMs())
            return false;

        mouseHeldAtEnd = true;
    }
    else
    {
        mouseHeldAtEnd = false;
        extraDelayMs *= 0.5;
    }

    live = false;
    lastEndTime = now;
    return true;
}

} // namespace norvek::detail
