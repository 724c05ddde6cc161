/*
 * Checks how the cents readout turns a measured deviation into a whole number, its sign and
 * digits, a spoken description and lit segments, without painting anything. Most tests feed
 * setReading and then look at the stored valid and value, which textFor and describe take as
 * arguments. Order matters in two of them: what a readout keeps or describes depends on the
 * reading it had before.
 */
#include "CentsReadout.h"

#include <gtest/gtest.h>

#include <limits>

namespace norvek::tuner
{
namespace
{

class CentsReadoutTest : public ::testing::Test
{
protected:
    // Built before each test body and destroyed after it, so JUCE's GUI state outlives the
    // readouts made inside.
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (CentsReadoutTest, ShowsWholeSignedCents)
{
    struct Case
    {
        float cents;
        bool valid;
        int value;
        const char* text; // sign and digits
        const char* description;
    };

    // Halves round away from zero (12.5 gives 13, -0.5 gives -1) and the result is limited to 50
    // either way, so 73 shows +50. Without a valid reading the cents are ignored: 20 stores 0 and
    // the text is blanks.
    const Case cases[] = {
        { 0.5f, true, 1, "+1", "+1 cents" },      { -0.5f, true, -1, "-1", "-1 cents" },
        { 0.49f, true, 0, "0", "0 cents" },       { -0.49f, true, 0, "0", "0 cents" },
        { 73.0f, true, 50, "+50", "+50 cents" },  { -73.0f, true, -50, "-50", "-50 cents" },
        { 12.5f, true, 13, "+13", "+13 cents" },  { -9.6f, true, -10, "-10", "-10 cents" },
        { 20.0f, false, 0, "   ", "No reading" },
    };

    for (const auto& c : cases)
    {
        CentsReadout readout;
        readout.setReading (c.cents, c.valid);
        EXPECT_EQ (readout.valid, c.valid) << c.cents;
        EXPECT_EQ (readout.value, c.value) << c.cents;

        const auto text = CentsReadout::textFor (readout.valid, readout.value);
        EXPECT_EQ (text.sign + text.digits, c.text) << c.cents;
        // A new readout given an invalid reading keeps its empty description, while the static
        // describe still answers "No reading" for the same state.
        EXPECT_EQ (readout.getDescription(), c.valid ? c.description : "") << c.cents;
        EXPECT_EQ (CentsReadout::describe (readout.valid, readout.value), c.description) << c.cents;
    }
}

// A deviation that is not finite keeps the number shown; on its own it reads
// as 0 (converting a NaN to a whole number would be undefined).
TEST_F (CentsReadoutTest, ADeviationThatIsNotFiniteKeepsTheNumberShown)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // The static conversion has no earlier number to keep, so infinities end at the limits.
    EXPECT_EQ (CentsReadout::shownValue (nan), 0);
    EXPECT_EQ (CentsReadout::shownValue (inf), 50);
    EXPECT_EQ (CentsReadout::shownValue (-inf), -50);

    for (const auto bad : { nan, inf, -inf })
    {
        CentsReadout readout;
        // -7 differs from 0, 50 and -50, so a bad value that replaced it would show.
        readout.setReading (-7.2f, true);
        readout.setReading (bad, true);
        EXPECT_TRUE (readout.valid) << bad;
        EXPECT_EQ (readout.value, -7) << bad;
        EXPECT_EQ (readout.getDescription(), "-7 cents") << bad;
    }
}

TEST_F (CentsReadoutTest, LosingTheReadingIsDescribed)
{
    CentsReadout readout;
    EXPECT_EQ (readout.getTitle(), "Cents");

    readout.setReading (3.0f, true);
    EXPECT_EQ (readout.getDescription(), "+3 cents");
    // The same 3 cents, now invalid, must clear the value to 0.
    readout.setReading (3.0f, false);
    EXPECT_FALSE (readout.valid);
    EXPECT_EQ (readout.value, 0);
    EXPECT_EQ (readout.getDescription(), "No reading");
}

TEST (CentsReadoutSegments, CharactersLightTheirSegments)
{
    // Bit i selects segmentPaths()[i]: '+' is 0xc0, bits 6 and 7, and '-' is bit 6 alone. The
    // letter 'a' lights nothing, like a space.
    const std::pair<juce::juce_wchar, int> cases[] = {
        { '0', 0x3f }, { '1', 0x06 }, { '2', 0x5b }, { '3', 0x4f }, { '4', 0x66 }, { '5', 0x6d }, { '6', 0x7d },
        { '7', 0x07 }, { '8', 0x7f }, { '9', 0x6f }, { '+', 0xc0 }, { '-', 0x40 }, { ' ', 0 },   { 'a', 0 },
    };

    for (const auto& [c, mask] : cases)
        EXPECT_EQ (CentsReadout::segmentsFor (c), mask) << (char) c;
}

TEST_F (CentsReadoutTest, DigitArtHasEightSegments)
{
    const auto& segments = CentsReadout::segmentPaths();
    // The box is in unscaled art units; a segment may touch its edge.
    const juce::Rectangle<float> digitBox { 0.0f, 0.0f, 48.62f, 68.0f };

    for (size_t i = 0; i < segments.size(); ++i)
    {
        EXPECT_FALSE (segments[i].isEmpty()) << i;
        EXPECT_TRUE (digitBox.contains (segments[i].getBounds())) << i;
    }

    // "g" is the middle bar, "v" the upright of the plus sign across it.
    const auto middle = segments[6].getBounds();
    const auto upright = segments[7].getBounds();
    EXPECT_GT (middle.getWidth(), middle.getHeight());
    EXPECT_GT (upright.getHeight(), upright.getWidth());
    EXPECT_TRUE (upright.contains (middle.getCentre()));
}

} // namespace
} // namespace norvek::tuner
