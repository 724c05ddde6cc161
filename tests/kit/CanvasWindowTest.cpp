#include "CanvasTestLayout.h"
#include "StubProcessor.h"
#include "CanvasEditor.h"
#include "CardChrome.h"
#include "ControlAttachments.h"
#include "DialogOverlay.h"
#include "LookAndFeel.h"
#include "UiBench.h"

#include <gtest/gtest.h>

#include <vector>

namespace norvek
{
namespace
{

using namespace uitest;

// A canvas editor, its dialogs, notices and menus in a real window under Xvfb.

using test::canvasTestLayout;

class WindowProcessor final : public norvek::test::StubProcessor
{
public:
    WindowProcessor()
        : state (*this, nullptr, "PARAMS",
                 { std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "mute", 1 }, "Mute", false) })
    {
    }

    const juce::String getName() const override { return "Window"; }

    juce::AudioProcessorValueTreeState state;
};

// Counts the presses that reach it.
struct PressTarget final : juce::Component
{
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
    int presses = 0;
};

struct Card final : juce::Component
{
    Card() { setSize (300, 160); }
    void paint (juce::Graphics& g) override { CardChrome::paint (g, *this, juce::Colour (0xff1f2124), juce::Colour (0xffdedbcf)); }
};

// A product editor in miniature: a white button on the surface opens a card,
// a white strip under the host notice catches what the notice lets through.
template <typename Look>
class WindowEditor : public CanvasEditor<Look>
{
public:
    using Base = CanvasEditor<Look>;

    explicit WindowEditor (WindowProcessor& p)
        : Base (p, attachments, canvasTestLayout(), nullptr),
          attachments (p.state)
    {
        Base::surface.addAndMakeVisible (opener);
        opener.setBounds (200, 600, 800, 600);
        Base::surface.addAndMakeVisible (underNotice);
        underNotice.setBounds (1800, 0, 1200, 200);
        e2e::setTestId (opener, "opener");
    }

    using Base::canvasLookAndFeel;
    using Base::hostNoticeText;

    PressTarget opener, underNotice;
    ControlAttachments attachments;
};

class CanvasWindowTest : public ::testing::Test
{
protected:
    WindowProcessor processor;
};

TEST_F (CanvasWindowTest, ACardFromAWidgetDimsTheEditorAndAnOutsidePressReachesTheCallback)
{
    WindowEditor<LookAndFeel> editor (processor);
    juce::Component host;
    TestWindow window (host, 1400, 500);
    host.addAndMakeVisible (editor);
    editor.openCanvas();
    ASSERT_EQ (editor.getWidth(), 1215);

    int outside = 0;
    juce::Component::SafePointer<DialogOverlay> overlay;
    click (editor.opener);
    ASSERT_EQ (editor.opener.presses, 1);
    overlay = DialogOverlay::launch (&editor.opener, std::make_unique<Card>(), {}, {}, [&] { ++outside; });

    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getParentComponent(), &editor.getDialogLayer());
    EXPECT_TRUE (editor.getDialogLayer().isVisible());
    pump (50);

    // The white button under the dim keeps 35 % of its brightness.
    const auto shot = snapshot (editor);
    const auto under = boundsIn (editor.opener, editor).getCentre();
    EXPECT_TRUE (coloursClose (shot.getPixelAt (under.x, under.y), juce::Colour::greyLevel (0.35f), 3))
        << shot.getPixelAt (under.x, under.y).toDisplayString (true);
    savePng (shot, "canvas-card-open");

    // A press on the card does nothing; one on the dim calls back; the widget
    // below the dim gets neither.
    click (*overlay->getContent());
    EXPECT_EQ (outside, 0);
    click (*overlay, juce::Point<int> (4, 4));
    EXPECT_EQ (outside, 1);
    click (editor.opener);
    EXPECT_EQ (editor.opener.presses, 1);

    // Closing the last card hides the layer; the widget takes presses again.
    overlay->exitModalState (0);
    ASSERT_TRUE (pumpUntil ([&] { return overlay == nullptr; }));
    EXPECT_FALSE (editor.getDialogLayer().isVisible());
    click (editor.opener);
    EXPECT_EQ (editor.opener.presses, 2);

    moveMouseAway(); // later tests start unhovered
    host.removeChildComponent (&editor);
}

TEST_F (CanvasWindowTest, AHostNoticeLetsPressesThrough)
{
    WindowEditor<LookAndFeel> editor (processor);
    juce::Component host;
    TestWindow window (host, 1400, 500);
    host.addAndMakeVisible (editor);
    editor.openCanvas();

    editor.hostNoticeText = "Bypassed";
    editor.updateHostNotice();
    auto& notice = editor.getHostNotice();
    ASSERT_TRUE (notice.isVisible());
    EXPECT_EQ (findByTestId (editor, "hostNotice"), &notice);
    savePng (snapshot (editor), "canvas-host-notice");

    // The pill's middle lies over the strip; a press there reaches the strip.
    const auto pillCentre = notice.getLocalBounds().getCentre();
    const auto inStrip = editor.underNotice.getLocalPoint (&notice, pillCentre);
    ASSERT_TRUE (editor.underNotice.getLocalBounds().contains (inStrip));
    click (notice, pillCentre);
    EXPECT_EQ (editor.underNotice.presses, 1);

    moveMouseAway(); // later tests start unhovered
    host.removeChildComponent (&editor);
}

