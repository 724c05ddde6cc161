#pragma once

#include <juce_graphics/juce_graphics.h>

namespace norvek
{

// Where the About panel's parts sit, in the panel's own coordinates. A plain
// value; any thread.
struct AboutLayout
{
    static constexpr int width = 380;

    // The panel's height: 260 with the commit line, 245 without; the same
    // whether or not there is an export button.
    static int height (bool withCommit) noexcept;

    // Lays the parts out top to bottom in a panel of the given size; each
    // step takes at most the height that is left. Without a commit line its
    // rectangle is empty and everything below moves 15 up; without an export
    // button its rectangle is empty.
    static AboutLayout compute (int panelWidth, int panelHeight, bool withCommit, bool withExport) noexcept;

    juce::Rectangle<int> close;
    juce::Rectangle<int> logo;
    juce::Rectangle<int> name;
    juce::Rectangle<int> version;
    juce::Rectangle<int> commit;
    juce::Rectangle<int> link;
    juce::Rectangle<int> maker;
    juce::Rectangle<int> footer;
    juce::Rectangle<int> exportButton;
};

} // namespace norvek
