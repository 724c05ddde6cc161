#pragma once

#include "MenuAutoDismiss.h"
#include "MenuPresentation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace norvek
{

namespace detail
{

// How and where a menu is shown, once the presentation has been asked.
struct MenuPlacement
{
    MenuStyle style = MenuStyle::embedded;
    juce::Component* parent = nullptr;
};

// The style and parent of a menu attached to target: the given ones win;
// otherwise the nearest presentation's, with menus opened from inside its
// dialog container hosted there; with no presentation, embedded and the
// given parent. Message thread.
MenuPlacement resolveMenuPlacement (juce::Component* target, std::optional<MenuStyle> style,
                                    juce::Component* parent);

// The look-and-feel a menu attached to target is drawn with: the nearest
// presentation's, else the target's own; null for a null target.
juce::LookAndFeel* menuLookAndFeelFor (juce::Component* target);

// The component an embedded menu is added to: the given parent; else, going
// up from target, the outermost transformed component, the nearest editor or
// the top-level component; null without a target. Message thread.
juce::Component* embeddedMenuHost (juce::Component* target, juce::Component* parent);

// The popup options for a menu attached to target. Message thread.
juce::PopupMenu::Options menuOptions (juce::Component* target, MenuStyle style, juce::Component* parent,
                                      bool minWidthFromTarget);

} // namespace detail

// A value-typed popup menu: items that stand for values of T, actions and
// separators. Build one on the stack, add entries, call showAsync and let it
// go: the popup and its result callback carry everything the result needs.
// The chosen value arrives on the message thread after the popup has closed,
// so callbacks must capture only what outlives the popup, or guard it.
// Message thread only.
template <typename T>
class Menu
{
public:
    struct Node
    {
        int kind = 0; // 0 item, 1 action, 2 separator
        juce::String label;
        T value {};
        bool ticked = false;
        bool enabled = true;
        juce::String tipKey;
        std::function<void()> callback;
    };

    // Popup item ids of one showing. Ids start at 1, so a dismissed popup's
    // result (0) never matches an entry.
    struct Registry
    {
        int nextId = 1;
        std::map<int, T> values;
        std::map<int, std::function<void()>> actions;
    };

    Menu& item (juce::String label, T value, bool ticked = false, bool enabled = true)
    {
        Node node;
        node.kind = 0;
        node.label = std::move (label);
        node.value = std::move (value);
        node.ticked = ticked;
        node.enabled = enabled;
        nodes.push_back (std::move (node));
        return *this;
    }

    // The flags come enabled first, then ticked.
    Menu& action (juce::String label, std::function<void()> callback, bool enabled = true, bool ticked = false,
                  juce::String tipKey = {})
    {
        Node node;
        node.kind = 1;
        node.label = std::move (label);
        node.callback = std::move (callback);
        node.enabled = enabled;
        node.ticked = ticked;
        node.tipKey = std::move (tipKey);
        nodes.push_back (std::move (node));
        return *this;
    }

    Menu& separator()
    {
        Node node;
        node.kind = 2;
        nodes.push_back (std::move (node));
        return *this;
    }

    // Shows the menu attached to target (may be null), presented as the
    // nearest presentation says unless style or parent are given; returns at once.
    void showAsync (juce::Component* target, std::function<void (const T&)> onChosen,
                    std::optional<MenuStyle> style = std::nullopt, juce::Component* parent = nullptr) const
    {
        const auto placement = detail::resolveMenuPlacement (target, style, parent);
        showResolved (target, std::move (onChosen), placement.style, placement.parent);
    }

    void showResolved (juce::Component* target, std::function<void (const T&)> onChosen, MenuStyle style,
                       juce::Component* parent) const
    {
        auto registry = std::make_shared<Registry>();
        auto popup = build (*registry);

        if (target != nullptr)
            popup.setLookAndFeel (detail::menuLookAndFeelFor (target));

        auto options = detail::menuOptions (target, style, parent, minWidthFromTarget);

        // The editor's dismisser closes this menu, and no other editor's.
        MenuAutoDismiss::showOwnedMenus (target != nullptr ? target : parent, [&]
        {
            popup.showMenuAsync (options, [registry, chosen = std::move (onChosen)] (int id)
                                 { dispatch (*registry, id, chosen); });
        });
    }

    juce::PopupMenu build (Registry& registry) const
    {
        juce::PopupMenu popup;

        for (const auto& node : nodes)
        {
            if (node.kind == 0)
            {
                const auto id = registry.nextId++;
                registry.values.emplace (id, node.value);
                addPlain (popup, id, node);
            }
            else if (node.kind == 1)
            {
                const auto id = registry.nextId++;
                registry.actions.emplace (id, node.callback);
                popup.addItem (id, node.label, node.enabled, node.ticked);
            }
            else
            {
                popup.addSeparator();
            }
        }

        return popup;
    }

    static void addPlain (juce::PopupMenu& popup, int id, const Node& node)
    {
        juce::PopupMenu::Item entry (node.label);
        entry.itemID = id;
        entry.isEnabled = node.enabled;
        entry.isTicked = node.ticked;
        popup.addItem (std::move (entry));
    }

    // The result of a showing: nothing for a dismissed popup (id below 1);
    // an action's callback; else onChosen with the item's value.
    static void dispatch (const Registry& registry, int id, const std::function<void (const T&)>& onChosen)
    {
        if (id < 1)
            return;

        if (const auto action = registry.actions.find (id); action != registry.actions.end())
        {
            if (action->second)
                action->second();

            return;
        }

        if (const auto value = registry.values.find (id); value != registry.values.end() && onChosen)
            onChosen (value->second);
    }

    std::vector<Node> nodes;

    // When set, the popup is at least as wide as the target as drawn.
    bool minWidthFromTarget = false;
};

extern template class Menu<int>;

} // namespace norvek
