#include "DialogLayer.h"
#include "DialogOverlay.h"
#include "UiBench.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

using namespace uitest;

// When its container goes, an overlay must stop listening to it before it
// deletes itself: the container may still tell its listeners of changes
// while it goes, and those calls must not reach a deleted overlay.

// Listens to a container and, when the container goes, removes one of its
// children: the container then tells all its listeners its children changed.
struct ChildRemover final : juce::ComponentListener
{
    explicit ChildRemover (juce::Component& c) : child (c) {}

    void componentBeingDeleted (juce::Component& container) override
    {
        container.removeChildComponent (&child);
        ++calls;
    }

    juce::Component& child;
    int calls = 0;
};

TEST (DialogOverlayWindowTest, AContainerGoingWithAnOpenCardTellsItsListenersNothingOfTheOverlay)
{
    juce::Component root;
    TestWindow window (root, 500, 400);

    // A dialog layer is its own container.
    auto container = std::make_unique<DialogLayer>();
    juce::Component other;
    container->addAndMakeVisible (other);
    other.setBounds (0, 0, 50, 50);
    root.addAndMakeVisible (*container);
    container->hostWidth = root.getWidth();
    container->hostHeight = root.getHeight();
    container->applyLayout();

    // Listeners are told last-added first: the remover runs after the overlay has gone.
    ChildRemover remover (other);
    container->addComponentListener (&remover);

    auto card = std::make_unique<juce::Component>();
    card->setSize (200, 100);
    juce::Component::SafePointer<juce::Component> content (card.get());
    juce::Component::SafePointer<DialogOverlay> overlay = DialogOverlay::launch (container.get(), std::move (card), {}, {}, {});
    ASSERT_NE (overlay, nullptr);
    ASSERT_EQ (overlay->getContainer(), container.get());
    ASSERT_TRUE (overlay->isShowing());

    container.reset();
    EXPECT_EQ (remover.calls, 1);
    EXPECT_EQ (overlay, nullptr);
    EXPECT_EQ (content, nullptr);
    pumpPending();
}

} // namespace
} // namespace norvek
