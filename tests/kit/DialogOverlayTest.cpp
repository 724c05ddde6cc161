/*
 * Checks where a dialog overlay is placed, which presses and resizes it reports, and when it is
 * destroyed. Each test launches a card from some component; the overlay picks a container above
 * it, covers that container and centres the card. Presses are passed straight to mouseDown, so no
 * desktop window or real pointer is needed. Dismissal takes two steps: exitModalState ends the
 * modal state, and pumping messages lets the deletion happen. A raw overlay pointer is therefore
 * good just until that pump, and tests that look at the overlay afterwards hold a SafePointer.
 */
#include "StubProcessor.h"
#include "DialogLayer.h"
#include "DialogOverlay.h"
#include "MenuPresentation.h"
#include "MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

// The smallest processor an editor can be built for.
class BareProcessor final : public norvek::test::StubProcessor
{
public:
    const juce::String getName() const override { return "Bare"; }
};

// Offers no dialog container of its own, so an overlay launched inside it falls back to the editor
// itself.
class PlainEditor final : public juce::AudioProcessorEditor
{
public:
    explicit PlainEditor (juce::AudioProcessor& p) : AudioProcessorEditor (p) { setSize (600, 400); }
};

// An editor that hosts dialogs in a layer, as the canvas editor does.
class LayeredEditor final : public juce::Component, public MenuPresentation
{
public:
    LayeredEditor()
    {
        addAndMakeVisible (surface);
        surface.addAndMakeVisible (widget);
        // Added after the surface so that it lies on top, and left hidden until a card opens in
        // it.
        addChildComponent (layer);
        setSize (1215, 392);
        // applyLayout works from these three fields, so they have to be set before it is called.
        layer.uiScale = 1.25f;
        layer.hostWidth = getWidth();
        layer.hostHeight = getHeight();
        layer.applyLayout();
    }

    MenuStyle menuStyle() override { return MenuStyle::embedded; }
    juce::Component* menuContainer() override { return &surface; }
    // Dialogs go to the layer while menus go to the surface, so the tests can tell which of the
    // two a launch used.
    juce::Component* dialogContainer() override { return &layer; }

    // The layer is declared last and so is destroyed first, along with any cards still open in it.
    juce::Component surface, widget;
    DialogLayer layer;
};

// Makes a bare card of the given size. Launching hands its ownership to the overlay.
std::unique_ptr<juce::Component> card (int w = 200, int h = 100)
{
    auto c = std::make_unique<juce::Component>();
    c->setSize (w, h);
    return c;
}

// Builds a single left press without a drag. The point is in the coordinates of c, which is both
// the target and the origin of the event.
juce::MouseEvent pressAt (juce::Component& c, juce::Point<float> p)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return { source, p, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &c, &c, now, p, now, 1, false };
}

class DialogOverlayTest : public ::testing::Test
{
protected:
    // This body runs before the members are destroyed, so the messages are pumped while JUCE is
    // still initialised.
    ~DialogOverlayTest() override
    {
        // Let JUCE finish deleting dismissed overlays.
        test::pumpMessages();
    }

    juce::ScopedJuceInitialiser_GUI gui;
};

TEST_F (DialogOverlayTest, TheContainerIsTheNearestDialogHost)
{
    LayeredEditor layered;
    // The widget sits in the surface, not in the layer; the layer is found by climbing to the
    // LayeredEditor and asking it.
    EXPECT_EQ (DialogOverlay::containerFor (&layered.widget), &layered.layer);
    EXPECT_EQ (DialogOverlay::containerFor (&layered.layer), &layered.layer);

    BareProcessor processor;
    PlainEditor editor (processor);
    juce::Component inEditor;
    editor.addAndMakeVisible (inEditor);
    EXPECT_EQ (DialogOverlay::containerFor (&inEditor), &editor);

    juce::Component top, middle, leaf;
    top.addAndMakeVisible (middle);
    middle.addAndMakeVisible (leaf);
    // With neither a dialog host nor an editor above the leaf, the topmost parent is used.
    EXPECT_EQ (DialogOverlay::containerFor (&leaf), &top);

    editor.removeChildComponent (&inEditor);
}

TEST_F (DialogOverlayTest, LaunchingFromAWidgetUsesTheDialogLayer)
{
    LayeredEditor editor;
    ASSERT_FALSE (editor.layer.isVisible());

    // The overlay deletes itself after dismissal, and the SafePointer turns null when it does.
    juce::Component::SafePointer<DialogOverlay> overlay = DialogOverlay::launch (&editor.widget, card(), {}, {}, {});
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getParentComponent(), &editor.layer);
    EXPECT_EQ (editor.surface.getNumChildComponents(), 1); // only the widget
    EXPECT_TRUE (editor.layer.isVisible());
    // The layer watches the card itself, not the overlay around it.
    EXPECT_EQ (editor.layer.getWatched(), overlay->getContent());
    EXPECT_TRUE (overlay->isCurrentlyModal());
    EXPECT_FLOAT_EQ (overlay->getOptions().dimAlpha, 0.65f);

    // The overlay covers the layer and centres the card.
    EXPECT_EQ (overlay->getBounds(), editor.layer.getLocalBounds());
    EXPECT_EQ (overlay->getContent()->getBounds().getCentre(), overlay->getLocalBounds().getCentre());
    EXPECT_FALSE (overlay->getMouseClickGrabsKeyboardFocus());
    EXPECT_FALSE (overlay->getContent()->getMouseClickGrabsKeyboardFocus());

    // Dismissal is JUCE's: the overlay is deleted, the last card's layer hides.
    overlay->exitModalState (0);
    // JUCE deletes the overlay from a posted message, so nothing below holds until the queue has
    // run.
    test::pumpMessages();
    EXPECT_EQ (overlay, nullptr);
    EXPECT_FALSE (editor.layer.isVisible());
    EXPECT_EQ (editor.layer.getWatched(), nullptr);
}

