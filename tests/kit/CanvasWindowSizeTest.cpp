// A canvas editor in the window a host embeds it in, under Xvfb (1600 x 1200):
// whatever size the host or the window system gives that window, the editor
// survives, is never drawn beyond its largest size and draws again at a
// legal one; its limits follow the displays.

#include "CanvasEditor.h"
#include "CanvasTestLayout.h"
#include "ControlAttachments.h"
#include "FormatWrapper.h"
#include "LookAndFeel.h"
#include "NativeWindow.h"
#include "StubProcessor.h"
#include "UiBench.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace norvek
{
namespace
{

using namespace uitest;
using test::canvasTestLayout;

class SizeProcessor final : public test::StubProcessor
{
public:
    SizeProcessor()
        : state (*this, nullptr, "PARAMS",
                 { std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "mute", 1 }, "Mute", false) })
    {
    }

    juce::AudioProcessorValueTreeState state;
};

// What a window was given and asked to draw.
struct Record
{
    std::vector<juce::Point<int>> sizes; // every size it was laid out at
    juce::Rectangle<int> painted;        // the union of the areas it painted
    int paints = 0;

    void resizedTo (const juce::Component& c) { sizes.emplace_back (c.getWidth(), c.getHeight()); }

    void paintedIn (const juce::Graphics& g)
    {
        painted = paints == 0 ? g.getClipBounds() : painted.getUnion (g.getClipBounds());
        ++paints;
    }

    bool saw (juce::Point<int> size) const { return std::find (sizes.begin(), sizes.end(), size) != sizes.end(); }
};

// A product editor in miniature, opened at its default size (1215 x 392) on a
// plain background.
class SizedEditor final : public CanvasEditor<LookAndFeel>
{
public:
    explicit SizedEditor (SizeProcessor& p) : CanvasEditor (p, attachments, canvasTestLayout(), nullptr), attachments (p.state)
    {
        juce::Image art (juce::Image::RGB, 4860, 1498, false);
        art.clear (art.getBounds(), juce::Colour (0xff2b2e33));
        setBackground (art);
        openCanvas();
    }

    void resized() override
    {
        CanvasEditor::resized();
        record.resizedTo (*this);
    }

    void paint (juce::Graphics& g) override
    {
        record.paintedIn (g);
        CanvasEditor::paint (g);
    }

    Record record;
    ControlAttachments attachments;
};

enum class Embedding
{
    constrainedWrapper,
    unconstrainedWrapper,
    editorAlone
};

std::string nameOf (const ::testing::TestParamInfo<Embedding>& param)
{
    switch (param.param)
    {
        case Embedding::constrainedWrapper: return "ConstrainedWrapper";
        case Embedding::unconstrainedWrapper: return "UnconstrainedWrapper";
        case Embedding::editorAlone: break;
    }
    return "EditorAlone";
}

// The editor in its window on the desktop, as a host shows it.
class CanvasWindowSizeTest : public ::testing::TestWithParam<Embedding>
{
protected:
    void SetUp() override { open(); }
    void TearDown() override { close(); }

    void open()
    {
        editor = std::make_unique<SizedEditor> (processor);

        if (GetParam() != Embedding::editorAlone)
        {
            using Sizing = test::FormatWrapper::Sizing;
            wrapper = std::make_unique<test::FormatWrapper> (
                *editor, GetParam() == Embedding::constrainedWrapper ? Sizing::constrained : Sizing::direct);
            wrapper->onResized = [this] { wrapperRecord.resizedTo (*wrapper); };
            wrapper->onPaint = [this] (juce::Graphics& g) { wrapperRecord.paintedIn (g); };
        }
        else
            editor->setOpaque (true); // as its paint fills it: JUCE gives a see-through component a window
                                      // with an alpha channel, which the X server keeps a copy of at every
                                      // size it takes (3.6 GB at 30000 x 30000, seconds to fill)

        auto& top = window();
        top.setTopLeftPosition (40, 40);
        top.addToDesktop (0);
        top.setVisible (true);
        // JUCE sets the window's size once more as it first draws it: a
        // resize from outside before that would be undone.
        ASSERT_TRUE (pumpUntil ([&] { return top.isShowing() && top.getPeer() != nullptr && record().paints > 0; }));
    }

