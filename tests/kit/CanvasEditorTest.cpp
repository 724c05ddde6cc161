/*
 * Checks an editor that scales a fixed canvas to its window. The 4860 x 1498 surface plus a margin
 * of 50 units a side makes a page of 4960 x 1598, whose aspect ratio the expected sizes follow. An
 * editor is built unsized; openCanvas asks the size memory for a width, sizes the editor and
 * installs the constrainer, while tests that don't need this call setSize directly. The standalone
 * bridge and the muted warning factory outlive a test, so the tests that set them also reset them.
 */
#include "CanvasTestLayout.h"
#include "StubProcessor.h"
#include "CanvasEditor.h"
#include "CardChrome.h"
#include "ControlAttachments.h"
#include "DialogOverlay.h"
#include "LookAndFeel.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#if defined(__has_feature)
 #if __has_feature(address_sanitizer)
  // Set for Clang here and for GCC below. The nesting matters: a compiler without __has_feature
  // could not parse the call in a single combined condition.
  #define VX_ASAN 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__)
 #define VX_ASAN 1
#endif
#if VX_ASAN
 #include <sanitizer/asan_interface.h>
#endif

namespace norvek
{
namespace
{

using test::canvasTestLayout;

// A processor with two parameters in a tree state.
class TreeProcessor final : public norvek::test::StubProcessor
{
public:
    TreeProcessor()
        : state (*this, nullptr, "PARAMS",
                 { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "reference", 1 }, "Reference",
                                                                juce::NormalisableRange<float> (415.0f, 466.0f, 1.0f), 440.0f),
                   std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "mute", 1 }, "Mute", false) })
    {
    }

    const juce::String getName() const override { return "Tree"; }

    juce::AudioProcessorValueTreeState state;
};

// A size memory that records what it is asked and told.
struct FakeSizeMemory final : CanvasSizeMemory
{
    int startWidth (int defaultWidth, int minWidth, int maxWidth, double aspect) override
    {
        asked = { defaultWidth, minWidth, maxWidth };
        askedAspect = aspect;
        return answer;
    }

    void noteResize (int width) override { resizes.push_back (width); }

    // Returned whatever the limits are; it equals the default width, so editors opened with this
    // memory start at 1215 wide.
    int answer = 1215;
    std::vector<int> asked;
    double askedAspect = 0;
    std::vector<int> resizes;
};

// The product side of a canvas editor, as a product editor builds it: its
// attachments come after the base, a slider sits on the surface.
template <typename Look>
class TestEditor : public CanvasEditor<Look>
{
public:
    using Base = CanvasEditor<Look>;

    // The base gets a reference to a member that isn't constructed yet, so its constructor may
    // store it but not use it. The attachments are built next, after both controls, and bound in
    // the body.
    TestEditor (TreeProcessor& p, CanvasSizeMemory* memory)
        : Base (p, attachments, canvasTestLayout(), memory),
          attachments (p.state)
    {
        Base::surface.addAndMakeVisible (slider);
        slider.setBounds (100, 100, 800, 200);
        slider.addAndMakeVisible (sliderPart);
        attachments.attach (slider, "reference");
    }

    using Base::audioStalledProbe;
    using Base::backgroundArea;
    using Base::canvasLookAndFeel;
    using Base::editorLookAndFeel;
    using Base::hostNoticeText;
    using Base::maxWidth;
    using Base::panelPlacement;
    using Base::panelSize;
    using Base::sizingFromCode;
    using Base::stallSince;

    juce::Slider slider;
    juce::Component sliderPart;
    ControlAttachments attachments; // after the controls: it goes first
};

using Editor = TestEditor<LookAndFeel>;

class CanvasEditorTest : public ::testing::Test
{
protected:
    // Runs before the members go, so messages still queued are delivered while JUCE and the
    // processor exist.
    ~CanvasEditorTest() override { test::pumpMessages(); }

    juce::ScopedJuceInitialiser_GUI gui;
    TreeProcessor processor;
};