TEST_F (DialogOverlayTest, TheDimIsBlackAtTheGivenAlpha)
{
    LayeredEditor editor;
    auto* overlay = DialogOverlay::launch (&editor.widget, card (10, 10), {}, {}, {});

    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        // The inner scope ends the drawing before the pixel is read. Calling paint directly draws
        // the overlay alone, without its child card.
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        overlay->paint (g);
    }

    // White under black at 0.65 leaves 0.35 of it.
    EXPECT_NEAR (image.getPixelAt (1, 1).getRed(), 255 * 0.35, 1.5);
    // No pump is needed here, because the test has no further use for the overlay and the
    // fixture's destructor runs what is left in the queue.
    overlay->exitModalState (0);
}

TEST_F (DialogOverlayTest, OutsidePresses)
{
    // The point is in overlay coordinates, and the second case lies just beyond its corner.
    // expectedCalls is the total after both presses, since the one on the card adds nothing.
    struct Case { bool closeOnOutsideClick; juce::Point<float> at; int expectedCalls; };
    const Case cases[] = {
        { true, { 5.0f, 5.0f }, 1 },     // on the dim
        { true, { -1.0f, -1.0f }, 1 },
        { false, { 5.0f, 5.0f }, 0 },    // closing on outside clicks is off
    };

    for (const auto& c : cases)
    {
        LayeredEditor editor;
        int calls = 0;
        DialogOverlayOptions options;
        options.closeOnOutsideClick = c.closeOnOutsideClick;
        auto* overlay = DialogOverlay::launch (&editor.widget, card(), options, {}, [&calls] { ++calls; });

        // The callback here just counts and does not dismiss, so the overlay is still there for
        // the second press.
        overlay->mouseDown (pressAt (*overlay, c.at));
        EXPECT_EQ (calls, c.expectedCalls) << c.at.toString();

        // A press on the card never reaches the callback.
        overlay->mouseDown (pressAt (*overlay, overlay->getContent()->getBounds().getCentre().toFloat()));
        EXPECT_EQ (calls, c.expectedCalls);

        overlay->exitModalState (0);
        // The callback refers to this round's counter, so the overlay is cleared away before the
        // round ends.
        test::pumpMessages();
    }
}

TEST_F (DialogOverlayTest, FollowsItsContainerAndKeepsTheCardCentred)
{
    LayeredEditor editor;
    int resizes = 0;
    auto* overlay = DialogOverlay::launch (&editor.widget, card(), {}, [&resizes] { ++resizes; }, {});
    // Launching may already have reported a layout, so the count is taken here and just the growth
    // after it is checked.
    const auto before = resizes;

    editor.setSize (2430, 783);
    // This editor does not pass its size on when resized, so the test updates the layer by hand,
    // as the constructor does.
    editor.layer.hostWidth = 2430;
    editor.layer.hostHeight = 783;
    editor.layer.applyLayout();

    EXPECT_EQ (overlay->getBounds(), editor.layer.getLocalBounds());
    EXPECT_EQ (overlay->getContent()->getBounds().getCentre(), overlay->getLocalBounds().getCentre());
    EXPECT_GT (resizes, before);
    overlay->exitModalState (0);
}

TEST_F (DialogOverlayTest, ADeletedContainerTakesTheOverlayAndCardWithoutCallbacks)
{
    auto container = std::make_unique<juce::Component>();
    container->setSize (400, 300);
    int calls = 0;

    // Both callbacks share one counter, so a call to either would show.
    juce::Component::SafePointer<DialogOverlay> overlay =
        DialogOverlay::launch (container.get(), card(), {}, [&calls] { ++calls; }, [&calls] { ++calls; });
    juce::Component::SafePointer<juce::Component> content = overlay->getContent();
    // Drops anything counted during the launch, leaving just what the container's deletion causes.
    calls = 0;

    container.reset();
    // No messages are pumped in between: the overlay and its card have to be gone as soon as the
    // container is.
    EXPECT_EQ (overlay, nullptr);
    EXPECT_EQ (content, nullptr);
    EXPECT_EQ (calls, 0);
}

