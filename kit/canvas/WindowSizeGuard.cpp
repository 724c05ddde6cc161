#include "WindowSizeGuard.h"

#include <algorithm>
#include <utility>

namespace norvek
{

// The guarded window's cached image: it never caches, it only decides which
// repaints reach the peer. A window on the desktop is drawn by its peer, so
// paint() runs only if the window is ever placed inside another component.
class WindowSizeGuard::Gate final : public juce::CachedComponentImage
{
public:
    Gate (WindowSizeGuard& g, juce::Component& w) : guard (&g), window (w) {}

    ~Gate() override
    {
        if (guard != nullptr)
            guard->gateGone (*this);
    }

    void paint (juce::Graphics& g) override { window.paintEntireComponent (g, false); }
    bool invalidateAll() override { return invalidate (window.getLocalBounds()); }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        if (guard == nullptr || guard->isPaintableSize())
            return true;

        // Too large to draw whole: the part within the largest size only,
        // handed to the peer here, as JUCE would have.
        guard->repaintWithin (area);
        return false;
    }

    void releaseResources() override {}

    WindowSizeGuard* guard; // null once the guard has let go
    juce::Component& window;
};

WindowSizeGuard::WindowSizeGuard (juce::Component& e, std::function<juce::Point<int>()> largestSize)
    : editor (e), largest (std::move (largestSize))
{
}

WindowSizeGuard::~WindowSizeGuard()
{
    release();
}

void WindowSizeGuard::follow()
{
    auto* top = editor.getTopLevelComponent();

    if (gate != nullptr && top == window.getComponent())
        return;

    release();

    const auto holdsTheEditorAlone = top == &editor
                                  || (top->getNumChildComponents() == 1 && top->getChildComponent (0) == &editor);

    if (! holdsTheEditorAlone || top->getCachedComponentImage() != nullptr)
        return;

    window = top;
    gate = new Gate (*this, *top);
    top->setCachedComponentImage (gate); // owned by top from here on
    top->addComponentListener (this);
    bringWithinLargest();
}

void WindowSizeGuard::release()
{
    if (window != nullptr)
        window->removeComponentListener (this);

    if (auto* g = std::exchange (gate, nullptr))
    {
        g->guard = nullptr;

        if (window != nullptr && window->getCachedComponentImage() == g)
            window->setCachedComponentImage (nullptr);
    }

    window = nullptr;
}

void WindowSizeGuard::gateGone (Gate& g)
{
    // The window dropped the filter or put its own in its place.
    if (gate != &g)
        return;

    gate = nullptr;

    if (window != nullptr)
        window->removeComponentListener (this);

    window = nullptr;
}

juce::Rectangle<int> WindowSizeGuard::drawableArea() const
{
    if (gate == nullptr || window == nullptr)
        return {};

    const auto size = largest();
    const auto inWindow = window->getLocalArea (&editor, juce::Rectangle<int> (size.x, size.y));
    return { std::max (0, inWindow.getRight()), std::max (0, inWindow.getBottom()) };
}

bool WindowSizeGuard::isPaintableSize() const
{
    if (gate == nullptr || window == nullptr)
        return true;

    const auto area = drawableArea();
    const auto fits = [] (juce::Rectangle<int> r, juce::Rectangle<int> limit)
    {
        return r.getWidth() <= limit.getWidth() && r.getHeight() <= limit.getHeight();
    };

    if (! fits (window->getLocalBounds(), area))
        return false;

    // The peer's size too: when the window system resizes the window, the
    // peer has the new size before the component does.
    const auto* peer = window->getPeer();
    return peer == nullptr || fits (peer->getBounds(), area.transformedBy (window->getTransform()));
}

void WindowSizeGuard::repaintWithin (juce::Rectangle<int> area)
{
    auto* peer = window != nullptr ? window->getPeer() : nullptr;

    if (peer == nullptr)
        return;

    const auto within = area.getIntersection (drawableArea());

    if (! within.isEmpty())
        peer->repaint (within.transformedBy (window->getTransform()));
}

void WindowSizeGuard::bringWithinLargest()
{
    if (gate == nullptr || window == nullptr || correcting)
        return;

    const auto area = drawableArea();
    const auto width = std::min (window->getWidth(), area.getWidth());
    const auto height = std::min (window->getHeight(), area.getHeight());

    if (width == window->getWidth() && height == window->getHeight())
        return;

    const juce::ScopedValueSetter<bool> guarding (correcting, true);
    window->setSize (width, height);
}

void WindowSizeGuard::componentMovedOrResized (juce::Component& c, bool, bool wasResized)
{
    if (wasResized && &c == window.getComponent())
        bringWithinLargest();
}

void WindowSizeGuard::componentBeingDeleted (juce::Component& c)
{
    // The filter goes with the window's component.
    if (&c == window.getComponent())
    {
        c.removeComponentListener (this);

        if (gate != nullptr)
            gate->guard = nullptr;

        gate = nullptr;
        window = nullptr;
    }
}

} // namespace norvek