TEST_F (CanvasEditorTest, ABuiltEditorIsNotYetSized)
{
    Editor editor (processor, nullptr);

    EXPECT_EQ (editor.getWidth(), 0);
    // The canvas constrainer comes in with openCanvas; until then a host that asks gets something
    // else.
    EXPECT_NE (editor.getConstrainer(), &editor.getCanvasConstrainer());
    EXPECT_FALSE (editor.isCanvasOpen());

    auto& surface = editor.getSurface();
    // The surface keeps its full canvas size whatever the window's; a transform does the scaling.
    EXPECT_EQ (surface.getBounds(), juce::Rectangle<int> (0, 0, 4860, 1498));
    EXPECT_EQ (&surface.getLookAndFeel(), &editor.canvasLookAndFeel);
    EXPECT_EQ (&editor.getLookAndFeel(), &editor.editorLookAndFeel);
    // The canvas look draws in canvas units, so it is enlarged by as much as the default width
    // shrinks them: 4960 / 1215 = 4.0823.
    EXPECT_NEAR (editor.canvasLookAndFeel.scale, 4.0823045f, 1.0e-5f);
    EXPECT_FLOAT_EQ (editor.editorLookAndFeel.scale, 1.0f);

    auto& notice = editor.getHostNotice();
    EXPECT_EQ (notice.getName(), "Host notice");
    EXPECT_EQ (e2e::testId (notice), "hostNotice");
    EXPECT_FALSE (notice.isVisible());
    EXPECT_FALSE (notice.getWantsKeyboardFocus());
    // Both start as true, so the checks below can't pass on untouched values.
    bool self = true, children = true;
    notice.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    // Inside a host: no muted-input warning. The dialog layer lies above
    // everything but the always-on-top tooltip window, and is empty.
    EXPECT_EQ (editor.getMutedWarning(), nullptr);
    EXPECT_EQ (editor.getIndexOfChildComponent (&editor.getDialogLayer()), editor.getNumChildComponents() - 2);
    EXPECT_TRUE (editor.getChildComponent (editor.getNumChildComponents() - 1)->isAlwaysOnTop());
    EXPECT_FALSE (editor.getDialogLayer().isVisible());

    // The answers below it: embedded menus on the surface, dialogs in the layer.
    EXPECT_EQ (editor.menuStyle(), MenuStyle::embedded);
    EXPECT_EQ (editor.menuContainer(), &surface);
    EXPECT_EQ (editor.dialogContainer(), &editor.getDialogLayer());
    EXPECT_EQ (editor.menuLookAndFeel(), nullptr);
    EXPECT_FALSE (editor.isLiveResizing());
    EXPECT_EQ (editor.liveResizeMode(), 0);

    ASSERT_NE (editor.getTooltipWindow(), nullptr);
    EXPECT_EQ (editor.getTooltipWindow()->getParentComponent(), &editor);
    EXPECT_FALSE (editor.getTooltipWindow()->isOpaque());
}

TEST_F (CanvasEditorTest, TheMutedWarningExistsOnlyStandaloneAndWithAFactory)
{
    juce::AudioDeviceManager devices;
    // The bridge is shared by the whole process: an editor counts as standalone while its device
    // manager is set.
    auto& bridge = StandaloneBridge::get();

    struct Case { bool standalone; bool factory; bool expected; };
    for (const auto c : { Case { false, false, false }, Case { false, true, false },
                          Case { true, false, false }, Case { true, true, true } })
    {
        bridge.deviceManager = c.standalone ? &devices : nullptr;
        mutedWarningFactory() = c.factory ? MutedWarningFactory ([] { return std::make_unique<juce::Component>(); })
                                          : MutedWarningFactory();
        {
            Editor editor (processor, nullptr);
            auto* warning = editor.getMutedWarning();
            EXPECT_EQ (warning != nullptr, c.expected) << c.standalone << c.factory;

            if (warning != nullptr)
            {
                EXPECT_EQ (warning->getParentComponent(), &editor);
                EXPECT_FALSE (warning->isVisible());
            }
        }
    }

    // The device manager is local to this test: left in the bridge, its pointer would dangle and
    // later tests would start out as standalone.
    bridge.deviceManager = nullptr;
    mutedWarningFactory() = {};
}

