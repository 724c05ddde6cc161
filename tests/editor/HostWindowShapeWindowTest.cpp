// The tuner editor in a plug-in format's wrapper on the desktop, as a host
// embeds it, the window given another shape from outside (a host's frame has
// no aspect ratio, so a window manager lets the user drag it to any shape):
// the whole face shows from the window's top-left corner, as large as fits,
// every control on it, and the rest of the window is the black background.

#include "FaceInWindow.h"
#include "FormatWrapper.h"
#include "NativeWindow.h"
#include "PluginEditor.h"
#include "UiBench.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using namespace norvek::uitest;
using Sizing = norvek::test::FormatWrapper::Sizing;

class HostWindowShape : public ::testing::TestWithParam<Sizing>
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 480);
        editor.reset (dynamic_cast<VX750Editor*> (processor.createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);

        wrapper = std::make_unique<norvek::test::FormatWrapper> (*editor, GetParam());
        wrapper->onPaint = [this] (juce::Graphics&) { painted = true; };
        wrapper->setTopLeftPosition (40, 40);
        wrapper->addToDesktop (0);
        wrapper->setVisible (true);

        // JUCE sets the window's size once more as it first draws it, which
        // would undo a resize from outside made before; a query on JUCE's own
        // connection sends that request on.
        ASSERT_TRUE (pumpUntil ([&] { return wrapper->getPeer() != nullptr && painted; }, 10000));
        juce::Desktop::getMousePosition();
    }

    void TearDown() override
    {
        if (wrapper != nullptr)
            wrapper->removeFromDesktop();

        wrapper.reset();
        editor.reset();
        pumpPending();
        processor.releaseResources();
    }

    // Resizes the window as a window manager or a host's frame would, and
    // waits until the window has the size.
    bool resizeFromOutside (int width, int height)
    {
        if (! resizeNativeWindow (wrapper->getPeer()->getNativeHandle(), width, height))
            return false;

        return pumpUntil ([&] { return wrapper->getWidth() == width && wrapper->getHeight() == height; }, 10000);
    }

    VX750Processor processor;
    std::unique_ptr<VX750Editor> editor;
    std::unique_ptr<norvek::test::FormatWrapper> wrapper;
    bool painted = false;
};

TEST_P (HostWindowShape, TheWholeFaceShowsFromTheTopLeftCornerAsLargeAsFits)
{
    const auto layout = VX750Editor::canvasLayout();
    const juce::Point<int> sizes[] = { { 1700, 392 }, { 1215, 700 }, { 1400, 392 },
                                       { 1500, 600 }, { 911, 783 },  { 1600, 294 } };

    for (const auto& size : sizes)
    {
        const auto name = juce::String (size.x) + "x" + juce::String (size.y);
        SCOPED_TRACE (name);
        // From the default size, as a user's drag of the host's frame starts.
        ASSERT_TRUE (resizeFromOutside (1215, 392));
        ASSERT_TRUE (resizeFromOutside (size.x, size.y));
        pump (150);

        EXPECT_TRUE (norvek::editortest::showsTheWholeFace (*wrapper, *editor, wrapper->getLocalBounds()));

        // As the user sees it: the art, within its margin, in the top-left
        // corner, reaching its edges; around it only the black background,
        // the editor's resize grip and the host's notice (no audio comes).
        const auto shot = snapshot (*wrapper);
        const auto scale = editor->getCanvasScale();
        const auto margin = (float) layout.margin * scale;
        const auto art = juce::Rectangle<float> (margin, margin, (float) layout.artWidth * scale,
                                                 (float) layout.artHeight * scale)
                             .toNearestInt();
        ASSERT_TRUE (shot.getBounds().contains (art)) << art.toString();

        const auto inner = art.reduced (2);
        for (const auto& edge : { inner.withWidth (1), inner.withLeft (inner.getRight() - 1), inner.withHeight (1),
                                  inner.withTop (inner.getBottom() - 1) })
            EXPECT_LT (countPixels (shot, juce::Colours::black, 3, edge), edge.getWidth() * edge.getHeight())
                << "art along " << edge.toString();

        juce::RectangleList<int> around (shot.getBounds());
        around.subtract (art.expanded (1));
        for (auto* child : editor->getChildren())
            if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr
                || (child == &editor->getHostNotice() && child->isVisible()))
                around.subtract (wrapper->getLocalArea (editor.get(), child->getBounds()));

        for (const auto& part : around)
            EXPECT_EQ (countPixels (shot, juce::Colours::black, 3, part), part.getWidth() * part.getHeight())
                << "background at " << part.toString();

        if (GetParam() == Sizing::constrained && (size == juce::Point<int> (1700, 392) || size == juce::Point<int> (1215, 700)))
        {
            savePng (shot, "host-window-" + name);
            savePng (snapshot (*wrapper, 2.0f), "host-window-" + name + "@2x");
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Wrappers, HostWindowShape, ::testing::Values (Sizing::constrained, Sizing::direct),
                          [] (const ::testing::TestParamInfo<Sizing>& test)
                          { return std::string (test.param == Sizing::constrained ? "ThroughItsConstrainer" : "Directly"); });

} // namespace
