/*
 * Draws and lays out the channel lists and turns clicks into new active channel sets. The active
 * set is never stored here: painting and clicking both read it through getActive, and only the
 * order of ticking is kept, in tickOrder. A click passes that set and tickOrder to
 * detail::tickChannel and hands the result to setActive. Sizes derive from the font height, so
 * resized, paint and the ticks agree on the rows.
 */
#include "ChannelList.h"

#include "AutomationIds.h"
#include "ChannelTicks.h"
#include "LookAndFeel.h"
#include "SettingsCard.h"
#include "Text.h"

#include <cmath>

namespace norvek
{
namespace
{

juce::Font listFont (const juce::Component& component)
{
    if (auto* look = dynamic_cast<LookAndFeel*> (&component.getLookAndFeel()))
        return look->theme.font (14.0f * look->scale);

    return juce::Font (14.0f);
}

juce::Colour textColour (const juce::Component& component, float alpha)
{
    return component.findColour (juce::Label::textColourId).withAlpha (alpha);
}

} // namespace

//==============================================================================
void ChannelList::BarLook::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int, int width, int,
                                          bool, int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    // The alpha is raised under the mouse and capped at 1: the 0.4 set by styleScrollBar becomes
    // 0.56 when hovered and 0.72 when pressed. Only the vertical bar is shown, so thumbStart is
    // used as a y position.
    auto thumb = bar.findColour (juce::ScrollBar::thumbColourId);
    const auto factor = isMouseDown ? 1.8f : (isMouseOver ? 1.4f : 1.0f);
    thumb = thumb.withAlpha (juce::jmin (1.0f, thumb.getFloatAlpha() * factor));

    const auto w = (float) juce::jmax (width - 2, 0);
    g.setColour (thumb);
    g.fillRoundedRectangle ((float) x + 1.0f, (float) thumbStart + 1.0f, w, (float) juce::jmax (thumbSize - 2, 0), w / 2.0f);
}

int ChannelList::BarLook::getMinimumScrollbarThumbSize (juce::ScrollBar& bar)
{
    // At the thickness of 6 set by the list, the thumb stays at least 24 long, so it can still be
    // grabbed in a very long list.
    return 4 * bar.getWidth();
}

//==============================================================================
ChannelList::ChannelList (const juce::String& titleIn, const juce::StringArray& channelNames,
                          std::function<juce::BigInteger()> getActiveIn,
                          std::function<void (juce::BigInteger)> setActiveIn, int maxTickedIn, bool isInputIn)
    : title (titleIn), getActive (std::move (getActiveIn)), setActive (std::move (setActiveIn)),
      maxTicked (maxTickedIn), isInput (isInputIn)
{
    e2e::setTestId (*this, "audio-settings." + e2e::slug (title));

    for (int i = 0; i < channelNames.size(); ++i)
    {
        ticks.push_back (std::make_unique<Tick> (*this, i, detail::channelName (channelNames, i, isInput)));
        content.addAndMakeVisible (*ticks.back());
    }

    // The false leaves ownership of content with the list; it is a member, so the viewport must
    // not delete it.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false, false, false);
    viewport.setScrollBarThickness (6);
    addAndMakeVisible (viewport);
}

ChannelList::~ChannelList()
{
    // content is declared after viewport and is therefore destroyed before it. Detaching it and
    // the bar's look here keeps the viewport from holding pointers to members that are going away.
    viewport.getVerticalScrollBar().setLookAndFeel (nullptr);
    viewport.setViewedComponent (nullptr, false);
}

juce::Font ChannelList::font() const
{
    return listFont (*this);
}

int ChannelList::rowHeight() const
{
    return juce::roundToInt (1.5f * font().getHeight());
}

int ChannelList::titleHeight() const
{
    return juce::roundToInt (1.6f * font().getHeight());
}

