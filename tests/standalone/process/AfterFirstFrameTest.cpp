// Work held back until a window's first frame is out: never before the
// window painted, once, after a time limit when the window never paints,
// and never once the helper is gone.

#include "AfterFirstFrame.h"

#include "UiBench.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

class CountingWindow : public juce::Component
{
public:
    CountingWindow()
    {
        setSize (240, 120);
        addToDesktop (0);
        setVisible (true);
    }

    ~CountingWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::darkgrey);
    }

    int paints = 0;
};

TEST (AfterFirstFrame, RunsOnceAfterTheWindowHasPainted)
{
    CountingWindow window;
    int runs = 0;
    int paintsWhenRun = -1;
    AfterFirstFrame after (window, [&] { return window.paints > 0; }, [&]
    {
        ++runs;
        paintsWhenRun = window.paints;
    }, 20000);

    EXPECT_EQ (runs, 0);
    EXPECT_TRUE (uitest::pumpUntil ([&] { return runs > 0; }, 10000));
    EXPECT_GT (paintsWhenRun, 0);
    EXPECT_TRUE (after.hasRun());

    // Later frames run nothing more.
    window.repaint();
    EXPECT_TRUE (uitest::pumpUntil ([&] { return window.paints > paintsWhenRun; }));
    uitest::pump (100);
    EXPECT_EQ (runs, 1);
}

TEST (AfterFirstFrame, RunsAfterTheLimitWhenTheWindowDoesNotPaint)
{
    juce::Component offScreen;
    int runs = 0;
    AfterFirstFrame after (offScreen, [] { return false; }, [&] { ++runs; }, 50);

    EXPECT_TRUE (uitest::pumpUntil ([&] { return runs > 0; }));
    uitest::pump (100);
    EXPECT_EQ (runs, 1);
}

TEST (AfterFirstFrame, GoingFirstCancelsTheWork)
{
    CountingWindow window;
    int runs = 0;
    auto after = std::make_unique<AfterFirstFrame> (window, [&] { return window.paints > 0; }, [&] { ++runs; }, 20);
    after = nullptr;

    EXPECT_TRUE (uitest::pumpUntil ([&] { return window.paints > 0; }));
    uitest::pump (200);
    EXPECT_EQ (runs, 0);
}

} // namespace
} // namespace norvek