TEST_F (CanvasEditorTest, OpeningAsksTheSizeMemoryAndInstallsTheConstrainer)
{
    FakeSizeMemory memory;
    Editor editor (processor, &memory);

    // Before opening, resizes are not reported.
    editor.setSize (1000, 323);
    EXPECT_TRUE (memory.resizes.empty());

    editor.openCanvas();
    const auto maxWidth = editor.getMaxWidth();
    // The largest width depends on the display, so the test fixes only its range, from the default
    // 1215 to twice that.
    EXPECT_GE (maxWidth, 1215);
    EXPECT_LE (maxWidth, 2430);
    EXPECT_EQ (memory.asked, (std::vector<int> { 1215, 911, maxWidth }));
    EXPECT_DOUBLE_EQ (memory.askedAspect, 4960.0 / 1598.0);

    EXPECT_EQ (editor.getBounds().getWidth(), 1215);
    // Heights round up: 1215 x 1598 / 4960 = 391.4 gives 392, and the minimum width of 911 gives
    // 293.5, so 294.
    EXPECT_EQ (editor.getBounds().getHeight(), 392);
    EXPECT_EQ (memory.resizes.back(), 1215);
    EXPECT_FALSE (editor.sizingFromCode); // restored after the first sizing

    EXPECT_EQ (editor.getConstrainer(), &editor.getCanvasConstrainer());
    EXPECT_TRUE (editor.isResizable());
    const auto& c = editor.getCanvasConstrainer();
    EXPECT_EQ (c.getMinimumWidth(), 911);
    EXPECT_EQ (c.getMinimumHeight(), 294);
    EXPECT_EQ (c.getMaximumWidth(), maxWidth);
    EXPECT_DOUBLE_EQ (c.getFixedAspectRatio(), 4960.0 / 1598.0);
}

TEST_F (CanvasEditorTest, TheConstrainerAppliesTheCanvasRule)
{
    FakeSizeMemory memory;
    Editor editor (processor, &memory);
    editor.openCanvas();
    editor.maxWidth = 2430; // as on a display large enough

    auto& constrainer = editor.getCanvasConstrainer();
    struct Case { juce::Rectangle<int> proposed; bool top, left, bottom, right; bool fromCode; juce::Rectangle<int> expected; };
    // A drag of the bottom edge sets the width from the height: 500 x 4960 / 1598 = 1551.9 becomes
    // 1552, whose height of 500.02 rounds up to 501. The same proposal from code is fitted within
    // 1215 x 500, so the width decides and the height is 392. The last two hit the limits of 911
    // and 2430, and the height follows the clamped width.
    const Case cases[] = {
        { { 0, 0, 1215, 500 }, false, false, true, false, false, { 0, 0, 1552, 501 } },
        { { 0, 0, 1215, 500 }, false, false, true, false, true, { 0, 0, 1215, 392 } },
        { { 0, 0, 100, 100 }, false, false, true, true, false, { 0, 0, 911, 294 } },
        { { 0, 0, 9000, 100 }, false, false, true, true, false, { 0, 0, 2430, 783 } },
    };

    for (const auto& k : cases)
    {
        editor.sizingFromCode = k.fromCode;
        auto bounds = k.proposed;
        // Called directly, without resizing the editor, so the old bounds stay the same for each
        // case.
        constrainer.checkBounds (bounds, editor.getBounds(), {}, k.top, k.left, k.bottom, k.right);
        EXPECT_EQ (bounds, k.expected) << k.proposed.toString() << " " << k.fromCode;
    }
}

