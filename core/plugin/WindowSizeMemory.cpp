/*
 * Chooses the width an editor opens with and stores the widths it is later resized to. startSize
 * picks a stored width or the default, limits it to the display, and records the result in
 * currentWidth. noteResize then compares against that record and writes real changes to the field
 * that mode selects. Startup must come first, because noteResize ignores everything until started
 * is set.
 */
#include "WindowSizeMemory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace norvek
{

namespace
{
    constexpr Traits kSession { FieldScope::session };

    // The user area of the largest display (the first on ties), or of the
    // primary one; empty when there is no display, as when running headless.
    juce::Rectangle<int> displayArea (bool largest)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();

        if (! largest)
        {
            const auto* primary = displays.getPrimaryDisplay();
            return primary != nullptr ? primary->userArea : juce::Rectangle<int>();
        }

        // An empty start lets the first display with a real area win. The areas are multiplied in
        // 64 bits, since a product of two ints could overflow.
        juce::Rectangle<int> best;
        for (const auto& display : displays.displays)
            if ((juce::int64) display.userArea.getWidth() * display.userArea.getHeight()
                > (juce::int64) best.getWidth() * best.getHeight())
                best = display.userArea;

        return best;
    }
} // namespace

WindowSizeMemory::WindowSizeMemory (State& owner)
    : rememberWindowSize (owner, "rememberWindowSize", true, Traits {}),
      windowWidth (owner, "windowWidth", 0, Traits {}),
      instanceWindowWidth (owner, "instanceWindowWidth", 0, kSession)
{
}

int WindowSizeMemory::startWidth (int defaultW, int minWidth, int maxWidth, double aspect)
{
    return startSize ({ defaultW, minWidth, maxWidth, aspect }, {}).width;
}

WindowSizeMemory::Size WindowSizeMemory::startSize (const Limits& limits, juce::Rectangle<int> area)
{
    int stored = 0;

    // An instance without its own width falls back to the shared one, whatever rememberWindowSize
    // says; that switch counts only outside mode 1.
    if (mode == 1)
    {
        stored = instanceWindowWidth.get();
        if (stored <= 0)
            stored = windowWidth.get();
    }
    else if (rememberWindowSize.get())
    {
        stored = windowWidth.get();
    }

    const bool hasStored = stored > 0;

    if (area.isEmpty())
        area = displayArea (hasStored);

    int width = limits.defaultWidth;
    if (hasStored)
        width = stored < limits.minWidth ? limits.minWidth : std::min (stored, limits.maxWidth);

    // Without a usable aspect only the display's width limits the canvas.
    const bool aspectUsable = std::isfinite (limits.aspect) && limits.aspect > 0.0;

    if (area.getWidth() > 0 && area.getHeight() > 0)
    {
        // A first opening leaves a tenth of the display free, while a stored width may fill it.
        // With no stored width, a 1920 x 1040 area and aspect 1.5, the limits are 1728 by width
        // and 1404 by height, so a default of 1600 opens at 1404 x 936. The minimum beats the cap,
        // even on a display too small for it.
        const double factor = hasStored ? 1.0 : 0.9;
        const double byWidth = area.getWidth() * factor;
        const double byHeight = aspectUsable ? area.getHeight() * factor * limits.aspect : byWidth;
        const int cap = std::max ((int) std::floor (std::min (byHeight, byWidth)), limits.minWidth);
        width = width < limits.minWidth ? limits.minWidth : std::min (width, cap);
    }

    // Recorded so that the editor reporting this same width back is not stored: a width cut down
    // for a small display leaves the larger stored one intact.
    currentWidth = width;
    defaultWidth = limits.defaultWidth;
    started = true;

    return { width, aspectUsable ? juce::roundToInt (width / limits.aspect) : 0 };
}

void WindowSizeMemory::noteResize (int width)
{
    if (! started || width == currentWidth)
        return;

    currentWidth = width;

    if (mode == 1)
        instanceWindowWidth.set (width);
    else if (rememberWindowSize.get())
        windowWidth.set (width);
}

} // namespace norvek
