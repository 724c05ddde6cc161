/*
 * Shows the reference pitch as a whole number of Hz and lets the user step it with the arrows,
 * drag it as a slider or type it after a double-click. Steps and typed values go through setValue
 * inside a drag gesture, so each reaches the host as one complete edit. The painted number and its
 * shadow are cached in paintValue and rebuilt only when the text, the origin or the size changes.
 * Whether the text field is visible is the one sign that typing is under way: paint, openEditor
 * and closeEditor all go by it.
 */
#include "ReferenceControl.h"

#include "TunerArt.h"
#include "AutomationIds.h"
#include "FaceGeometry.h"
#include "ReferenceRules.h"
#include "Text.h"

#include <BinaryData.h>

#include <algorithm>

namespace norvek::tuner
{

namespace
{
// Where the value sits on the face, in design pixels of the canvas.
constexpr float kValuePenX = 302.0f;
constexpr float kValueBaseline = 1304.0f;
// The control's top left corner on the canvas; paintValue subtracts it to turn the canvas
// positions above into local ones.
const juce::Point<float> kCanvasPosition { face::kReference.x, face::kReference.y };

constexpr float kValuePointHeight = 73.5f;
const juce::Colour kCream { 0xfffceecf };

const juce::Rectangle<float> kUpArrow = face::kUpArrow.as<juce::Rectangle<float>>();
const juce::Rectangle<float> kDownArrow = face::kDownArrow.as<juce::Rectangle<float>>();

juce::Font valueFont()
{
    return art::readoutFont().withPointHeight (kValuePointHeight);
}
} // namespace

ReferenceControl::ReferenceControl()
    : norvek::Slider (juce::Slider::LinearBarVertical, juce::Slider::NoTextBox),
      up (art::cached ("up", BinaryData::arrow_up_png, BinaryData::arrow_up_pngSize), 1),
      down (art::cached ("down", BinaryData::arrow_down_png, BinaryData::arrow_down_pngSize), 1)
{
    setTitle ("Reference pitch");

    e2e::setTestId (editor, "reference.editor");
    reference::styleEditor (editor);
    editor.onReturnKey = [this] { closeEditor (true); };
    editor.onEscapeKey = [this] { closeEditor (false); };
    // Leaving the field counts as accepting the text; only Escape drops it.
    editor.onFocusLost = [this] { closeEditor (true); };
    // Added hidden, as the field shows only between openEditor and closeEditor.
    addChildComponent (editor);
}

ReferenceControl::~ReferenceControl()
{
    // The field may still be open here, and the desktop would keep a pointer to a destroyed
    // listener. Removing one that is not registered does nothing.
    juce::Desktop::getInstance().removeGlobalMouseListener (&outsideClick);
}

void ReferenceControl::mouseDown (const juce::MouseEvent& e)
{
    // A step press is not handed on: juce::Slider only drags after a press
    // it has seen, so its drag and release leave the value alone.
    const auto amount = reference::stepForPress (e.getPosition(), getHeight());

    if (amount == 0 || norvek::detail::ignoresPress (e.mods))
    {
        norvek::Slider::mouseDown (e);
        return;
    }

    step (amount);
}

void ReferenceControl::step (int amount)
{
    // At a maximum of 480, say, a step up from 480 stays at 480, and the comparison below then
    // sends no gesture.
    const auto target = juce::jlimit (getMinimum(), getMaximum(), getValue() + amount);

    // One gesture per step, so that a host records it as automation.
    if (! juce::approximatelyEqual (target, getValue()))
    {
        const ScopedDragNotification gesture (*this);
        // Sent synchronously, so that listeners get the value before the gesture ends with this
        // scope.
        setValue (target, juce::sendNotificationSync);
    }
}

void ReferenceControl::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The slider base is not called, so a double-click does not reset the value to a default as
    // juce::Slider can.
    if (reference::opensEditor (e.getPosition()))
        openEditor();
}

void ReferenceControl::paint (juce::Graphics& g)
{
    // The open field shows the number itself, so the painted one would only lie behind it.
    if (! editor.isVisible())
        paintValue (g, kCanvasPosition);

    up.draw (g, *this, 0, kUpArrow, 1.0f, 0.0f);
    down.draw (g, *this, 0, kDownArrow, 1.0f, 0.0f);
}

