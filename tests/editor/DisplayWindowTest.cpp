// The display widgets in a real window, scaled as the canvas shows them:
// a reading repaints only the widget's own area, and only when what it shows
// changes.

#include "CentsMeter.h"
#include "CentsReadout.h"
#include "NoteDisplay.h"

#include "UiBench.h"

#include <gtest/gtest.h>

namespace norvek::tuner
{
namespace
{

using namespace norvek::uitest;

// A widget that remembers its paints and the areas they covered.
template <typename Widget>
class Counted : public Widget
{
public:
    void paint (juce::Graphics& g) override
    {
        ++paints;
        areas.add (g.getClipBounds());
        Widget::paint (g);
    }

    void reset()
    {
        paints = 0;
        areas.clear();
    }

    int paints = 0;
    juce::RectangleList<int> areas;
};

// The window at the default size with the design canvas scaled into it.
class DisplayWindowTest : public ::testing::Test
{
protected:
    static constexpr float kScale = 1215.0f / 4960.0f;

    DisplayWindowTest()
    {
        surface.setBounds (0, 0, 4960, 1548);
        surface.setTransform (juce::AffineTransform::scale (kScale));
        holder.addAndMakeVisible (surface);

        for (auto* widget : std::initializer_list<juce::Component*> { &note, &meter, &readout })
        {
            widget->setBounds (50, 50, 4860, 1498);
            surface.addAndMakeVisible (widget);
        }

        window = std::make_unique<TestWindow> (holder, 1215, 392);
        pumpUntil ([this] { return note.paints > 0 && meter.paints > 0 && readout.paints > 0; });
        settle();
    }

    ~DisplayWindowTest() override { window.reset(); }

    // Lets every pending paint happen, then forgets them.
    void settle()
    {
        pump (120);
        note.reset();
        meter.reset();
        readout.reset();
    }

    static bool inside (const juce::RectangleList<int>& areas, juce::Rectangle<int> allowed)
    {
        // One device pixel of the scaled window is about four design pixels.
        return allowed.expanded (8).contains (areas.getBounds());
    }

    juce::Component holder, surface;
    Counted<NoteDisplay> note;
    Counted<CentsMeter> meter;
    Counted<CentsReadout> readout;
    std::unique_ptr<TestWindow> window;
};

TEST_F (DisplayWindowTest, NoteRepaintsItsWindowOnlyWhenTheNameOrOctaveChanges)
{
    note.setReading (69, true);
    ASSERT_TRUE (pumpUntil ([this] { return note.paints > 0; }));
    EXPECT_TRUE (inside (note.areas, NoteDisplay::paintedArea())) << note.areas.getBounds().toString();
    settle();

    // The same note again, and a reading that was invalid staying invalid.
    note.setReading (69, true);
    note.setReading (69, true);
    pump (150);
    EXPECT_EQ (note.paints, 0);

    note.setReading (81, true); // A an octave up
    ASSERT_TRUE (pumpUntil ([this] { return note.paints > 0; }));
    settle();

    note.setReading (-1, false);
    ASSERT_TRUE (pumpUntil ([this] { return note.paints > 0; }));
    settle();
    note.setReading (40, false);
    pump (150);
    EXPECT_EQ (note.paints, 0);

    // Other widgets were never repainted by the note.
    EXPECT_EQ (meter.paints, 0);
    EXPECT_EQ (readout.paints, 0);
}

TEST_F (DisplayWindowTest, ReadoutRepaintsOnlyForANewWholeNumber)
{
    readout.setReading (0.5f, true);
    ASSERT_TRUE (pumpUntil ([this] { return readout.paints > 0; }));
    EXPECT_TRUE (inside (readout.areas, CentsReadout::windowArea())) << readout.areas.getBounds().toString();
    settle();

    readout.setReading (0.7f, true); // still +1
    readout.setReading (1.49f, true);
    pump (150);
    EXPECT_EQ (readout.paints, 0);

    readout.setReading (1.5f, true);
    ASSERT_TRUE (pumpUntil ([this] { return readout.paints > 0; }));
    settle();

    readout.setReading (1.5f, false);
    ASSERT_TRUE (pumpUntil ([this] { return readout.paints > 0; }));
    settle();
    readout.setReading (-7.0f, false);
    pump (150);
    EXPECT_EQ (readout.paints, 0);
}

TEST_F (DisplayWindowTest, MeterRepaintsItsRegionForVisibleChangesOnly)
{
    constexpr double tick = 1000.0 / 60.0;

    meter.setReading (5.0f, true, tick);
    ASSERT_TRUE (pumpUntil ([this] { return meter.paints > 0; }));
    EXPECT_TRUE (inside (meter.areas, CentsMeter::meterRegion())) << meter.areas.getBounds().toString();
    settle();

    meter.setReading (5.04f, true, tick); // under 0.05 cents
    pump (150);
    EXPECT_EQ (meter.paints, 0);

    // A running strobe band moves, and repaints, every tick.
    meter.mode = 1;
    meter.strobeSpeed = 0.155f;
    meter.setReading (10.0f, true, tick);
    ASSERT_TRUE (pumpUntil ([this] { return meter.paints > 0; }));
    settle();
    meter.setReading (1.0f, true, tick); // inside the strobe dead band: stands still
    pump (150);
    EXPECT_EQ (meter.paints, 0);

    EXPECT_EQ (note.paints, 0);
    EXPECT_EQ (readout.paints, 0);
}

TEST_F (DisplayWindowTest, WindowShowsTheWidgetsOverOneAnother)
{
    note.setReading (61, true);
    meter.setReading (13.0f, true, 16.7);
    readout.setReading (13.0f, true);
    pumpUntil ([this] { return note.paints > 0 && readout.paints > 0; });

    const auto image = snapshot (holder, 2.0f);
    EXPECT_EQ (image.getWidth(), 2430);
    savePng (image, "display-window-2430");

    // The lit sharp sign is red on screen.
    const auto sign = (juce::Rectangle<float> (2605.0f + 50.0f, 208.0f + 50.0f, 78.0f, 74.0f) * kScale * 2.0f)
                          .getSmallestIntegerContainer();
    EXPECT_GT (countPixels (image, NoteDisplay::kRed, 40, sign), 50);
}

} // namespace
} // namespace norvek::tuner
