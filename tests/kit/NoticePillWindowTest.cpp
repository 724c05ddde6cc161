// Notice pills in a real window: what lies below gets the clicks unless the
// pill offers an action.

#include "LookAndFeel.h"
#include "MenuPresentation.h"
#include "NoticePill.h"
#include "UiBench.h"
#include "WarningGlyph.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

using namespace uitest;

const char* const tunerJson = R"({"menu":"#1f2124","text":"#dedbcf","border":"#3c4046","accent":"#dde1e6","hover":"#35373b","link":"#5ea8ee"})";

class Editor : public juce::Component, public MenuPresentation
{
public:
    // The button is added first and the pill second, which puts the pill in front. A click reaches
    // the button under it only where the pill's hit test declines.
    explicit Editor (float uiScale)
    {
        look.theme = Theme::forProduct (*BasePalette::fromJson (tunerJson), nullptr);
        look.apply();
        setLookAndFeel (&look);
        addAndMakeVisible (below);
        addAndMakeVisible (pill);
        addChildComponent (layer);
        below.onClick = [this] { ++belowClicks; };
        // With a uiScale of 1.25 the layer gets 1.25 x 1.12 = 1.4.
        layer.setTransform (juce::AffineTransform::scale (uiScale * 1.12f));
    }

    // The look is a member and is destroyed before the Component base, so the base has to drop its
    // pointer to it first.
    ~Editor() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff3a3d42)); }

    void resized() override
    {
        below.setBounds (getLocalBounds());
        // The strip has room for the pill, which ends at 6 + 30 = 36 at scale 1. At 1.4 that is
        // 50.4, rounded up to 51, plus 1 makes 52. It spans the full width, so it also covers
        // places beside the pill.
        pill.setBounds (0, 0, getWidth(), (int) std::ceil (36.0f * pill.scale()) + 1);
    }

    MenuStyle menuStyle() override { return MenuStyle::embedded; }
    juce::Component* menuContainer() override { return this; }
    juce::Component* dialogContainer() override { return &layer; }

    // Declared before the components that draw with it, so it is destroyed after them.
    LookAndFeel look { 1.0f };
    juce::TextButton below { "Below" };
    NoticePill pill { "Host notice" };
    juce::Component layer; // scaled as the editor's dialog layer
    int belowClicks = 0;
};

class NoticePillWindowTest : public ::testing::Test
{
protected:
    Editor editor { 1.25f };
    TestWindow window { editor, 600, 120 };
};

TEST_F (NoticePillWindowTest, APillWithoutAnActionLetsClicksThrough)
{
    editor.pill.setNotice ("Host isn't sending audio", {}, nullptr);
    const auto centre = editor.pill.pill().getCentre().roundToInt();

    click (editor.pill, centre);
    EXPECT_EQ (editor.belowClicks, 1);
}

TEST_F (NoticePillWindowTest, APillWithAnActionTakesTheClick)
{
    int runs = 0;
    editor.pill.setNotice ("Input muted", "Unmute", [&runs] { ++runs; });
    click (editor.pill, editor.pill.pill().getCentre().roundToInt());
    EXPECT_EQ (runs, 1);
    EXPECT_EQ (editor.belowClicks, 0);

    // Beside the pill the clicks still reach what lies below.
    click (editor.pill, juce::Point<int> (3, 3));
    EXPECT_EQ (editor.belowClicks, 1);
}

TEST_F (NoticePillWindowTest, TheActionBrightensUnderTheMouse)
{
    editor.pill.setNotice ("Input muted", "Unmute", [] {});
    // The pointer may already rest on the pill, and then the first snapshot would show the hovered
    // state.
    moveMouseAway();
    const auto r = editor.pill.pill().toNearestInt();
    // Takes the right third, where the action text stands, and cuts a quarter of the height off
    // the top and bottom to stay clear of the outline. A height of 42 leaves 22 rows.
    const auto linkArea = r.withTrimmedLeft (r.getWidth() * 2 / 3).reduced (0, r.getHeight() / 4);
    const auto before = snapshot (editor.pill);

    moveMouse (editor.pill, r.getCentre());
    ASSERT_TRUE (pumpUntil ([&] { return editor.pill.isOver(); }));
    const auto after = snapshot (editor.pill);

    const auto brightest = [&] (const juce::Image& image)
    {
        // The peak is compared, not a mean: the text covers few pixels, so an average would mostly
        // measure the background.
        float b = 0.0f;
        for (int y = linkArea.getY(); y < linkArea.getBottom(); ++y)
            for (int x = linkArea.getX(); x < linkArea.getRight(); ++x)
                b = std::max (b, image.getPixelAt (x, y).getBrightness());
        return b;
    };

    EXPECT_GT (brightest (after), brightest (before) + 0.05f);
    moveMouseAway();
}

struct PillRender
{
    // Used both in the PNG's file name and as the test's name, so it has to be unique and made of
    // characters gtest accepts.
    const char* name;
    float scale;
    const char* notice;
    const char* action;
};

class NoticePillRender : public ::testing::TestWithParam<PillRender>
{
};

TEST_P (NoticePillRender, LooksRight)
{
    const auto& p = GetParam();
    Editor editor (1.25f);
    TestWindow window (editor, 600, 80);
    // An empty action text stands for a pill without an action and gets a null callback.
    editor.pill.setNotice (p.notice, p.action, p.action[0] != 0 ? std::function<void()> ([] {}) : nullptr);

    const auto image = snapshot (editor, p.scale);
    savePng (image, juce::String ("notice-pill-") + p.name);

    // The glyph is drawn in amber inside the pill, left of the text.
    const auto r = editor.pill.pill();
    // The rectangle is in component units and the image in pixels, hence the factor. A pill 42
    // high gives an area 50.4 wide, or 100.8 pixels at scale 2.
    const auto glyphArea = (r.withWidth (r.getHeight() * 1.2f) * p.scale).toNearestInt();
    EXPECT_GT (countPixels (image, glyph::warningColour, 12, glyphArea), 10);
    // Drawn alone, the pill leaves ink over its own height: about 42 pixels at scale 1 and 84 at
    // scale 2.
    EXPECT_NEAR (inkBounds (snapshot (editor.pill, p.scale)).getHeight(), r.getHeight() * p.scale, 2.0f);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, NoticePillRender,
    ::testing::Values (PillRender { "host1x", 1.0f, "Host isn't sending audio", "" },
                       PillRender { "host2x", 2.0f, "Host isn't sending audio", "" },
                       PillRender { "action1x", 1.0f, "Input muted", "Unmute" },
                       PillRender { "action2x", 2.0f, "Input muted", "Unmute" }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

} // namespace
} // namespace norvek