void ReferenceControl::paintValue (juce::Graphics& g, juce::Point<float> origin)
{
    const auto shown = juce::String (juce::roundToInt (getValue()));

    if (shown != valueText || origin != valueOrigin || valueMadeFor != getLocalBounds())
    {
        const auto font = valueFont();

        // The widest of the ten digits sets the cell; it is measured once and kept, as the font
        // stays the same.
        if (! (digitCellWidth > 0.0f))
            for (auto digit = 0; digit <= 9; ++digit)
                digitCellWidth = std::max (digitCellWidth, text::stringBounds (font, juce::String (digit)).getWidth());

        // Digits in fixed cells, so the text does not shift as the value changes.
        auto penX = kValuePenX - origin.x;
        const auto baseline = kValueBaseline - origin.y;

        juce::GlyphArrangement glyphs;
        for (auto i = 0; i < shown.length(); ++i)
        {
            const auto character = shown.substring (i, i + 1);
            const auto width = text::stringBounds (font, character).getWidth();
            // Centres the digit in its cell: in a cell 40 wide, a digit 20 wide moves 10 to the
            // right, and the pen still advances by 40.
            glyphs.addLineOfText (font, character, penX + (digitCellWidth - width) * 0.5f, baseline);
            penX += digitCellWidth;
        }
        glyphs.addLineOfText (font, " Hz", penX, baseline);

        valuePath.clear();
        glyphs.createPath (valuePath);

        // At least one pixel each way, so that a control without a size still gets a valid image.
        juce::Image shadow (juce::Image::ARGB, std::max (getWidth(), 1), std::max (getHeight(), 1), true);
        {
            // The inner scope ends the drawing context before the image is handed to the sheet.
            juce::Graphics sg (shadow);
            juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 8, { 0, 4 }).drawForPath (sg, valuePath);
        }
        valueShadow = ScaledSheet (shadow, 1);

        valueText = shown;
        valueOrigin = origin;
        valueMadeFor = getLocalBounds();
    }

    valueShadow.draw (g, *this, 0, getLocalBounds().toFloat(), 1.0f, 0.0f);
    g.setColour (kCream);
    g.fillPath (valuePath);
}

void ReferenceControl::openEditor()
{
    editor.setBounds (40, 0, 244, getHeight());
    editor.applyFontToAllText (valueFont());
    editor.setText (juce::String (juce::roundToInt (getValue())), false);
    editor.setVisible (true);
    // A click on a component that takes no keyboard focus causes no focus loss, so presses
    // anywhere are watched while the field is open.
    juce::Desktop::getInstance().addGlobalMouseListener (&outsideClick);
    // JUCE gives the focus only to a component that is showing, so setVisible has to come first.
    editor.grabKeyboardFocus();
    editor.selectAll();
    repaint();
}

void ReferenceControl::closeEditor (bool commit)
{
    // Check, read, then hide: hiding takes the focus from the editor, whose
    // focus-lost handler commits; by then the editor is hidden, so that call
    // returns here and an Escape stays a cancel.
    if (! editor.isVisible())
        return;

    const auto typed = editor.getText().trim();
    juce::Desktop::getInstance().removeGlobalMouseListener (&outsideClick);
    editor.setVisible (false);

    if (commit)
    {
        // Text that yields no value leaves the pitch as it was; the field has closed all the same.
        if (const auto value = reference::typedValue (typed, getMinimum(), getMaximum()))
        {
            const ScopedDragNotification gesture (*this);
            setValue (*value, juce::sendNotificationSync);
        }
    }

    repaint();
}

void ReferenceControl::OutsideClick::mouseDown (const juce::MouseEvent& e)
{
    auto& editor = control->editor;
    // The global listener also hears presses inside the field. Those on the field or on its inner
    // components must not close it, or the caret could not be placed with the mouse.
    if (e.eventComponent != &editor && ! editor.isParentOf (e.eventComponent))
        control->closeEditor (true);
}

} // namespace norvek::tuner
