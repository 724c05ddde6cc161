#include "CanvasTestLayout.h"
#include "StubProcessor.h"
#include "CanvasEditor.h"
#include "CardChrome.h"
#include "ControlAttachments.h"
#include "DialogOverlay.h"
#include "LookAndFeel.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

// Renders a canvas editor with a dialog card open at the default size and at
// twice the pixel density, checks the dim and the card's placement, and
// writes the pictures to $VX_SHOT_DIR when that is set, for a person to look at.

class RenderProcessor final : public norvek::test::StubProcessor
{
public:
    RenderProcessor()
        : state (*this, nullptr, "PARAMS",
                 { std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "mute", 1 }, "Mute", false) })
    {
    }

    const juce::String getName() const override { return "Render"; }

    juce::AudioProcessorValueTreeState state;
};

// A face drawn from code at the art's resolution: a brushed dark panel with
// a row of lamps, so the scaling and the dim are easy to judge.
juce::Image makeFace (int w, int h)
{
    juce::Image art (juce::Image::ARGB, w, h, true);
    juce::Graphics g (art);
    const auto area = art.getBounds().toFloat();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2b2e33), 0.0f, 0.0f,
                                             juce::Colour (0xff15171a), 0.0f, (float) h, false));
    g.fillRoundedRectangle (area, 60.0f);
    g.setColour (juce::Colour (0xff4a4f57));
    g.drawRoundedRectangle (area.reduced (12.0f), 54.0f, 10.0f);

    for (int i = 0; i < 21; ++i)
    {
        const auto x = 420.0f + (float) i * 190.0f;
        const auto lit = i == 2;
        g.setColour (lit ? juce::Colour (0xff6fe07a) : juce::Colour (0xff3a2a22));
        g.fillEllipse (x, 330.0f, 110.0f, 110.0f);
    }

    g.setColour (juce::Colour (0xffdedbcf));
    g.setFont (juce::Font (520.0f, juce::Font::bold));
    g.drawText ("A", juce::Rectangle<float> (0.0f, 520.0f, area.getWidth(), 820.0f), juce::Justification::centred);
    return art;
}

// A settings-like card: the kit's chrome, a title and two rows.
class SampleCard final : public juce::Component
{
public:
    SampleCard() { setSize (420, 220); }

    void paint (juce::Graphics& g) override
    {
        CardChrome::paint (g, *this, juce::Colour (0xff1f2124), juce::Colour (0xffdedbcf));

        g.setColour (juce::Colour (0xffdedbcf));
        g.setFont (juce::Font (22.0f));
        g.drawText ("Settings", getLocalBounds().reduced (28, 20).removeFromTop (30), juce::Justification::centredLeft);

        g.setFont (juce::Font (16.0f));
        auto rows = getLocalBounds().reduced (28, 20).withTrimmedTop (50);
        for (const auto* label : { "Mute On Open", "Remember Settings" })
        {
            auto row = rows.removeFromTop (36);
            g.setColour (juce::Colour (0xffdedbcf).withAlpha (0.9f));
            g.drawText (label, row, juce::Justification::centredLeft);
            g.setColour (juce::Colour (0xffdde1e6));
            g.fillRoundedRectangle (row.removeFromRight (40).withSizeKeepingCentre (36, 18).toFloat(), 9.0f);
        }
    }
};

class RenderEditor final : public CanvasEditor<LookAndFeel>
{
public:
    explicit RenderEditor (RenderProcessor& p)
        : CanvasEditor (p, attachments, test::canvasTestLayout(), nullptr),
          attachments (p.state)
    {
        setBackground (makeFace (4860, 1498));
        getSurface().addAndMakeVisible (button);
        button.setBounds (4300, 1200, 400, 200);
    }

    using CanvasEditor::hostNoticeText;

    juce::Component button;
    ControlAttachments attachments;
};

TEST (CanvasRenderTest, ADialogCardOverTheCanvas)
{
    juce::ScopedJuceInitialiser_GUI gui;
    RenderProcessor processor;

    {
        RenderEditor editor (processor);
        editor.setSize (1215, 392);
        const auto shotDir = juce::SystemStats::getEnvironmentVariable ("VX_SHOT_DIR", {});

        const auto save = [&shotDir] (const juce::Image& shot, const juce::String& name)
        {
            if (shotDir.isEmpty())
                return;

            const auto file = juce::File (shotDir).getChildFile (name + ".png");
            file.getParentDirectory().createDirectory();
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            juce::PNGImageFormat().writeImageToStream (shot, out);
        };

        // The host notice over the face, centred at the top.
        editor.hostNoticeText = "Bypassed";
        editor.updateHostNotice();
        EXPECT_EQ (editor.getHostNotice().getBounds(), juce::Rectangle<int> (1, 0, 1214, 52));

        for (const auto density : { 1.0f, 2.0f })
            save (editor.createComponentSnapshot (editor.getLocalBounds(), true, density),
                  "canvas-notice-" + juce::String ((int) density) + "x");

        editor.hostNoticeText = {};
        editor.updateHostNotice();

        auto* overlay = DialogOverlay::launch (&editor.button, std::make_unique<SampleCard>(), {}, {}, {});
        ASSERT_EQ (overlay->getParentComponent(), &editor.getDialogLayer());

        for (const auto density : { 1.0f, 2.0f })
        {
            const auto shot = editor.createComponentSnapshot (editor.getLocalBounds(), true, density);
            ASSERT_EQ (shot.getWidth(), juce::roundToInt (1215 * density));

            // The card is centred on the layer: 420 x 220 units at scale 1.4.
            const auto cardBounds = editor.getLocalArea (overlay->getContent(), overlay->getContent()->getLocalBounds());
            EXPECT_NEAR (cardBounds.getCentreX(), 1215 / 2, 1);
            EXPECT_NEAR (cardBounds.getCentreY(), 392 / 2, 1);
            EXPECT_NEAR (cardBounds.getWidth(), 420 * 1.4, 1);

            // Outside the card everything is dimmed to 35 %: the margin was black,
            // the lit lamp left of the card keeps 35 % of its green.
            const auto corner = shot.getPixelAt (2, 2);
            EXPECT_LE (corner.getGreen(), 2);
            const auto lamp = shot.getPixelAt (juce::roundToInt (density * (50 + 420 + 2 * 190 + 55) * 1215.0f / 4960.0f),
                                               juce::roundToInt (density * (50 + 385) * 1215.0f / 4960.0f));
            EXPECT_NEAR (lamp.getGreen(), 0xe0 * 0.35, 12);

            // Inside the card its fill.
            const auto inside = shot.getPixelAt (juce::roundToInt (density * (float) cardBounds.getCentreX()),
                                                 juce::roundToInt (density * (float) (cardBounds.getBottom() - 8)));
            EXPECT_EQ (inside, juce::Colour (0xff1f2124));

            save (shot, "canvas-dialog-" + juce::String ((int) density) + "x");
        }

        overlay->exitModalState (0);
        test::pumpMessages();
    }
}

} // namespace
} // namespace norvek