    void close()
    {
        if (editor == nullptr)
            return;

        window().removeFromDesktop();
        wrapper.reset();
        editor.reset();
        pumpPending();
    }

    juce::Component& window() { return wrapper != nullptr ? static_cast<juce::Component&> (*wrapper) : *editor; }
    Record& record() { return wrapper != nullptr ? wrapperRecord : editor->record; }
    void* handle() { return window().getPeer()->getNativeHandle(); }

    // Resizes the window as the window system would and waits until the
    // window has taken the size and has been drawn since, at whatever size it
    // keeps.
    bool resizeFromOutside (int width, int height)
    {
        record() = {};

        if (! resizeNativeWindow (handle(), width, height))
            return false;

        return pumpUntil ([&] { return record().saw ({ width, height }); }, 3000)
            && pumpUntil ([&]
                          {
                              const auto native = nativeWindowSize (handle());
                              return native.has_value() && native->width == window().getWidth()
                                  && native->height == window().getHeight() && record().paints > 0;
                          },
                          3000);
    }

    SizeProcessor processor;
    std::unique_ptr<SizedEditor> editor;
    std::unique_ptr<test::FormatWrapper> wrapper;
    Record wrapperRecord;
};

// The window system (another client, a host fitting the plug-in to its
// frame) resizes the window holding the editor. Sizes beyond the editor's
// largest, 2430 x 783 here, are never drawn, and the window is brought back
// within it; tiny ones are kept as they are. Back at a legal size the whole
// window is drawn again, and the editor is laid out at it.
TEST_P (CanvasWindowSizeTest, AnySizeFromOutsideIsSurvivedAndNeverDrawnBeyondTheLargest)
{
    const juce::Rectangle<int> largest { 2430, 783 };
    EXPECT_EQ (editor->largestWindowSize(), juce::Point<int> (2430, 783));
    const auto largestScale = detail::canvasScale (canvasTestLayout(), largest);

    struct Case
    {
        const char* what;
        int width, height;
        bool keptAsItIs;
    };

    const Case cases[] = {
        { "huge", 30000, 30000, false },     { "too wide", 30000, 400, false }, { "too tall", 1000, 20000, false },
        { "a little too wide", 2431, 783, false }, { "the largest", 2430, 783, true }, { "1 x 1", 1, 1, true },
        { "10 x 10", 10, 10, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (resizeFromOutside (c.width, c.height));

        auto& top = window();
        EXPECT_LE (top.getWidth(), largest.getWidth());
        EXPECT_LE (top.getHeight(), largest.getHeight());
        EXPECT_TRUE (largest.contains (record().painted)) << record().painted.toString();
        EXPECT_LE (editor->getCanvasScale(), largestScale);
        EXPECT_TRUE (editor->getWindowGuard().isPaintableSize());

        if (c.keptAsItIs)
            EXPECT_EQ (top.getLocalBounds(), juce::Rectangle<int> (c.width, c.height));
        else
            EXPECT_EQ (top.getLocalBounds(), juce::Rectangle<int> (std::min (c.width, 2430), std::min (c.height, 783)));

        // Back at a legal size the window is drawn whole and the editor
        // fills it.
        ASSERT_TRUE (resizeFromOutside (1300, canvasTestLayout().heightFor (1300)));
        EXPECT_TRUE (pumpUntil ([&] { return record().painted == top.getLocalBounds(); }))
            << record().painted.toString();
        EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (1300, canvasTestLayout().heightFor (1300)));
        EXPECT_FLOAT_EQ (editor->getCanvasScale(),
                         detail::canvasScale (canvasTestLayout(), { 1300, canvasTestLayout().heightFor (1300) }));
    }
}

