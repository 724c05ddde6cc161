#include "TunerArt.h"
#include "ArtButton.h"
#include "FaceBench.h"
#include "ReferenceControl.h"
#include "ResponseControl.h"
#include "SourceButton.h"
#include "UiBench.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace norvek::tuner
{
namespace
{

namespace ui = norvek::uitest;

// Every face control on the face art, at the default window width and at 2x,
// saved as PNGs to look at (<build>/tests/ui-snapshots/face-controls-*.png):
// the whole face, and the row of controls alone, in two states.
class FaceControlsRender : public ::testing::TestWithParam<int>
{
protected:
    FaceControlsRender()
    {
        response = std::make_unique<ResponseControl> (host.state, attachments, "");
        face.place (reference, 262, 1199, 382, 154);
        attachments.attach (reference, "reference");
        face.place (*response, 1726, 1221, 1408, 142);
        face.place (mute, 3643, 1190, 488, 178);
        attachments.attach (mute, "mute");
        face.place (strobe, 729, 1190, 488, 178);
        face.place (cog, 4400, 1174, 211, 206);
        face.place (source, 4158, 1174, 211, 206);
        window = std::make_unique<ui::TestWindow> (face, face.getWidth(), face.getHeight());
        ui::moveMouseAway();
    }

    ~FaceControlsRender() override { window.reset(); }

    // The controls' row of the face, in window pixels.
    juce::Rectangle<int> controlRow() const
    {
        return face.getLocalArea (&face.canvas, juce::Rectangle<int> (200, 1150, 4460, 260));
    }

    void save (const juce::String& state)
    {
        const auto image = ui::snapshot (face);
        ui::savePng (image, "face-controls-" + juce::String (face.getWidth()) + "-" + state);
        const auto prefix = "face-controls-" + juce::String (face.getWidth()) + "-" + state;
        ui::savePng (image.getClippedImage (controlRow()), prefix + "-row");

        // Each control with a little of the face around it, to look at closely.
        const std::pair<juce::Component*, const char*> controls[] {
            { &reference, "reference" }, { response.get(), "response" }, { &mute, "mute" },
            { &strobe, "strobe" },       { &cog, "cog" },                { &source, "source" }
        };
        for (const auto& [c, name] : controls)
            ui::savePng (image.getClippedImage (face.getLocalArea (c, c->getLocalBounds()).expanded (6)),
                         prefix + "-" + name);
    }

    test::ParameterHost host;
    test::Face face { GetParam(), art::cached ("bg", BinaryData::face_bg_png, BinaryData::face_bg_pngSize) };
    ReferenceControl reference;
    std::unique_ptr<ResponseControl> response;
    MuteButton mute;
    StrobeButton strobe;
    CogButton cog;
    SourceButton source;
    ControlAttachments attachments { host.state };
    std::unique_ptr<ui::TestWindow> window;
};

TEST_P (FaceControlsRender, SavesTheControlsOnTheFace)
{
    save ("rest");

    reference.setValue (466.0, juce::sendNotificationSync);
    response->track->setValue (1.0, juce::sendNotificationSync);
    mute.setToggleState (true, juce::sendNotificationSync);
    strobe.setToggleState (true, juce::sendNotificationSync);
    source.external = 1;
    source.repaint();
    save ("on");

    response->track->setValue (0.0, juce::sendNotificationSync);
    reference.openEditor();
    save ("editing");
    reference.closeEditor (false);

    // Every control drew inside its own bounds: the face outside the row is
    // the background alone.
    const auto withControls = ui::snapshot (face);
    for (auto* c : face.canvas.getChildren())
        c->setVisible (false);
    const auto bare = ui::snapshot (face);
    const auto row = controlRow();
    for (auto y : { row.getY() - 3, row.getBottom() + 3 })
        for (auto x = 0; x < face.getWidth(); x += 7)
            ASSERT_EQ (withControls.getPixelAt (x, y), bare.getPixelAt (x, y)) << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P (Sizes, FaceControlsRender, ::testing::Values (1215, 2430),
                          [] (const auto& testCase) { return "width" + std::to_string (testCase.param); });

} // namespace
} // namespace norvek::tuner
