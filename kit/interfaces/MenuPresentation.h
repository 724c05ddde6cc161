#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace norvek
{

// How a menu is shown.
enum class MenuStyle : std::int32_t
{
    desktopPopup = 0, // a window of its own, without a parent component
    embedded = 1      // a child of a component inside the editor, scaled and clipped with it
};

// Tells menus, dialogs and notices below an editor how to present themselves.
// Implemented by the canvas editor; found by walking up from a component.
class MenuPresentation
{
public:
    virtual ~MenuPresentation() = default;

    virtual MenuStyle menuStyle() = 0;

    // Where embedded menus are added.
    virtual juce::Component* menuContainer() = 0;

    // Where dialog overlays are added; null when this presenter hosts no dialogs.
    virtual juce::Component* dialogContainer() = 0;

    // The look-and-feel menus are drawn with; null lets a menu use its target's own.
    virtual juce::LookAndFeel* menuLookAndFeel() { return nullptr; }
};

} // namespace norvek
