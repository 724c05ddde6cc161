#include "DialogLayer.h"

#include "CanvasGeometry.h"
#include "DialogOverlay.h"

namespace norvek
{

DialogLayer::DialogLayer()
{
    setInterceptsMouseClicks (false, true);
}

DialogLayer::~DialogLayer()
{
    watch (nullptr);

    // The overlays delete themselves when the layer goes, after this object's
    // listener part is gone: they must not call it.
    for (auto* child : getChildren())
        child->removeComponentListener (this);
}

void DialogLayer::applyLayout()
{
    if (hostWidth <= 0 || hostHeight <= 0)
        return;

    layerScale = detail::layerScaleFor (uiScale);
    setTransform (juce::AffineTransform::scale (layerScale));
    setBounds (detail::layerBounds (hostWidth, hostHeight, layerScale));
}

void DialogLayer::visibilityChanged()
{
    if (isVisible() && getNumChildComponents() == 0)
        setVisible (false);
}

void DialogLayer::childrenChanged()
{
    refresh (nullptr);
}

void DialogLayer::refresh (const juce::Component* leaving)
{
    // JUCE tells a parent of a lost child only while the child is showing;
    // hearing of the overlays' deletion keeps the layer right off screen too.
    int remaining = 0;

    for (auto* child : getChildren())
    {
        if (child == leaving)
            continue;

        ++remaining;

        if (dynamic_cast<DialogOverlay*> (child) != nullptr)
            child->addComponentListener (this);
    }

    setVisible (remaining > 0);

    // The topmost overlay's card. Menus opened from a card live here too;
    // they are not cards.
    juce::Component* card = nullptr;

    for (int i = getNumChildComponents(); --i >= 0;)
    {
        auto* child = getChildComponent (i);

        if (auto* overlay = dynamic_cast<DialogOverlay*> (child); overlay != nullptr && child != leaving)
        {
            card = overlay->getContent();
            break;
        }
    }

    if (card != watched)
    {
        watch (card);
        applyLayout();
    }
}

void DialogLayer::watch (juce::Component* card)
{
    if (watched != nullptr)
        watched->removeComponentListener (this);

    watched = card;

    if (watched != nullptr)
        watched->addComponentListener (this);
}

void DialogLayer::componentMovedOrResized (juce::Component& component, bool, bool)
{
    if (&component == watched)
        applyLayout();
}

void DialogLayer::componentBeingDeleted (juce::Component& component)
{
    if (&component == watched)
        watch (nullptr);

    if (component.getParentComponent() == this)
    {
        component.removeComponentListener (this);
        refresh (&component);
    }
}

} // namespace norvek