TEST_F (CanvasWindowTest, TheCornerResizerReachesBothExtremes)
{
    WindowEditor<LookAndFeel> editor (processor);
    juce::Component host;
    TestWindow window (host, 2500, 900);
    host.addAndMakeVisible (editor);
    editor.openCanvas();

    juce::ResizableCornerComponent* corner = nullptr;
    for (auto* child : editor.getChildren())
        if (auto* c = dynamic_cast<juce::ResizableCornerComponent*> (child))
            corner = c;

    ASSERT_NE (corner, nullptr);
    ASSERT_TRUE (corner->isShowing());

    const auto largest = editor.getMaxWidth();
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_EQ (largest, juce::jlimit (1215, 2430, std::min (display.getWidth(), display.getHeight() * 4960 / 1598)));

    const auto centre = corner->getLocalBounds().getCentre();
    drag (*corner, centre, centre + juce::Point<int> (3000, 3000));
    EXPECT_EQ (editor.getWidth(), largest);
    EXPECT_EQ (editor.getHeight(), canvasTestLayout().heightFor (largest));

    drag (*corner, centre, centre - juce::Point<int> (3000, 3000));
    EXPECT_EQ (editor.getWidth(), 911);
    EXPECT_EQ (editor.getHeight(), 294);

    moveMouseAway(); // later tests start unhovered
    host.removeChildComponent (&editor);
}

TEST_F (CanvasWindowTest, APaintOfTheCanvasMeasuresTheResamplingOfTheNextResize)
{
    WindowEditor<LookAndFeel> editor (processor);
    juce::Component host;
    TestWindow window (host, 1400, 500);
    host.addAndMakeVisible (editor);

    juce::Image art (juce::Image::ARGB, 4860, 1498, true);
    art.clear (art.getBounds(), juce::Colour (0xff2b2e33));
    editor.setBackground (art);
    editor.openCanvas();
    pump (50);

    // The next paint of the canvas resamples the background for the new size
    // and reports it; the resize after it takes that as its measurement.
    editor.setSize (1300, canvasTestLayout().heightFor (1300));
    snapshot (editor);
    EXPECT_FALSE (editor.getLiveResizeState().measuring);
    EXPECT_GT (editor.getLiveResizeState().resampleTotal, 0.0);

    editor.setSize (1215, 392);
    const auto& state = editor.getLiveResizeState();
    EXPECT_GT (state.lastResampleMs, 0.0);
    EXPECT_EQ (state.resampleTotal, 0.0);
    EXPECT_TRUE (state.measuring);
    EXPECT_FALSE (editor.isLiveResizing()); // no button is held

    moveMouseAway();
    host.removeChildComponent (&editor);
}

// A look that notes, as it goes, how many of the test's menus still draw
// with it.
class ProbeLook final : public LookAndFeel
{
public:
    explicit ProbeLook (float s) : LookAndFeel (s) {}

    ~ProbeLook() override
    {
        for (auto& menu : menus)
            if (menu != nullptr && &menu->getLookAndFeel() == this)
                ++menusStillUsingDeadLook;
    }

    static inline std::vector<juce::Component::SafePointer<juce::Component>> menus;
    static inline int menusStillUsingDeadLook = 0;
};

TEST_F (CanvasWindowTest, AnEditorClosesItsMenusBeforeItsLooksGo)
{
    ProbeLook::menus.clear();
    ProbeLook::menusStillUsingDeadLook = 0;
    int result = -1;

    juce::Component host;
    TestWindow window (host, 1400, 500);

    {
        // The editor goes first, with its window still open.
        WindowEditor<ProbeLook> editor (processor);
        host.addAndMakeVisible (editor);
        editor.openCanvas();

        // As the kit's menus are shown: drawn with the target's look,
        // embedded in the surface, with a submenu open.
        juce::PopupMenu sub;
        sub.addItem (2, "Two");
        juce::PopupMenu menu;
        menu.addItem (1, "One");
        menu.addSubMenu ("More", sub);
        menu.setLookAndFeel (&editor.opener.getLookAndFeel());
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&editor.opener)
                                                      .withParentComponent (&editor.getSurface()),
                            [&result] (int id) { result = id; });
        ASSERT_TRUE (pumpUntil ([] { return ! menuWindows().empty(); }));

        auto* more = menuItem (*menuWindows().front(), "More");
        ASSERT_NE (more, nullptr);
        click (*more);
        pumpUntil ([] { return menuWindows().size() == 2; });

        for (auto* m : menuWindows())
            ProbeLook::menus.emplace_back (m);

        ASSERT_EQ (ProbeLook::menus.size(), 2u);
        ASSERT_EQ (&ProbeLook::menus.front()->getLookAndFeel(), &editor.canvasLookAndFeel);

        host.removeChildComponent (&editor);
    }

    EXPECT_EQ (ProbeLook::menusStillUsingDeadLook, 0);
    pumpPending();
    EXPECT_EQ (result, 0); // dismissed, nothing chosen
    ProbeLook::menus.clear();
    moveMouseAway(); // later tests start unhovered
}

} // namespace
} // namespace norvek
