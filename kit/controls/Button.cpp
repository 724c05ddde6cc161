/*
 * Gives buttons their accessibility handler and routes every way of clicking them through
 * asUserClick. Presses from the mouse run the base class handlers inside it, while Return, Space
 * and the accessibility press action call triggerClick, whose posted command message comes back
 * through handleCommandMessage. The handler takes any juce::Button, so its role, actions and value
 * interface are chosen from the button's own settings, and only the toggle action checks for the
 * kit's class.
 */
#include "Button.h"

#include "Slider.h"

namespace norvek
{

namespace detail
{

namespace
{

// JUCE's own button handler is private; this one behaves the same and lets
// toggling buttons say so.
class ButtonAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    // Role, actions and interfaces are worked out once, here, and kept by the base class. A button
    // made toggleable or put in a radio group later needs a new handler to report it, though its
    // checkable state is read live.
    explicit ButtonAccessibilityHandler (juce::Button& buttonToWrap)
        : juce::AccessibilityHandler (buttonToWrap,
                                      buttonAccessibilityRole (buttonToWrap),
                                      actionsFor (buttonToWrap),
                                      interfacesFor (buttonToWrap)),
          button (buttonToWrap)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        auto state = juce::AccessibilityHandler::getCurrentState();

        if (button.isToggleable())
        {
            state = state.withCheckable();

            if (button.getToggleState())
                state = state.withChecked();
        }

        return state;
    }

    juce::String getTitle() const override
    {
        const auto title = juce::AccessibilityHandler::getTitle();
        return title.isEmpty() ? button.getButtonText() : title;
    }

    juce::String getHelp() const override { return button.getTooltip(); }

private:
    class ToggleValue : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit ToggleValue (juce::Button& b) : button (b) {}

        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return button.getToggleState() ? "On" : "Off"; }
        void setValueAsString (const juce::String&) override {}

    private:
        juce::Button& button;
    };

    static juce::AccessibilityActions actionsFor (juce::Button& b)
    {
        // No asUserClick here: triggerClick only posts a message, and a kit button wraps the click
        // when that message arrives.
        auto actions = juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                               [&b] { b.triggerClick(); });

        if (b.isToggleable())
            actions = actions.addAction (juce::AccessibilityActionType::toggle, [&b]
            {
                // Changes the state directly instead of clicking, so the wrapping that a click
                // gets on its way has to be added below.
                const auto toggle = [&b] { b.setToggleState (! b.getToggleState(), juce::sendNotification); };

                if (auto* kitButton = dynamic_cast<norvek::Button*> (&b))
                    kitButton->asUserClick (toggle);
                else
                    toggle();
            });

        return actions;
    }

    static Interfaces interfacesFor (juce::Button& b)
    {
        if (b.isToggleable())
            return { std::make_unique<ToggleValue> (b) };

        return {};
    }

    juce::Button& button;
};

} // namespace

juce::AccessibilityRole buttonAccessibilityRole (const juce::Button& button) noexcept
{
    // Tested first because radio buttons usually toggle on click too: group 3 with click toggling
    // gives radioButton, not toggleButton.
    if (button.getRadioGroupId() != 0)
        return juce::AccessibilityRole::radioButton;

    if (button.getClickingTogglesState() || button.isToggleable())
        return juce::AccessibilityRole::toggleButton;

    return juce::AccessibilityRole::button;
}

std::unique_ptr<juce::AccessibilityHandler> makeButtonAccessibilityHandler (juce::Button& button)
{
    return std::make_unique<ButtonAccessibilityHandler> (button);
}

} // namespace detail

Button::Button (const juce::String& name)
    : juce::Button (name)
{
}

void Button::mouseDown (const juce::MouseEvent& e)
{
    // Decided once per press and remembered, so the drag and release follow the same choice even
    // if the modifier keys change in between.
    ignoredPress = detail::ignoresPress (e.mods);

    if (! ignoredPress)
        asUserClick ([&] { juce::Button::mouseDown (e); });
}

void Button::mouseDrag (const juce::MouseEvent& e)
{
    if (! ignoredPress)
        juce::Button::mouseDrag (e);
}

void Button::mouseUp (const juce::MouseEvent& e)
{
    if (ignoredPress)
    {
        ignoredPress = false;
        return;
    }

    asUserClick ([&] { juce::Button::mouseUp (e); });
}

void Button::handleCommandMessage (int commandId)
{
    asUserClick ([&] { juce::Button::handleCommandMessage (commandId); });
}

bool Button::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    // Only the key code is compared, so Shift+Return clicks as well. Other keys return false and
    // pass on to the parent.
    if (key.isKeyCode (juce::KeyPress::returnKey) || key.isKeyCode (juce::KeyPress::spaceKey))
    {
        triggerClick();
        return true;
    }

    return false;
}

std::unique_ptr<juce::AccessibilityHandler> Button::createAccessibilityHandler()
{
    return detail::makeButtonAccessibilityHandler (*this);
}

} // namespace norvek