TEST_F (DialogOverlayTest, ADismissedOverlayNoLongerListensToItsContainer)
{
    juce::Component container;
    container.setSize (400, 300);
    juce::Component::SafePointer<DialogOverlay> overlay = DialogOverlay::launch (&container, card(), {}, {}, {});
    overlay->exitModalState (0);
    test::pumpMessages();
    ASSERT_EQ (overlay, nullptr);

    // A listener left behind would be called here on a deleted overlay.
    container.setSize (500, 300);
    // The resize above tries one kind of listener call; adding and removing a child tries the ones
    // for changed children.
    juce::Component child;
    container.addAndMakeVisible (child);
    container.removeChildComponent (&child);
}

TEST_F (DialogOverlayTest, ModalEventsReachOnlyTheWindowsResizers)
{
    juce::ResizableWindow window ("w", false);
    juce::Component content;
    content.setSize (400, 300);
    window.setContentNonOwned (&content, true);
    // The second argument asks for a corner resizer, which the window creates itself, so it has to
    // be searched for by type below.
    window.setResizable (true, true);
    juce::Component other;

    auto* overlay = DialogOverlay::launch (&content, card(), {}, {}, {});
    // The content has no dialog host above it, so the overlay goes into the window, next to the
    // corner resizer.
    ASSERT_EQ (overlay->getParentComponent(), &window);

    juce::ResizableCornerComponent* corner = nullptr;
    for (auto* c : window.getChildren())
        if (auto* r = dynamic_cast<juce::ResizableCornerComponent*> (c))
            corner = r;

    ASSERT_NE (corner, nullptr);
    // While a card is open the window can still be resized: its corner and the window itself get
    // events, but its content, an unrelated component and null do not.
    EXPECT_TRUE (overlay->canModalEventBeSentToComponent (corner));
    EXPECT_TRUE (overlay->canModalEventBeSentToComponent (&window));
    EXPECT_FALSE (overlay->canModalEventBeSentToComponent (&content));
    EXPECT_FALSE (overlay->canModalEventBeSentToComponent (&other));
    EXPECT_FALSE (overlay->canModalEventBeSentToComponent (nullptr));
    overlay->exitModalState (0);
    test::pumpMessages();
    // The window does not own the content, so it lets go of it before the two are destroyed.
    window.clearContentComponent();
}

TEST_F (DialogOverlayTest, StackedCardsAndTheLayerScale)
{
    LayeredEditor editor;
    // This is the layer scale that the fixture editor's uiScale of 1.25 leads to.
    EXPECT_NEAR (editor.layer.getLayerScale(), 1.4f, 1.0e-6f);

    auto* first = DialogOverlay::launch (&editor.widget, card(), {}, {}, {});
    auto* second = DialogOverlay::launch (&editor.widget, card (300, 150), {}, {}, {});
    // With several cards open, the layer watches the newest; closing that one hands the watch back
    // to the card beneath.
    EXPECT_EQ (editor.layer.getWatched(), second->getContent());

    second->exitModalState (0);
    test::pumpMessages();
    EXPECT_EQ (editor.layer.getWatched(), first->getContent());
    EXPECT_TRUE (editor.layer.isVisible());

    first->exitModalState (0);
    test::pumpMessages();
    EXPECT_FALSE (editor.layer.isVisible());

    // At its largest the layer scale stops at 2.8.
    editor.layer.uiScale = 10.0f;
    editor.layer.applyLayout();
    EXPECT_FLOAT_EQ (editor.layer.getLayerScale(), 2.8f);
    // Rounded up so that the scaled layer still spans the host: 1215 / 2.8 is 433.9, and 434 units
    // cover 1215.2 pixels where 433 would leave a gap.
    EXPECT_EQ (editor.layer.getWidth(), (int) std::ceil (1215.0f / 2.8f));

    // An empty layer made visible hides itself again.
    editor.layer.setVisible (true);
    EXPECT_FALSE (editor.layer.isVisible());
}

TEST_F (DialogOverlayTest, ALayerGoingWithOpenCardsTakesThem)
{
    // Held on the heap so that the editor can be destroyed in mid-test with both cards still
    // modal.
    auto editor = std::make_unique<LayeredEditor>();
    juce::Component::SafePointer<DialogOverlay> first = DialogOverlay::launch (&editor->widget, card(), {}, {}, {});
    juce::Component::SafePointer<DialogOverlay> second = DialogOverlay::launch (&editor->widget, card(), {}, {}, {});

    editor.reset();
    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (second, nullptr);
}

TEST_F (DialogOverlayTest, ClicksTakeNoFocusExceptInTextEditors)
{
    juce::Component root, middle;
    juce::TextEditor text;
    juce::TextButton button;
    root.addAndMakeVisible (middle);
    middle.addAndMakeVisible (text);
    middle.addAndMakeVisible (button);

    // Works down through nested children, since the button and the text editor are two levels
    // below the root. Text editors are left alone so that a click can still place the caret for
    // typing.
    keepClicksFromTakingFocus (root);
    EXPECT_FALSE (root.getMouseClickGrabsKeyboardFocus());
    EXPECT_FALSE (middle.getMouseClickGrabsKeyboardFocus());
    EXPECT_FALSE (button.getMouseClickGrabsKeyboardFocus());
    EXPECT_TRUE (text.getMouseClickGrabsKeyboardFocus());
}

} // namespace
} // namespace norvek