// A host's window, or a window manager, gives the window another shape
// within the editor's limits (a host's frame has no aspect ratio): the whole
// canvas shows in it from its top-left corner, as large as fits. JUCE's LV2
// wrapper reads the edges that moved as a drag; kept from the width or the
// height alone, the canvas would grow out of the window.
TEST_P (CanvasWindowSizeTest, AWindowOfAnotherShapeShowsTheWholeCanvasAsLargeAsFits)
{
    const auto layout = canvasTestLayout();
    const juce::Point<int> sizes[] = { { 1700, 392 }, { 1215, 700 }, { 1400, 392 }, { 1500, 600 },
                                       { 911, 783 },  { 2430, 294 } };

    for (const auto& size : sizes)
    {
        SCOPED_TRACE (size.toString());
        // Each from the default size, as a user's drag of the host's frame starts.
        if (window().getLocalBounds() != juce::Rectangle<int> (1215, 392))
        {
            ASSERT_TRUE (resizeFromOutside (1215, 392));
        }
        ASSERT_TRUE (resizeFromOutside (size.x, size.y));

        auto& top = window();
        ASSERT_EQ (top.getLocalBounds(), juce::Rectangle<int> (size.x, size.y));

        const auto scale = editor->getCanvasScale();
        const auto canvas = top.getLocalArea (editor.get(), juce::Rectangle<float> ((float) layout.canvasWidth() * scale,
                                                                                    (float) layout.canvasHeight() * scale));
        EXPECT_EQ (canvas.getPosition(), juce::Point<float>()) << canvas.toString();
        EXPECT_LE (canvas.getRight(), (float) size.x + 0.01f) << canvas.toString();
        EXPECT_LE (canvas.getBottom(), (float) size.y + 0.01f) << canvas.toString();
        EXPECT_TRUE (top.getLocalBounds().contains (top.getLocalArea (editor.get(), editor->getLocalBounds())));

        const auto best = std::min ((float) size.x / (float) layout.canvasWidth(),
                                    (float) size.y / (float) layout.canvasHeight());
        EXPECT_GE (scale, best - 1.0f / (float) layout.canvasWidth());
    }
}

// A host that sizes its wrapper, or the editor, from its own code beyond the
// largest size: the same holds.
TEST_P (CanvasWindowSizeTest, AHugeSizeFromTheHostsCodeIsBroughtBackBeforeItIsDrawn)
{
    record() = {};
    window().setSize (30000, 30000);
    EXPECT_EQ (window().getLocalBounds(), juce::Rectangle<int> (2430, 783));
    EXPECT_TRUE (pumpUntil ([&]
                            {
                                const auto native = nativeWindowSize (handle());
                                return native.has_value() && native->width == 2430 && record().paints > 0;
                            }));
    EXPECT_TRUE (juce::Rectangle<int> (2430, 783).contains (record().painted)) << record().painted.toString();
}

// A display goes: the editor's limits follow the displays that are left, and
// an editor wider than they allow takes the largest width they allow. JUCE
// tells only the window on the desktop; the editor in a wrapper finds out
// by itself.
TEST_P (CanvasWindowSizeTest, TheLimitsFollowTheDisplaysWhenOneIsRemoved)
{
    close();
    // A 2560 x 1440 display beside the X server's 1600 x 1200 screen.
    DisplaysStandIn displays ({ { 1600, 0, 2560, 1440 } });
    open();

    const auto& limits = *editor->getConstrainer();
    EXPECT_EQ (editor->getMaxWidth(), 2430);
    EXPECT_EQ (limits.getMaximumWidth(), 2430);

    editor->setSize (2000, canvasTestLayout().heightFor (2000));

    displays.keepOnly ({});
    EXPECT_TRUE (pumpUntil ([&] { return editor->getMaxWidth() == 1600; }));
    EXPECT_EQ (limits.getMaximumWidth(), 1600);
    EXPECT_EQ (limits.getMaximumHeight(), canvasTestLayout().heightFor (1600));
    EXPECT_EQ (editor->getWidth(), 1600);
    EXPECT_EQ (editor->getHeight(), canvasTestLayout().heightFor (1600));

    // Plugged in again, the limits widen; the size stays.
    displays.keepOnly ({ { 1600, 0, 2560, 1440 } });
    EXPECT_TRUE (pumpUntil ([&] { return editor->getMaxWidth() == 2430; }));
    EXPECT_EQ (editor->getWidth(), 1600);

    close();
}

INSTANTIATE_TEST_SUITE_P (Embeddings, CanvasWindowSizeTest,
                          ::testing::Values (Embedding::constrainedWrapper, Embedding::unconstrainedWrapper,
                                             Embedding::editorAlone),
                          nameOf);

} // namespace
} // namespace norvek
