#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace norvek
{

// A pill-shaped notice at the top of an editor: a warning glyph, a short text
// and optionally an action link in the warning colour. It scales with the
// editor's dialog layer. Without an action it takes no clicks, so they reach
// whatever lies below. The owner places it and decides its visibility.
// Message thread only.
class NoticePill : public juce::Button
{
public:
    explicit NoticePill (const juce::String& name);

    // The action is always replaced; the texts repaint only when they change.
    // A non-empty action text shows the pointing hand.
    void setNotice (const juce::String& newNotice, const juce::String& newActionText, std::function<void()> newAction);

    // The scale of the dialog layer of the nearest presenter above the pill
    // that hosts dialogs, else 1.
    float scale() const;

    // The notice font: the kit theme's at 14 x scale x the look's scale.
    juce::Font font() const;

    // The pill's rectangle inside the component.
    juce::Rectangle<float> pill() const;

    bool hitTest (int x, int y) override;
    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    juce::String notice;
    juce::String actionText;
    std::function<void()> action;

private:
    bool hasAction() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoticePill)
};

} // namespace norvek
