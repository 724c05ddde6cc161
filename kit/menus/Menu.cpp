/*
 * Settles where a popup menu goes, which look draws it and how wide it must be at least.
 * Menu::showAsync resolves style and parent first; showResolved then asks for the look and the
 * options, and the host of an embedded menu is found while the options are built. Menu<int> is
 * instantiated here to match the extern declaration in the header.
 */
#include "Menu.h"

#include "FindImplementation.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace norvek
{

namespace detail
{

MenuPlacement resolveMenuPlacement (juce::Component* target, std::optional<MenuStyle> style,
                                    juce::Component* parent)
{
    auto* presentation = findImplementation<MenuPresentation> (target);

    if (presentation == nullptr)
        return { style.value_or (MenuStyle::embedded), parent };

    MenuPlacement placement;
    placement.style = style.has_value() ? *style : presentation->menuStyle();

    // isParentOf is false for the container itself, so a menu attached directly to the dialog
    // container goes to the menu container.
    if (parent != nullptr)
        placement.parent = parent;
    else if (auto* dialogs = presentation->dialogContainer(); dialogs != nullptr && dialogs->isParentOf (target))
        placement.parent = dialogs;
    else
        placement.parent = presentation->menuContainer();

    return placement;
}

juce::LookAndFeel* menuLookAndFeelFor (juce::Component* target)
{
    if (target == nullptr)
        return nullptr;

    if (auto* presentation = findImplementation<MenuPresentation> (target))
        if (auto* look = presentation->menuLookAndFeel())
            return look;

    return &target->getLookAndFeel();
}

juce::Component* embeddedMenuHost (juce::Component* target, juce::Component* parent)
{
    if (parent != nullptr)
        return parent;

    if (target == nullptr)
        return nullptr;

    juce::Component* outermostTransformed = nullptr;
    juce::Component* nearestEditor = nullptr;

    for (auto* c = target; c != nullptr; c = c->getParentComponent())
    {
        // Overwritten on the way up, so the outermost transform wins. As a child of that
        // component, the menu is drawn through the same transform.
        if (! c->getTransform().isIdentity())
            outermostTransformed = c;

        if (nearestEditor == nullptr && dynamic_cast<juce::AudioProcessorEditor*> (c) != nullptr)
            nearestEditor = c;
    }

    if (outermostTransformed != nullptr)
        return outermostTransformed;

    if (nearestEditor != nullptr)
        return nearestEditor;

    return target->getTopLevelComponent();
}

juce::PopupMenu::Options menuOptions (juce::Component* target, MenuStyle style, juce::Component* parent,
                                      bool minWidthFromTarget)
{
    auto options = juce::PopupMenu::Options().withTargetComponent (target).withMaximumNumColumns (1);

    // A null host leaves the popup without a parent, which makes it a desktop window.
    auto* host = style == MenuStyle::embedded ? embeddedMenuHost (target, parent) : nullptr;

    if (host != nullptr)
        options = options.withParentComponent (host);

    if (minWidthFromTarget && target != nullptr)
    {
        // Converted to the host's coordinates: a target 100 wide inside a component scaled by 1.5
        // below the host asks for 150.
        const auto width = host != nullptr ? host->getLocalArea (target, target->getLocalBounds()).getWidth()
                                           : target->getScreenBounds().getWidth();
        options = options.withMinimumWidth (width);
    }

    return options;
}

} // namespace detail

template class Menu<int>;

} // namespace norvek
