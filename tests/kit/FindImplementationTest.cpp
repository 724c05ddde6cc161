/*
 * Exercises a search that starts at a component and climbs its parents until one implements the
 * interface named as the template argument. The fixture nests four components and gives the
 * interfaces to two of them, at different depths, so the result shows where the climb stopped. The
 * tests vary the starting point, the interface and a null start; the last one checks a default of
 * the presenter interface and the numbers of its styles.
 */
#include "CanvasSizeMemory.h"
#include "FindImplementation.h"
#include "LiveResize.h"
#include "MenuPresentation.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

// A presenter of menus and live resizes, as a canvas editor is.
class Presenter : public juce::Component, public MenuPresentation, public LiveResize
{
public:
    MenuStyle menuStyle() override { return MenuStyle::embedded; }
    juce::Component* menuContainer() override { return this; }
    juce::Component* dialogContainer() override { return nullptr; }

    bool isLiveResizing() const override { return false; }
    int liveResizeMode() const override { return 0; }
    void noteResample (double) const override {}
};

class FindImplementationTest : public ::testing::Test
{
protected:
    FindImplementationTest()
    {
        outer.addAndMakeVisible (middle);
        middle.addAndMakeVisible (inner);
        inner.addAndMakeVisible (leaf);
    }

    // Declared first, so JUCE is up before the components are built and shuts down after they are
    // destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    Presenter outer;
    juce::Component middle;
    Presenter inner;
    juce::Component leaf;
};

TEST_F (FindImplementationTest, TheNearestAncestorWins)
{
    // The chain is leaf, inner, middle, outer. Both presenters are above leaf, so only a climb
    // that stops at the first match gives inner.
    EXPECT_EQ (findImplementation<MenuPresentation> (&leaf), &inner);
    EXPECT_EQ (findImplementation<LiveResize> (&leaf), &inner);
    EXPECT_EQ (findImplementation<MenuPresentation> (&middle), &outer);
}

TEST_F (FindImplementationTest, TheComponentItselfComesFirst)
{
    EXPECT_EQ (findImplementation<MenuPresentation> (&inner), &inner);
    EXPECT_EQ (findImplementation<MenuPresentation> (&outer), &outer);
}

TEST_F (FindImplementationTest, NoImplementationGivesNull)
{
    juce::Component alone;
    EXPECT_EQ (findImplementation<MenuPresentation> (&alone), nullptr);
    // Both presenters lack this interface, so the climb passes outer and runs out of parents.
    EXPECT_EQ (findImplementation<CanvasSizeMemory> (&leaf), nullptr);
    EXPECT_EQ (findImplementation<MenuPresentation> (nullptr), nullptr);
}

TEST_F (FindImplementationTest, MenusUseTheirTargetsLookAndFeelUnlessTold)
{
    // A presenter that does not choose a look-and-feel leaves the target's own.
    MenuPresentation& presenter = inner;
    EXPECT_EQ (presenter.menuLookAndFeel(), nullptr);
    EXPECT_EQ ((int) MenuStyle::desktopPopup, 0);
    EXPECT_EQ ((int) MenuStyle::embedded, 1);
}

} // namespace
} // namespace norvek
