#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace norvek
{

// A titled, framed list of ticks, one per device channel, that scrolls when
// the channels don't all fit. A tick shows whether its channel is active now
// (read through getActive at every paint) and asks for a new active set
// through setActive, keeping at most maxTicked channels (0: no limit), the
// most recently ticked ones.
//
// Message thread only. Owns its ticks, viewport and content; its creator owns
// the list.
class ChannelList : public juce::Component
{
public:
    class Tick;

    // The scroll bar's look: a rounded thumb, no track, no buttons.
    class BarLook : public juce::LookAndFeel_V4
    {
    public:
        void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                            bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                            bool isMouseDown) override;
        int getMinimumScrollbarThumbSize (juce::ScrollBar&) override;
    };

    ChannelList (const juce::String& title, const juce::StringArray& channelNames,
                 std::function<juce::BigInteger()> getActive, std::function<void (juce::BigInteger)> setActive,
                 int maxTicked, bool isInput);
    ~ChannelList() override;

    // The theme font at 14 x the kit look's scale, else a plain 14.
    juce::Font font() const;

    // Row height (1.5 x the font height) and title height (1.6 x), rounded.
    int rowHeight() const;
    int titleHeight() const;

    bool needsScrolling() const noexcept { return needsScroll; }
    const std::vector<std::unique_ptr<Tick>>& getTicks() const noexcept { return ticks; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    const std::vector<int>& getTickOrder() const noexcept { return tickOrder; }

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void styleScrollBar();

    bool needsScroll = false;
    juce::Rectangle<float> listArea;
    BarLook barLook;
    juce::String title;
    std::function<juce::BigInteger()> getActive;
    std::function<void (juce::BigInteger)> setActive;
    int maxTicked;
    bool isInput;
    std::vector<int> tickOrder;
    juce::Viewport viewport;
    juce::Component content;
    std::vector<std::unique_ptr<Tick>> ticks;

    friend class Tick;

    JUCE_DECLARE_NON_COPYABLE (ChannelList)
};

// One channel of a list: a box, ticked while the channel is active, and the
// channel's name cut in the middle to fit. Hovering shows the full name in
// the settings card's footnote at once. Owned by its list.
class ChannelList::Tick : public juce::Button
{
public:
    Tick (ChannelList& list, int channel, const juce::String& displayName);
    ~Tick() override;

    int getChannel() const noexcept { return channel; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    void showInFootnote (const juce::String& name);

    ChannelList& list;
    int channel;

    JUCE_DECLARE_NON_COPYABLE (Tick)
};

// Up to two channel lists side by side (inputs first), 16 apart, sharing the
// width equally. Owns its lists.
class ChannelLists : public juce::Component
{
public:
    ChannelLists();
    ~ChannelLists() override;

    // Takes the list and shows it as the last one.
    void addList (std::unique_ptr<ChannelList> list);

    const std::vector<std::unique_ptr<ChannelList>>& getLists() const noexcept { return lists; }

    void resized() override;

private:
    std::vector<std::unique_ptr<ChannelList>> lists;

    JUCE_DECLARE_NON_COPYABLE (ChannelLists)
};

} // namespace norvek