// JUCE's LV2 wrapper sizes the editor to its window through
// setBoundsConstrained, which reads the edges that moved: from 1215 x 392 to
// 1700 x 392 the right edge alone, to 1215 x 700 the bottom one. The window's
// size is fitted within, whatever the edges; any other size (the editor's
// own corner) follows the drag.
TEST_F (CanvasEditorTest, TheHoldersSizeIsFittedWithinWhateverEdgesMoved)
{
    Editor editor (processor, nullptr);
    editor.openCanvas();
    editor.maxWidth = 2430; // as on a display large enough
    editor.updateHostLimits();

    juce::Component holder;
    holder.addAndMakeVisible (editor);

    struct Case
    {
        juce::Rectangle<int> proposed;
        juce::Point<int> holderSize;
        juce::Rectangle<int> expected;
    };

    // A holder of the proposed size means fitting within: 1700 x 392 is limited by its height, 392
    // x 4960 / 1598 = 1216.7, cut to 1216 so that it doesn't overflow. With the holder still at
    // 1215 x 392 the same proposal is a drag: the width stays 1700 and the height of 547.7 rounds
    // up to 548.
    const Case cases[] = {
        { { 0, 0, 1700, 392 }, { 1700, 392 }, { 0, 0, 1216, 392 } },
        { { 0, 0, 1215, 700 }, { 1215, 700 }, { 0, 0, 1215, 392 } },
        { { 0, 0, 1400, 392 }, { 1400, 392 }, { 0, 0, 1216, 392 } },
        { { 0, 0, 1500, 600 }, { 1500, 600 }, { 0, 0, 1500, 484 } },
        { { 0, 0, 1700, 392 }, { 1215, 392 }, { 0, 0, 1700, 548 } }, // a drag of the right edge
        { { 0, 0, 1215, 500 }, { 1215, 392 }, { 0, 0, 1552, 501 } }, // a drag of the bottom edge
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.proposed.toString() + " in " + c.holderSize.toString());
        // Back to the same start for each case, as the moved edges are read from the change
        // between old and new bounds.
        editor.setBounds (0, 0, 1215, 392);
        holder.setSize (c.holderSize.x, c.holderSize.y);
        editor.setBoundsConstrained (c.proposed);
        EXPECT_EQ (editor.getBounds(), c.expected);
    }

    holder.removeChildComponent (&editor);
}

TEST_F (CanvasEditorTest, ResizingScalesTheCanvasTheLayerAndTheNotices)
{
    FakeSizeMemory memory;
    Editor editor (processor, &memory);
    editor.openCanvas();
    editor.hostNoticeText = "Bypassed";
    editor.updateHostNotice();

    const auto scale = 1215.0f / 4960.0f;
    EXPECT_FLOAT_EQ (editor.getCanvasScale(), scale);
    // The margin of 50 units comes to 50 x 0.245 = 12.2 px here and is placed on whole pixels: 12.
    const auto expectedTransform = juce::AffineTransform::scale (scale).translated (12.0f, 12.0f);
    EXPECT_EQ (editor.getSurface().getTransform(), expectedTransform);

    auto& layer = editor.getDialogLayer();
    EXPECT_NEAR (layer.getLayerScale(), 1.4f, 1.0e-5f);
    EXPECT_EQ (layer.hostWidth, 1215);
    EXPECT_EQ (layer.hostHeight, 392);

    // The notices are centred on x = 608: from 1, 1214 wide, sized for the layer's scale.
    EXPECT_EQ (editor.mutedWarningAnchor(), juce::Point<int> (608, 0));
    // Half of 1215 rounds to 608, which leaves 607 px on the right; the notice spans 607 to either
    // side, so it is 1214 wide from x = 1.
    EXPECT_EQ (editor.getHostNotice().getBounds(), juce::Rectangle<int> (1, 0, 1214, 52));
    EXPECT_TRUE (editor.getHostNotice().isVisible());

    // Dialogs cover the notices and the canvas; only always-on-top parts
    // (the tooltip window, the corner resizer) lie above them.
    for (int i = editor.getIndexOfChildComponent (&layer) + 1; i < editor.getNumChildComponents(); ++i)
        EXPECT_TRUE (editor.getChildComponent (i)->isAlwaysOnTop());
    EXPECT_LT (editor.getIndexOfChildComponent (&editor.getSurface()), editor.getIndexOfChildComponent (&layer));
    EXPECT_LT (editor.getIndexOfChildComponent (&editor.getHostNotice()), editor.getIndexOfChildComponent (&layer));

    // The largest size stops the layer at 2.8.
    editor.setSize (2430, 783);
    // Twice the width, twice the layer's scale: 1.4 x 2430 / 1215 = 2.8.
    EXPECT_FLOAT_EQ (layer.getLayerScale(), 2.8f);
    EXPECT_EQ (memory.resizes.back(), 2430);
}

