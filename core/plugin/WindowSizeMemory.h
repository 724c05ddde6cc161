#pragma once

#include "CanvasSizeMemory.h"
#include "Field.h"

#include <juce_graphics/juce_graphics.h>

namespace norvek
{

// Remembers the editor's width: per instance in the plug-in session, with a
// default for new editors shared through config.xml. Message thread only.
class WindowSizeMemory : public CanvasSizeMemory
{
public:
    struct Limits
    {
        int defaultWidth = 0;
        int minWidth = 0;
        int maxWidth = 0;
        double aspect = 1.0; // canvas width / canvas height
    };

    struct Size
    {
        int width = 0;
        int height = 0;
    };

    explicit WindowSizeMemory (State& owner);

    int startWidth (int defaultW, int minWidth, int maxWidth, double aspect) override;

    // The width to open with and its height. An empty area means the
    // displays': the largest one with a stored width, else the primary one.
    Size startSize (const Limits& limits, juce::Rectangle<int> area);

    void noteResize (int width) override;

    // In mode 0 only: resizes update the shared default width.
    Field<bool> rememberWindowSize;

    // The shared default width for new editors; 0 means none.
    Field<int> windowWidth;

    // This instance's width; 0 means none.
    Field<int> instanceWindowWidth;

    // 0: one shared width; 1: a width per instance, windowWidth the default.
    int mode = 0;

    // The width last returned by startWidth or reported to noteResize.
    int currentWidth = 0;

    // The default width passed to the last startWidth.
    int defaultWidth = 0;

    // Set by the first startWidth; resizes before it are ignored.
    bool started = false;
};

} // namespace norvek