// The thumb colour is stored in the bar as a fixed value taken from the list's current look. It
// has to be set again whenever the look may have changed, including when the list gets a new
// parent to inherit one from.
void ChannelList::styleScrollBar()
{
    auto& bar = viewport.getVerticalScrollBar();
    bar.setLookAndFeel (&barLook);
    bar.setColour (juce::ScrollBar::thumbColourId, textColour (*this, 0.4f));
}

void ChannelList::parentHierarchyChanged()
{
    styleScrollBar();
}

void ChannelList::lookAndFeelChanged()
{
    styleScrollBar();
}

void ChannelList::paint (juce::Graphics& g)
{
    const auto f = font();
    const auto t = (float) titleHeight();
    const auto r = (float) rowHeight();

    g.setFont (f);
    g.setColour (textColour (*this, 0.55f));
    g.drawText (title, getLocalBounds().toFloat().withHeight (juce::jmin (t, (float) getHeight())),
                juce::Justification::centredLeft, false);

    g.setColour (textColour (*this, 0.04f));
    g.fillRoundedRectangle (listArea, 5.0f);
    g.setColour (textColour (*this, 0.14f));
    // The outline is inset by half a pixel so that its stroke, 1 wide, falls inside the filled
    // area and on whole pixels.
    g.drawRoundedRectangle (listArea.getX() + 0.5f, listArea.getY() + 0.5f, juce::jmax (listArea.getWidth() - 1.0f, 0.0f),
                            juce::jmax (listArea.getHeight() - 1.0f, 0.0f), 5.0f, 1.0f);

    if (ticks.empty())
    {
        const auto at = viewport.getBounds().toFloat();
        g.setColour (textColour (*this, 0.4f));
        g.drawText (isInput ? "No input device" : "No output device",
                    juce::Rectangle<float> (at.getX(), at.getY(), at.getWidth(), juce::jmax (r, 0.0f)),
                    juce::Justification::centredLeft, false);
    }
}

// Fits the frame to whole rows, so that no row is cut off at the bottom. With a font height of 14,
// rows are 21 and the title 22 high: a list 150 high has room for 116, which gives 5 rows, a view
// of 105 and a frame of 117. Six channels need 126 and so scroll.
void ChannelList::resized()
{
    const auto b = getLocalBounds();
    const auto t = titleHeight();
    const auto r = rowHeight();

    listArea = juce::Rectangle<int> (b.getX(), b.getY() + t, b.getWidth(), juce::jmax (b.getHeight() - t, 0)).toFloat();
    const auto room = juce::jmax (b.getHeight() - t - 12, 0);
    needsScroll = (int) ticks.size() * r > room;

    const auto rows = r > 0 ? room / r : 0;
    // At least one row is kept even when the list is too low for it, which also leaves a place for
    // the "No input device" text.
    const auto viewHeight = juce::jmax (rows * r, r, 0);
    viewport.setBounds (b.getX() + 6, b.getY() + t + 6, juce::jmax (b.getWidth() - 12, 0), viewHeight);
    listArea.setHeight ((float) (viewHeight + 12));

    // When scrolling, the rows give up the bar's 6 plus a gap of 4, so names don't run under the
    // bar.
    const auto contentWidth = viewport.getWidth() - (needsScroll ? viewport.getScrollBarThickness() + 4 : 0);
    content.setSize (contentWidth, (int) ticks.size() * r);

    for (size_t i = 0; i < ticks.size(); ++i)
        ticks[i]->setBounds (0, (int) i * r, contentWidth, r);
}

//==============================================================================
ChannelList::Tick::Tick (ChannelList& owner, int channelIn, const juce::String& displayName)
    : juce::Button (displayName), list (owner), channel (channelIn)
{
    setTitle (displayName);
    // Clicking a tick leaves the keyboard focus where it was.
    setMouseClickGrabsKeyboardFocus (false);
    // Test ids count channels from 1, while channel itself counts from 0.
    e2e::setTestId (*this, "audio-settings." + e2e::slug (list.title) + "." + juce::String (channel + 1));
}

