#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace norvek
{

struct DialogOverlayOptions
{
    float dimAlpha = 0.65f;         // black behind the card
    bool closeOnOutsideClick = true;
};

// Shows one card modally over a container: dims what lies below, keeps the
// card centred, follows the container's size and deletes itself (and the
// card) when dismissed or when the container goes. Owns its card; JUCE owns
// the overlay while it is modal. Message thread only.
class DialogOverlay final : public juce::Component, private juce::ComponentListener
{
public:
    // Shows content over the container that serves parent: the dialog layer
    // of the nearest editor that hosts dialogs, else the nearest plug-in
    // editor, else parent's top-level component. parent must not be null.
    // The returned overlay is not the caller's to delete; the card dismisses
    // it with exitModalState.
    static DialogOverlay* launch (juce::Component* parent,
                                  std::unique_ptr<juce::Component> content,
                                  DialogOverlayOptions options,
                                  std::function<void()> onResized,
                                  std::function<void()> onOutsideClick);

    // The container launch would pick for parent.
    static juce::Component* containerFor (juce::Component* parent);

    ~DialogOverlay() override;

    juce::Component* getContent() const noexcept { return content.get(); }
    juce::Component* getContainer() const noexcept { return container; }
    const DialogOverlayOptions& getOptions() const noexcept { return options; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void parentSizeChanged() override;
    bool canModalEventBeSentToComponent (const juce::Component*) override;

private:
    DialogOverlay (std::unique_ptr<juce::Component> content, DialogOverlayOptions,
                   std::function<void()> onResized, std::function<void()> onOutsideClick);

    void componentBeingDeleted (juce::Component&) override;

    std::unique_ptr<juce::Component> content;
    DialogOverlayOptions options;
    std::function<void()> onResized;
    std::function<void()> onOutsideClick;
    juce::Component* container = nullptr; // not owned; listened to while set

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogOverlay)
};

// For the component and all its descendants except text editors: mouse
// clicks don't take the keyboard focus. Message thread only.
void keepClicksFromTakingFocus (juce::Component&);

} // namespace norvek
