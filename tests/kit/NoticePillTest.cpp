/*
 * Checks the size, place, hit area and action handling of a notice pill without opening a window.
 * A small editor stands in as the pill's parent and offers a scaled dialog layer, from which the
 * pill takes its scale. The tests set texts and a callback, then compare the pill's rectangle,
 * font and clicks with computed values.
 */
#include "LookAndFeel.h"
#include "MenuPresentation.h"
#include "NoticePill.h"
#include "Text.h"
#include "WarningGlyph.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

// An editor whose dialogs live in a layer of scale 1.4, as the canvas
// editor's at its default size.
class Presenter : public juce::Component, public MenuPresentation
{
public:
    Presenter()
    {
        addAndMakeVisible (pill);
        addChildComponent (layer);
        setSize (1215, 392);
        pill.setBounds (0, 0, 1215, 52);
        // The layer stays invisible; its transform is what the pill's scale is expected to follow.
        layer.setTransform (juce::AffineTransform::scale (1.4f));
    }

    MenuStyle menuStyle() override { return MenuStyle::embedded; }
    juce::Component* menuContainer() override { return this; }
    juce::Component* dialogContainer() override { return hostsDialogs ? &layer : nullptr; }

    bool hostsDialogs = true;
    NoticePill pill { "Host notice" };
    juce::Component layer; // scaled as the editor's dialog layer
};

class NoticePillTest : public ::testing::Test
{
protected:
    // Declared first, so JUCE is running before the editor and its components are built and shuts
    // down after they are gone.
    juce::ScopedJuceInitialiser_GUI juce;
    Presenter editor;
    NoticePill& pill = editor.pill;
};

TEST_F (NoticePillTest, ScalesWithTheDialogLayer)
{
    pill.setNotice ("Bypassed", {}, nullptr);

    // At scale 1 the pill is 30 high and starts at y = 6, so 1.4 gives 42 and 8.4.
    EXPECT_FLOAT_EQ (pill.scale(), 1.4f);
    EXPECT_FLOAT_EQ (pill.font().getHeight(), 14.0f * 1.4f);
    EXPECT_FLOAT_EQ (pill.pill().getHeight(), 42.0f);
    EXPECT_FLOAT_EQ (pill.pill().getY(), 8.4f);
    EXPECT_NEAR (pill.pill().getCentreX(), 1215.0f * 0.5f, 1e-3f);

    // The kit look multiplies by its own scale.
    LookAndFeel look (2.0f);
    pill.setLookAndFeel (&look);
    EXPECT_FLOAT_EQ (pill.font().getHeight(), 14.0f * 1.4f * 2.0f);
    // The look is a local and the pill outlives it, so the pill has to let go of it before the
    // test returns.
    pill.setLookAndFeel (nullptr);
}

TEST_F (NoticePillTest, WithoutALayerTheScaleIsOne)
{
    // No call tells the pill about the change: the scale has to be looked up afresh when it is
    // asked for.
    editor.hostsDialogs = false;
    EXPECT_FLOAT_EQ (pill.scale(), 1.0f);

    NoticePill alone ("Alone");
    EXPECT_FLOAT_EQ (alone.scale(), 1.0f);
    EXPECT_FLOAT_EQ (alone.pill().getHeight(), 30.0f);
    EXPECT_FLOAT_EQ (alone.pill().getY(), 6.0f);
}

TEST_F (NoticePillTest, TheWidthFollowsTheTexts)
{
    pill.setNotice ("Host isn't sending audio", {}, nullptr);
    const auto s = 1.4f;
    const auto f = pill.font();
    // The glyph's side is rounded to whole pixels: a font height of 19.6 times 0.95 is 18.62, so
    // 19. The fixed parts add (4 + 28 + 10) x 1.4 = 58.8, which makes 77.8 plus the text width. An
    // action adds a gap of 22.4 and its own text.
    const auto g = std::round (f.getHeight() * 0.95f);
    const auto noticeWidth = text::stringBounds (f, pill.notice).getWidth();
    EXPECT_NEAR (pill.pill().getWidth(), 4 * s + 28 * s + g + 10 * s + noticeWidth, 1e-3f);

    pill.setNotice ("Input muted", "Unmute", [] {});
    EXPECT_NEAR (pill.pill().getWidth(),
                 4 * s + 28 * s + g + 10 * s + text::stringBounds (f, "Input muted").getWidth() + 16 * s
                     + text::stringBounds (f, "Unmute").getWidth(),
                 1e-3f);
}

TEST_F (NoticePillTest, OnlyAPillWithAnActionTakesClicks)
{
    pill.setNotice ("Bypassed", {}, nullptr);
    const auto centre = pill.pill().getCentre().roundToInt();
    EXPECT_FALSE (pill.hitTest (centre.x, centre.y));
    EXPECT_EQ (pill.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    int runs = 0;
    pill.setNotice ("Input muted", "Unmute", [&runs] { ++runs; });
    const auto r = pill.pill();
    EXPECT_TRUE (pill.hitTest (juce::roundToInt (r.getCentreX()), juce::roundToInt (r.getCentreY())));
    EXPECT_FALSE (pill.hitTest (juce::roundToInt (r.getX()) - 3, juce::roundToInt (r.getCentreY())));
    EXPECT_FALSE (pill.hitTest (juce::roundToInt (r.getCentreX()), juce::roundToInt (r.getBottom()) + 3));
    EXPECT_EQ (pill.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // A click needs a notice, an action text and a callback together. The two later clicks each
    // lack one of the texts, so the count stays at 1.
    pill.clicked();
    EXPECT_EQ (runs, 1);
    pill.setNotice ("Input muted", {}, [&runs] { ++runs; });
    pill.clicked();
    pill.setNotice ({}, "Unmute", [&runs] { ++runs; });
    pill.clicked();
    EXPECT_EQ (runs, 1);
}

TEST_F (NoticePillTest, TheSameTextsKeepTheirStateButTakeTheNewAction)
{
    int first = 0, second = 0;
    pill.setNotice ("Input muted", "Unmute", [&first] { ++first; });
    // Equal texts may not end setNotice early before the callback is replaced, or the pill would
    // go on running an outdated action.
    pill.setNotice ("Input muted", "Unmute", [&second] { ++second; });
    pill.action();
    EXPECT_EQ (first, 0);
    EXPECT_EQ (second, 1);

    pill.setNotice ("Input muted", "Unmute", nullptr);
    EXPECT_FALSE (pill.action);
}

} // namespace
} // namespace norvek
