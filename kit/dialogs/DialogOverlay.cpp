/*
 * Puts a card over a container and ties its life to that container and to JUCE's modal state.
 * launch picks the container, builds and adds the overlay, starts listening to the container and
 * goes modal. From then on a new container size arrives through parentSizeChanged, which sets the
 * bounds and so leads to resized, where the card is centred again. The overlay ends through JUCE
 * on dismissal, or through componentBeingDeleted if the container goes first.
 */
#include "DialogOverlay.h"

#include "DialogLayer.h"
#include "FindImplementation.h"
#include "MenuPresentation.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace norvek
{

void keepClicksFromTakingFocus (juce::Component& component)
{
    // Only the editor itself is spared; its children are still walked below.
    if (dynamic_cast<juce::TextEditor*> (&component) == nullptr)
        component.setMouseClickGrabsKeyboardFocus (false);

    // Reaches just the children present now, so launch calls this after the constructor has added
    // the card.
    for (auto* child : component.getChildren())
        keepClicksFromTakingFocus (*child);
}

juce::Component* DialogOverlay::containerFor (juce::Component* parent)
{
    if (parent == nullptr)
        return nullptr;

    if (dynamic_cast<DialogLayer*> (parent) != nullptr)
        return parent;

    // A presenter that hosts no dialogs returns null and is passed over, so the walk goes on to an
    // outer one.
    for (auto* c = parent; c != nullptr; c = c->getParentComponent())
        if (auto* presentation = dynamic_cast<MenuPresentation*> (c))
            if (auto* dialogs = presentation->dialogContainer())
                return dialogs;

    if (auto* editor = findImplementation<juce::AudioProcessorEditor> (parent))
        return editor;

    return parent->getTopLevelComponent();
}

DialogOverlay* DialogOverlay::launch (juce::Component* parent,
                                      std::unique_ptr<juce::Component> content,
                                      DialogOverlayOptions options,
                                      std::function<void()> onResized,
                                      std::function<void()> onOutsideClick)
{
    auto* target = containerFor (parent);
    jassert (target != nullptr);

    // Returning here destroys the card with its unique_ptr, and neither callback is ever called.
    if (target == nullptr)
        return nullptr;

    auto* overlay = new DialogOverlay (std::move (content), options, std::move (onResized), std::move (onOutsideClick));
    keepClicksFromTakingFocus (*overlay);

    // In a DialogLayer this runs childrenChanged at once, which shows the layer and lays it out
    // for the new card. The local bounds must therefore be read after it.
    target->addAndMakeVisible (overlay);
    overlay->container = target;
    target->addComponentListener (overlay);
    overlay->setBounds (target->getLocalBounds());

    // JUCE deletes the overlay when its modal state is dismissed. Only an
    // overlay on screen can take the keyboard focus.
    overlay->enterModalState (overlay->isShowing(), nullptr, true);
    return overlay;
}

DialogOverlay::DialogOverlay (std::unique_ptr<juce::Component> card, DialogOverlayOptions opts,
                              std::function<void()> resizedCallback, std::function<void()> outsideClickCallback)
    : content (std::move (card)),
      options (opts),
      onResized (std::move (resizedCallback)),
      onOutsideClick (std::move (outsideClickCallback))
{
    setInterceptsMouseClicks (true, true);

    if (content != nullptr)
        addAndMakeVisible (*content);
}

DialogOverlay::~DialogOverlay()
{
    if (container != nullptr)
        container->removeComponentListener (this);

    // The callbacks are cleared before the card goes, so nothing its removal sets off can call
    // back into the owner.
    container = nullptr;
    onResized = nullptr;
    onOutsideClick = nullptr;

    if (content != nullptr)
        removeChildComponent (content.get());

    // A DialogLayer watching this card hears of its deletion here and drops its pointer.
    content.reset();
}

void DialogOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (! options.closeOnOutsideClick || content == nullptr)
        return;

    // Both positions are in the overlay's coordinates. The overlay doesn't dismiss itself: the
    // callback decides.
    if (! content->getBounds().contains (e.getPosition()) && onOutsideClick != nullptr)
        onOutsideClick();
}

void DialogOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (options.dimAlpha));
}

void DialogOverlay::resized()
{
    // Runs first because it may change the card's size, which the centring below depends on.
    if (onResized != nullptr)
        onResized();

    if (content != nullptr)
    {
        const auto area = getLocalBounds();
        // Moves the card without resizing it: in an 800 x 600 overlay a 300 x 200 card lands at
        // (250, 200).
        content->setCentrePosition (area.getX() + area.getWidth() / 2, area.getY() + area.getHeight() / 2);
    }
}

void DialogOverlay::parentSizeChanged()
{
    // Null until launch has stored the container.
    if (container != nullptr)
        setBounds (container->getLocalBounds());
}

bool DialogOverlay::canModalEventBeSentToComponent (const juce::Component* target)
{
    if (target == nullptr)
        return false;

    auto* window = getTopLevelComponent();

    if (target->getTopLevelComponent() != window)
        return false;

    // The window stays movable and resizable while a card is open.
    if (dynamic_cast<const juce::ResizableCornerComponent*> (target) != nullptr
        || dynamic_cast<const juce::ResizableBorderComponent*> (target) != nullptr)
        return true;

    // Lets through the window itself, but not the content inside it.
    return target == window && dynamic_cast<const juce::ResizableWindow*> (target) != nullptr;
}

void DialogOverlay::componentBeingDeleted (juce::Component& component)
{
    if (&component != container)
        return;

    // Stop listening before forgetting the container: the container still
    // tells its listeners of the children it loses while it goes.
    container->removeComponentListener (this);
    // Also keeps the destructor from using the dying container. The delete must stay last, as no
    // member may be touched after it.
    container = nullptr;
    delete this;
}

} // namespace norvek
