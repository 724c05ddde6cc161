/*
 * Checks the lists of channel ticks: their ids and labels, the channel sets they request when
 * clicked, and their layout. A list reads the active channels through one callback and hands a new
 * set to another; here both lead to the fixture's own members, so a click can be followed without
 * a device. The layout tests set a size and compare the result with whole-pixel arithmetic.
 */
#include "ChannelList.h"

#include "AutomationIds.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

class ChannelListTest : public ::testing::Test
{
protected:
    // Channel 2 gets an empty name so that the numbered fallback is exercised. The callbacks
    // capture the fixture, so lists made in one test share the same active set and request count.
    std::unique_ptr<ChannelList> makeList (int channels, int maxTicked, bool input = true)
    {
        juce::StringArray names;

        for (int i = 0; i < channels; ++i)
            names.add (i == 1 ? juce::String() : "capture_" + juce::String (i + 1));

        return std::make_unique<ChannelList> (input ? "Inputs" : "Outputs", names, [this] { return active; },
                                              [this] (juce::BigInteger b) { active = b; ++requests; }, maxTicked, input);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::BigInteger active;
    int requests = 0;
};

TEST_F (ChannelListTest, IdsNamesAndClicks)
{
    auto list = makeList (4, 1);
    EXPECT_EQ (e2e::testId (*list), "audio-settings.inputs");
    ASSERT_EQ (list->getTicks().size(), 4u);
    EXPECT_EQ (e2e::testId (*list->getTicks()[0]), "audio-settings.inputs.1");
    EXPECT_EQ (list->getTicks()[0]->getButtonText(), "capture_1");
    EXPECT_EQ (list->getTicks()[1]->getButtonText(), "Input 2");
    EXPECT_EQ (list->getTicks()[1]->getTitle(), "Input 2");
    EXPECT_FALSE (list->getTicks()[0]->getMouseClickGrabsKeyboardFocus());

    // A mono list is a radio group; unticking the only channel leaves none.
    active.setBit (0);
    // With a limit of one, channel index 2 replaces index 0 in a single request. The second click
    // unticks it, which makes two requests in all.
    list->getTicks()[2]->clicked();
    EXPECT_EQ (active.toInteger(), 0b100);
    list->getTicks()[2]->clicked();
    EXPECT_TRUE (active.isZero());
    EXPECT_EQ (requests, 2);

    auto outputs = makeList (2, 2, false);
    EXPECT_EQ (e2e::testId (*outputs->getTicks()[1]), "audio-settings.outputs.2");
    EXPECT_EQ (outputs->getTicks()[1]->getButtonText(), "Output 2");
}

TEST_F (ChannelListTest, ScrollsWhenTheChannelsDontFit)
{
    auto few = makeList (2, 2);
    few->setSize (330, 120);
    const auto r = few->rowHeight();
    const auto t = few->titleHeight();
    EXPECT_EQ (r, juce::roundToInt (1.5f * 14.0f));
    EXPECT_EQ (t, juce::roundToInt (1.6f * 14.0f));
    EXPECT_FALSE (few->needsScrolling());
    EXPECT_EQ (few->getTicks()[0]->getWidth(), 330 - 12);
    // Only whole rows are shown: the title takes 22 and the padding 12, leaving 86 of 120 pixels,
    // which holds four rows of 21, so 84.
    EXPECT_EQ (few->getViewport().getHeight(), (120 - t - 12) / r * r);

    auto many = makeList (16, 2);
    many->setSize (330, 120);
    EXPECT_TRUE (many->needsScrolling());
    // Sixteen rows need 336 pixels and 84 are visible, so the ticks give up another 10 pixels of
    // width, ending at 308.
    EXPECT_EQ (many->getTicks()[0]->getWidth(), 330 - 12 - (6 + 4));
    EXPECT_EQ (many->getTicks()[15]->getBottom(), 16 * r);

    // Too low for one row: the viewport keeps one row.
    many->setSize (330, 20);
    // 20 pixels are fewer than title and padding need, so the division alone would give no rows.
    EXPECT_EQ (many->getViewport().getHeight(), r);
}

TEST_F (ChannelListTest, TwoListsShareTheWidth)
{
    ChannelLists lists;
    lists.addList (makeList (2, 2));
    lists.addList (makeList (2, 2, false));
    lists.setSize (676, 120);
    // A gap of 16 is taken off first: (676 - 16) / 2 is 330 for each list, and the second starts
    // at 346. A list on its own gets the full width, without a gap.
    EXPECT_EQ (lists.getLists()[0]->getBounds(), juce::Rectangle<int> (0, 0, 330, 120));
    EXPECT_EQ (lists.getLists()[1]->getBounds(), juce::Rectangle<int> (346, 0, 330, 120));

    ChannelLists one;
    one.addList (makeList (2, 2));
    one.setSize (331, 100);
    EXPECT_EQ (one.getLists()[0]->getWidth(), 331);
}

} // namespace
} // namespace norvek
