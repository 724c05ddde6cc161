#pragma once

// Whether the tuner's face shows whole in the window a user sees: the
// canvas and every control on it inside the window and inside the editor
// (which clips them), at the largest scale that fits the window, to a point.

#include "FindTestId.h"
#include "PluginEditor.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace norvek::editortest
{

// The controls a user must be able to reach.
inline constexpr const char* kFaceControls[] = { "reference", "response", "mute",  "strobe",
                                                 "cog",       "source",   "accidental" };

// window holds the editor (or is it); area is the part of the window the user
// sees, in the window's coordinates.
inline ::testing::AssertionResult showsTheWholeFace (juce::Component& window, VX750Editor& editor,
                                                      juce::Rectangle<int> area)
{
    const auto layout = VX750Editor::canvasLayout();
    const auto seen = area.toFloat().expanded (0.01f);
    const auto editorArea = window.getLocalArea (&editor, editor.getLocalBounds()).toFloat().expanded (0.01f);
    auto result = ::testing::AssertionSuccess();
    auto failed = false;

    const auto check = [&] (const juce::String& what, juce::Rectangle<float> bounds)
    {
        if (seen.contains (bounds) && editorArea.contains (bounds))
            return;

        if (! failed)
            result = ::testing::AssertionFailure();

        failed = true;
        result << what << " at " << bounds.toString() << " outside " << area.toString() << " or the editor at "
               << editorArea.toString() << "; ";
    };

    const auto scale = editor.getCanvasScale();
    check ("the canvas", window.getLocalArea (&editor, juce::Rectangle<float> ((float) layout.canvasWidth() * scale,
                                                                               (float) layout.canvasHeight() * scale)));

    for (const auto* id : kFaceControls)
    {
        if (auto* control = test::findTestId (editor, id))
            check (id, window.getLocalArea (control, control->getLocalBounds().toFloat()));
        else
            check (juce::String (id) + " (missing)", { -1.0f, -1.0f, 0.0f, 0.0f });
    }

    const auto best = std::min ((float) area.getWidth() / (float) layout.canvasWidth(),
                                (float) area.getHeight() / (float) layout.canvasHeight());

    if (scale < best - 1.0f / (float) layout.canvasWidth())
    {
        if (! failed)
            result = ::testing::AssertionFailure();

        failed = true;
        result << "scale " << scale << " below the " << best << " that fits";
    }

    return result;
}

} // namespace norvek::editortest
