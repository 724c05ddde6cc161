#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace norvek
{

namespace detail
{

// The accessibility handler of kit buttons: JUCE's button behaviour (press,
// toggle, checked state, title from the button text, help from the tooltip)
// with the toggle-button role for buttons that toggle. Message thread.
std::unique_ptr<juce::AccessibilityHandler> makeButtonAccessibilityHandler (juce::Button& button);

// The role a kit button reports: toggle button when a click toggles it or it
// is toggleable, radio button in a radio group, else button.
juce::AccessibilityRole buttonAccessibilityRole (const juce::Button& button) noexcept;

} // namespace detail

// The kit's abstract button: ignores the Ctrl+Cmd press (macOS), triggers on
// Return and Space, and reports itself as a toggle to accessibility clients
// when it toggles. paintButton stays for subclasses. Message thread only.
class Button : public juce::Button
{
public:
    explicit Button (const juce::String& name);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // The current press is ignored (Ctrl and Cmd held, macOS).
    bool ignoredPress = false;

    // Whether the click being delivered to the listeners and onClick comes
    // from the user: a pointer click, Return or Space, or an assistive press
    // or toggle. False when code sets the toggle state with a notification,
    // as a parameter attachment does whenever it writes its parameter's
    // value into the button.
    bool isUserClick() const noexcept { return userClicks > 0; }

    // Runs fn as the user's click (isUserClick() is true inside it); fn may
    // delete the button.
    template <typename Fn>
    void asUserClick (Fn&& fn)
    {
        const juce::Component::SafePointer<Button> alive (this);
        ++userClicks;
        fn();
        if (alive != nullptr)
            --userClicks;
    }

protected:
    // Clicks from Return, Space and assistive presses arrive here.
    void handleCommandMessage (int commandId) override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    int userClicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Button)
};

} // namespace norvek