ChannelList::Tick::~Tick() = default;

// Flips the channel's state as the device reports it now, not the button's own toggle state, which
// is unused. tickOrder is updated before setActive is called; if the new set isn't taken up,
// tickChannel brings the order back in line with the active set on the next click.
void ChannelList::Tick::clicked()
{
    if (! list.getActive || ! list.setActive)
        return;

    const auto active = list.getActive();
    const auto wasOn = list.getActive()[channel];
    list.setActive (detail::tickChannel (active, list.tickOrder, channel, ! wasOn, list.maxTicked));
}

void ChannelList::Tick::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    showInFootnote (getButtonText());
}

void ChannelList::Tick::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    showInFootnote ({});
}

// The footnote shows the hovered channel's full name at once, voiding any
// hover tip still pending.
void ChannelList::Tick::showInFootnote (const juce::String& name)
{
    auto* card = findParentComponentOfClass<SettingsCard>();

    if (card == nullptr)
        return;

    card->hoverTips().request ({});

    // An empty name, as sent by mouseExit, ends with the request above and shows nothing new.
    if (name.isNotEmpty())
        card->hoverTips().show (name);
}

void ChannelList::Tick::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto on = list.getActive ? list.getActive()[channel] : false;
    const auto f = list.font();
    const auto h = f.getHeight();
    const auto b = getLocalBounds().toFloat();

    // The box is rounded to whole pixels and scales with the font: a height of 14 gives a box of
    // 11, and the label starts at 22.4. The tick's points are fractions of the box, so they scale
    // along.
    const auto s = std::round (0.8f * h);
    const auto left = b.getX() + 1.0f;
    const auto top = b.getY() + b.getHeight() / 2.0f - s / 2.0f;
    const auto boxColour = textColour (*this, on ? 0.85f : (highlighted ? 0.6f : 0.35f));

    g.setColour (boxColour);
    const auto side = juce::jmax (s - 1.0f, 0.0f);
    g.drawRoundedRectangle (left + 0.5f, top + 0.5f, side, side, 0.22f * s, 1.0f);

    if (on)
    {
        juce::Path tick;
        tick.startNewSubPath (left + 0.26f * s, top + 0.52f * s);
        tick.lineTo (left + 0.43f * s, top + 0.7f * s);
        tick.lineTo (left + 0.76f * s, top + 0.3f * s);
        g.strokePath (tick, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const auto labelX = b.getX() + 1.6f * h;
    const auto labelArea = juce::Rectangle<float> (labelX, b.getY(), juce::jmax (b.getRight() - labelX, 0.0f), b.getHeight());
    g.setColour (textColour (*this, on || highlighted ? 1.0f : 0.75f));
    g.setFont (f);
    // Only the drawn text is shortened; the button text keeps the full name for the footnote.
    g.drawText (text::middleTrim (getButtonText(), f, labelArea.getWidth()), labelArea,
                juce::Justification::centredLeft, false);
}

//==============================================================================
ChannelLists::ChannelLists() = default;

ChannelLists::~ChannelLists() = default;

// The list is made a child before the move, which leaves the pointer empty. Adding a list doesn't
// change this component's size, so resized is called by hand to share out the width again.
void ChannelLists::addList (std::unique_ptr<ChannelList> list)
{
    addAndMakeVisible (*list);
    lists.push_back (std::move (list));
    resized();
}

void ChannelLists::resized()
{
    const auto n = (int) lists.size();

    if (n == 0)
        return;

    // Two lists in a width of 316 get 150 each, the second starting at 166. Pixels left over by
    // the division stay empty at the right.
    const auto width = (getWidth() - 16 * (n - 1)) / n;

    for (int i = 0; i < n; ++i)
        lists[(size_t) i]->setBounds (i * (width + 16), 0, width, getHeight());
}

} // namespace norvek