TEST_F (CanvasEditorTest, APanelBelowTheCanvas)
{
    FakeSizeMemory memory;
    Editor editor (processor, &memory);
    // Set before opening, so that the first size already includes the panel's 100 px: 392 + 100 =
    // 492.
    editor.panelPlacement = 1;
    editor.panelSize = 100;
    editor.openCanvas();

    EXPECT_EQ (editor.getHeight(), 492);
    EXPECT_FLOAT_EQ (editor.getCanvasScale(), 1215.0f / 4960.0f);
    // Zero switches off JUCE's ratio rule: with the panel added, 1215 x 492 no longer has the
    // canvas's ratio.
    EXPECT_EQ (editor.getCanvasConstrainer().getFixedAspectRatio(), 0.0);
    EXPECT_EQ (editor.getDialogLayer().hostHeight, 492); // the layer covers the panel too
    EXPECT_EQ (memory.resizes.back(), 1215);
}

TEST_F (CanvasEditorTest, HostNotices)
{
    Editor editor (processor, nullptr);
    editor.setSize (1215, 392);
    auto& notice = editor.getHostNotice();
    const juce::String stalled ("Host isn't sending audio");
    const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };

    bool stalling = false;
    editor.audioStalledProbe = [&stalling] { return stalling; };
    editor.hostNoticeText = "Bypassed";

    struct Case { bool stalling; double stalledForMs; juce::String expected; };
    // A stall replaces the product's text only after it has lasted: 650 ms is still too short, 750
    // ms is enough, so the limit lies between. Once the probe says no, the text comes back.
    const Case cases[] = {
        { false, 0.0, "Bypassed" },
        { true, 650.0, "Bypassed" },
        { true, 750.0, stalled },
        { false, 0.0, "Bypassed" }, // the next poll without a stall
    };

    for (const auto& c : cases)
    {
        stalling = c.stalling;
        // The start of the stall is moved into the past instead of waiting for the time to go by.
        editor.stallSince = c.stalling ? now() - c.stalledForMs : 0.0;
        editor.updateHostNotice();
        EXPECT_EQ (notice.getTitle(), c.expected) << c.stalledForMs;
        EXPECT_TRUE (notice.isVisible());
    }

    editor.hostNoticeText = {};
    editor.updateHostNotice();
    EXPECT_FALSE (notice.isVisible());
}

TEST_F (CanvasEditorTest, TheMutedWarningHidesTheHostNotice)
{
    juce::AudioDeviceManager devices;
    StandaloneBridge::get().deviceManager = &devices;
    mutedWarningFactory() = [] { return std::make_unique<juce::Component>(); };

    {
        Editor editor (processor, nullptr);
        editor.setSize (1215, 392);
        editor.audioStalledProbe = [] { return true; };
        // A stall of two seconds is well past the limit, so the notice would show if the warning
        // didn't suppress it.
        editor.stallSince = juce::Time::getMillisecondCounterHiRes() - 2000.0;

        editor.getMutedWarning()->setVisible (true);
        editor.updateHostNotice();
        EXPECT_FALSE (editor.getHostNotice().isVisible());

        editor.getMutedWarning()->setVisible (false);
        editor.updateHostNotice();
        EXPECT_TRUE (editor.getHostNotice().isVisible());

        // Both pills share the strip; the warning lies below the host notice, both below dialogs.
        editor.placeNotices();
        EXPECT_EQ (editor.getMutedWarning()->getBounds().getCentreX(), editor.getHostNotice().getBounds().getCentreX());
        EXPECT_LT (editor.getIndexOfChildComponent (editor.getMutedWarning()),
                   editor.getIndexOfChildComponent (&editor.getHostNotice()));
    }

    StandaloneBridge::get().deviceManager = nullptr;
    mutedWarningFactory() = {};
}

TEST_F (CanvasEditorTest, HostsLearnTheParameterOfAControl)
{
    Editor editor (processor, nullptr);
    const auto reference = processor.state.getParameter ("reference")->getParameterIndex();

    EXPECT_EQ (editor.getControlParameterIndex (editor.slider), reference);
    EXPECT_EQ (editor.getControlParameterIndex (editor.sliderPart), reference); // through its parent
    // No control with a parameter lies here or among the parents, which is answered with -1.
    EXPECT_EQ (editor.getControlParameterIndex (editor.getSurface()), -1);
    EXPECT_EQ (editor.getControlParameterIndex (editor), -1);
}

