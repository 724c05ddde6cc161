#include "AutoMute.h"

#include <gtest/gtest.h>

namespace norvek::tuner
{
namespace
{

TEST (AutoMute, AppliesOnlyInsideAHostWithThePreferenceOn)
{
    EXPECT_TRUE (AutoMute::applies (true, false));
    EXPECT_FALSE (AutoMute::applies (true, true)); // the standalone never engages
    EXPECT_FALSE (AutoMute::applies (false, false));
    EXPECT_FALSE (AutoMute::applies (false, true));
}

TEST (AutoMute, EngagingTwiceReleasesOnce)
{
    std::atomic<bool> flag { false };
    AutoMute hold (flag);

    hold.engage (true, 0.0f);
    hold.engage (true, 0.0f);
    EXPECT_TRUE (flag.load());
    EXPECT_TRUE (hold.isEngaged());

    hold.release();
    EXPECT_FALSE (flag.load());
    EXPECT_FALSE (hold.isEngaged());

    // A second release has nothing left to release: a flag set since by
    // someone else stays.
    flag = true;
    hold.release();
    EXPECT_TRUE (flag.load());
}

TEST (AutoMute, EngagesNothingWhenItDoesNotApplyOrMuteIsOn)
{
    struct Case
    {
        bool doesApply;
        float rawMute;
        bool engaged;
    };

    const Case cases[] {
        { true, 0.0f, true },
        { true, 0.49f, true },
        { true, 0.5f, false }, // "mute" already silences the output
        { true, 1.0f, false },
        { false, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        std::atomic<bool> flag { false };
        AutoMute hold (flag);
        hold.engage (c.doesApply, c.rawMute);
        EXPECT_EQ (flag.load(), c.engaged) << c.doesApply << " " << c.rawMute;
        EXPECT_EQ (hold.isEngaged(), c.engaged);

        // Releasing without an engage of its own leaves the flag alone.
        if (! c.engaged)
        {
            flag = true;
            hold.release();
            EXPECT_TRUE (flag.load());
        }
    }
}

// The standalone application's editor never mutes, whatever the preference.
TEST (AutoMute, TheStandaloneNeverEngages)
{
    std::atomic<bool> flag { false };
    AutoMute hold (flag);

    hold.engage (AutoMute::applies (true, true), 0.0f);
    EXPECT_FALSE (flag.load());
    EXPECT_FALSE (hold.isEngaged());
}

} // namespace
} // namespace norvek::tuner
