#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace norvek
{

// The transparent layer of a canvas editor that hosts dialog overlays. Its
// own scale follows the editor's size within limits, so cards stay readable
// at every window size. Visible exactly while it holds a dialog; it takes no
// clicks itself. Owned by its editor. Message thread only.
class DialogLayer final : public juce::Component, private juce::ComponentListener
{
public:
    DialogLayer();
    ~DialogLayer() override;

    // Written by the canvas editor before it calls applyLayout.
    float uiScale = 1.0f;
    int hostWidth = 0;  // the area to cover, in the editor's points
    int hostHeight = 0;

    // With a host area: scales the layer by clamp (uiScale * 1.12, 0.1, 2.8)
    // and sizes it to cover the host area in its own units.
    void applyLayout();

    float getLayerScale() const noexcept { return layerScale; }

    // The card of the topmost overlay; null when none.
    juce::Component* getWatched() const noexcept { return watched; }

    void visibilityChanged() override;
    void childrenChanged() override;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted (juce::Component&) override;
    void watch (juce::Component* card);
    void refresh (const juce::Component* leaving);

    juce::Component* watched = nullptr; // listened to while set
    float layerScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogLayer)
};

} // namespace norvek