TEST_F (CanvasEditorTest, TheBackgroundIsDrawnOnTheSurface)
{
    Editor editor (processor, nullptr);
    editor.setSize (1215, 392);

    // One opaque colour throughout, so scaling the image down can't alter the pixel compared
    // below.
    juce::Image art (juce::Image::ARGB, 4860, 1498, true);
    art.clear (art.getBounds(), juce::Colour (0xff3060a0));
    editor.setBackground (art);

    EXPECT_EQ (editor.backgroundArea, juce::Rectangle<int> (0, 0, 4860, 1498));
    EXPECT_EQ (editor.getBackgroundSheet().getFrameCount(), 1);

    // At this size the margin is 12 px wide: (600, 200) lies on the canvas, (3, 3) outside it.
    const auto shot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (shot.getPixelAt (600, 200), juce::Colour (0xff3060a0));
    EXPECT_EQ (shot.getPixelAt (3, 3), juce::Colours::black); // the margin shows the background colour
}

// The product's attachments are raw storage while the base is built and
// after the product has destroyed them: the base must not touch them then.
class LateAttachmentsEditor final : public CanvasEditor<LookAndFeel>
{
public:
    // The base constructor runs before the storage holds an object; it gets a reference to keep,
    // not to use.
    explicit LateAttachmentsEditor (TreeProcessor& p)
        : CanvasEditor (p, *reinterpret_cast<ControlAttachments*> (storage), canvasTestLayout(), nullptr)
    {
        unpoison();
        new (storage) ControlAttachments (p.state);
        attachments().attach (slider, "reference");
        getSurface().addAndMakeVisible (slider);
    }

    // The attachments go first, while the slider they are bound to still exists. Their bytes are
    // then overwritten and poisoned before the slider and the base are destroyed, so a use by the
    // base's destructor reads garbage, or is reported under AddressSanitizer.
    ~LateAttachmentsEditor() override
    {
        attachments().~ControlAttachments();
        std::memset (storage, 0xa5, sizeof (storage));
        poison();
    }

    // Fills with 0xa5 rather than zero, since zeroed memory could pass for null pointers or empty
    // lists and hide an early use.
    static void fillUnconstructed (void* where, std::size_t size)
    {
        std::memset (where, 0xa5, size);
    }

    // Launder is needed because placement new created the object inside a byte array; a cast of
    // the array's address alone doesn't lead to it.
    ControlAttachments& attachments() { return *std::launder (reinterpret_cast<ControlAttachments*> (storage)); }

    juce::Slider slider;

private:
    void poison()
    {
       #if VX_ASAN
        ASAN_POISON_MEMORY_REGION (storage, sizeof (storage));
       #endif
    }

    void unpoison()
    {
       #if VX_ASAN
        ASAN_UNPOISON_MEMORY_REGION (storage, sizeof (storage));
       #endif
    }

    // Raw bytes with the type's size and alignment, so the compiler neither constructs nor
    // destroys the attachments; the constructor and destructor above do it by hand.
    alignas (ControlAttachments) unsigned char storage[sizeof (ControlAttachments)];
};

TEST_F (CanvasEditorTest, TheAttachmentsAreUsedOnlyWithinTheirLifetime)
{
    // Build the editor in memory full of garbage, so that an early use of the
    // attachments would read it.
    static_assert (alignof (LateAttachmentsEditor) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    // An array new of unsigned char is aligned for objects up to the default new alignment, which
    // the assertion above has checked for the editor.
    std::unique_ptr<unsigned char[]> memory (new unsigned char[sizeof (LateAttachmentsEditor)]);
    LateAttachmentsEditor::fillUnconstructed (memory.get(), sizeof (LateAttachmentsEditor));

    auto* editor = new (memory.get()) LateAttachmentsEditor (processor);
    juce::Component host;
    host.addAndMakeVisible (*editor); // the hierarchy changes while it lives
    editor->setSize (1215, 392);
    EXPECT_EQ (editor->getControlParameterIndex (editor->slider),
               processor.state.getParameter ("reference")->getParameterIndex());
    host.removeChildComponent (editor);
    // The buffer frees only bytes, so the destructor is called by hand; here the base is torn down
    // after its attachments have gone.
    editor->~LateAttachmentsEditor();

   #if VX_ASAN
    // The destructor left the storage poisoned; that is lifted before the buffer goes back to the
    // heap.
    ASAN_UNPOISON_MEMORY_REGION (memory.get(), sizeof (LateAttachmentsEditor));
   #endif
}

} // namespace
} // namespace norvek
