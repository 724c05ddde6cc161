// A canvas editor in the window a host embeds it in, under Xvfb (1600 x 1200):
// whatever size the host or the window system gives that window, the editor
// survives, is never drawn beyond its largest size and draws again at a
// legal one; its limits follow the displays.

#include "CanvasEditor.h"
#include "CanvasTestLayout.h"
#include "ControlAttachments.h"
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

// A plug-in format's wrapper around the editor, the window a host embeds: it
// sizes the editor to itself, through the editor's constrainer (as JUCE's LV2
// wrapper does) or not (as its VST3 wrapper does).
class FormatWrapper final : public juce::Component
{
public:
    FormatWrapper (juce::AudioProcessorEditor& e, bool constrain) : editor (e), constrained (constrain)
    {
        setOpaque (true);
        setSize (editor.getWidth(), editor.getHeight());
        addAndMakeVisible (editor);
    }

    void resized() override
    {
        if (constrained)
            editor.setBoundsConstrained (getLocalBounds());
        else
            editor.setBounds (getLocalBounds());

        record.resizedTo (*this);
    }

    void paint (juce::Graphics& g) override
    {
        record.paintedIn (g);
        g.fillAll (juce::Colours::black);
    }

    Record record;

private:
    juce::AudioProcessorEditor& editor;
    bool constrained;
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
            wrapper = std::make_unique<FormatWrapper> (*editor, GetParam() == Embedding::constrainedWrapper);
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
    Record& record() { return wrapper != nullptr ? wrapper->record : editor->record; }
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
    std::unique_ptr<FormatWrapper> wrapper;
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
