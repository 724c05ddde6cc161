#include "CentsMeter.h"
#include "FaceGeometry.h"
#include "TunerArt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace norvek::tuner
{
namespace
{

constexpr double kTick = 1000.0 / 60.0;

class CentsMeterTest : public ::testing::Test
{
protected:
    // The tuner's strobe and blink settings.
    void tunerSettings()
    {
        meter.strobeSpeed = 0.155f;
        meter.strobeDeadband = 1.5f;
        meter.strobePeriod = 7.0f;
        meter.strobeCurve = 1.7f;
        meter.blink.deadband = 0.3f;
        meter.blink.afterMs = 140.0f;
        meter.blink.onMs = 110.0f;
        meter.blink.offMs = 110.0f;
        meter.blink.pulses = 2;
        meter.blink.rearmMs = 2000.0f;
        meter.blink.side = 0.85f;
        meter.blink.sideOffset = 7;
        meter.blink.glow = 0.5f;
        meter.arrowFadeCents = 2.0f;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    CentsMeter meter;
};

TEST_F (CentsMeterTest, StartsDarkAndTakesNoClicks)
{
    EXPECT_EQ (meter.getTitle(), "Tuning meter");
    EXPECT_FALSE (meter.isOpaque());

    bool self = true, children = true;
    meter.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    EXPECT_EQ (meter.displayedLevels(), meter::Levels {});
    EXPECT_EQ (meter.litArrowOpacity(), std::nullopt);
    EXPECT_EQ (CentsMeter::meterRegion(), juce::Rectangle<int> (425, 650, 4010, 339));
}

TEST_F (CentsMeterTest, NeedleFollowsTheReadingInStepsOfAtLeastAHundredthOfAnLed)
{
    meter.setReading (1.0f, true, kTick);
    auto levels = meter.displayedLevels();
    EXPECT_FLOAT_EQ (levels[10], 3.0f);
    EXPECT_NEAR (levels[11], 1.2f, 1.0e-5f);
    EXPECT_EQ (meter.getDescription(), "1 cents");

    // Under 0.05 cents of change is not shown.
    meter.setReading (1.04f, true, kTick);
    EXPECT_FLOAT_EQ (meter.cents, 1.0f);
    meter.setReading (1.06f, true, kTick);
    EXPECT_FLOAT_EQ (meter.cents, 1.06f);

    // Clamped to the scale; the description keeps the reading itself.
    meter.setReading (-73.0f, true, kTick);
    EXPECT_FLOAT_EQ (meter.cents, -50.0f);
    EXPECT_EQ (meter.getDescription(), "-73 cents");
    EXPECT_FLOAT_EQ (meter.displayedLevels()[0], 3.0f);

    meter.setReading (-73.0f, false, kTick);
    EXPECT_FALSE (meter.valid);
    EXPECT_EQ (meter.getDescription(), "No reading");
    EXPECT_EQ (meter.displayedLevels(), meter::Levels {});
}

TEST_F (CentsMeterTest, DescriptionRoundsHalvesToEven)
{
    const std::pair<float, const char*> cases[] = { { 2.5f, "2 cents" }, { 3.5f, "4 cents" },
                                                    { -2.5f, "-2 cents" }, { 0.4f, "0 cents" } };
    for (const auto& [cents, text] : cases)
    {
        meter.setReading (cents, true, kTick);
        EXPECT_EQ (meter.getDescription(), text) << cents;
    }
}

TEST_F (CentsMeterTest, IdleNeedleShowsWithoutAReading)
{
    meter.idleNeedleShown = true;
    meter.idleNeedle = -20.0f;
    EXPECT_FLOAT_EQ (meter.displayedLevels()[6], 3.0f);

    meter.mode = 1; // never in strobe mode
    EXPECT_EQ (meter.displayedLevels(), meter::Levels {});
}

TEST_F (CentsMeterTest, InTuneBlinkFlashesThePairWhileLit)
{
    tunerSettings();

    // Steadily in tune: the blink starts at the ninth tick.
    for (int n = 1; n <= 8; ++n)
        meter.setReading (0.1f, true, kTick);
    EXPECT_FLOAT_EQ (meter.displayedLevels()[3], 0.0f);

    meter.setReading (0.1f, true, kTick);
    ASSERT_TRUE (meter.blink.isLit());
    auto levels = meter.displayedLevels();
    EXPECT_NEAR (levels[3], 2.55f, 1.0e-5f);
    EXPECT_NEAR (levels[17], 2.55f, 1.0e-5f);
    EXPECT_NEAR (levels[2], 1.275f, 1.0e-5f);
    EXPECT_NEAR (levels[18], 1.275f, 1.0e-5f);
    EXPECT_FLOAT_EQ (levels[10], 3.0f);

    meter.blinkEnabled = false;
    EXPECT_FLOAT_EQ (meter.displayedLevels()[3], 0.0f);
    meter.blinkEnabled = true;

    // Dark between the pulses.
    for (int n = 0; n < 7; ++n)
        meter.setReading (0.1f, true, kTick);
    EXPECT_FALSE (meter.blink.isLit());
    EXPECT_FLOAT_EQ (meter.displayedLevels()[3], 0.0f);
}

TEST_F (CentsMeterTest, ArrowFadesWithTheDeviationInNeedleModeOnly)
{
    tunerSettings();

    const std::pair<float, std::optional<float>> cases[] = { { 0.3f, 1.0f }, { 1.15f, 0.575f }, { 2.0f, 0.15f },
                                                             { 2.2f, std::nullopt } };
    for (const auto& [cents, opacity] : cases)
    {
        meter.setReading (cents, true, kTick);
        const auto shown = meter.litArrowOpacity();
        ASSERT_EQ (shown.has_value(), opacity.has_value()) << cents;
        if (shown)
        {
            EXPECT_NEAR (*shown, *opacity, 1.0e-5f) << cents;
        }
    }

    meter.setReading (0.0f, true, kTick);
    meter.mode = 1;
    EXPECT_EQ (meter.litArrowOpacity(), std::nullopt);
}

TEST_F (CentsMeterTest, StrobeBandScrollsTowardTheDeviation)
{
    tunerSettings();
    meter.mode = 1;

    // +10 cents at 0.155 and 60 Hz: 0.025833 of a period (7 LEDs) per tick.
    meter.setReading (10.0f, true, kTick);
    EXPECT_NEAR (meter.strobePhase, 10.0f * 0.155f / 60.0f, 1.0e-6f);
    EXPECT_EQ (meter.blink.inTuneMs, 0.0); // the blink rests in strobe mode

    const auto levels = meter.displayedLevels();
    for (int p = 0; p < 21; ++p)
        EXPECT_FLOAT_EQ (levels[(size_t) p], meter::strobeLevel (p, 7.0f, meter.strobePhase, 1.7f)) << p;

    // The crest that sat on LED 0 moved toward the sharp side: LED 1 brightens.
    EXPECT_LT (levels[0], 3.0f);
    EXPECT_GT (levels[1], meter::strobeLevel (1, 7.0f, 0.0f, 1.7f));

    // Flat moves the other way.
    const auto before = meter.strobePhase;
    meter.setReading (-10.0f, true, kTick);
    meter.setReading (-10.0f, true, kTick);
    EXPECT_NEAR (meter.strobePhase, before - 2.0f * 10.0f * 0.155f / 60.0f + 1.0f, 1.0e-5f);

    // Inside the dead band it stands still.
    const auto still = meter.strobePhase;
    meter.setReading (1.5f, true, kTick);
    EXPECT_EQ (meter.strobePhase, still);

    // Without a reading: no band.
    meter.setReading (10.0f, false, kTick);
    EXPECT_EQ (meter.displayedLevels(), meter::Levels {});
    EXPECT_EQ (meter.strobePhase, still);
}

// The phase wraps at whole periods, so after a long run the band still moves
// by exactly its step (a float phase left to grow would stall at about 2^19).
TEST_F (CentsMeterTest, StrobeStepsStayExactAfterLongRuns)
{
    tunerSettings();
    meter.mode = 1;
    const auto step = 10.0f * 0.155f / 60.0f;

    for (int n = 0; n < 200000; ++n)
        meter.setReading (10.0f, true, kTick);

    ASSERT_GE (meter.strobePhase, 0.0f);
    ASSERT_LT (meter.strobePhase, 1.0f);

    const auto before = meter.strobePhase;
    meter.setReading (10.0f, true, kTick);
    auto moved = meter.strobePhase - before;
    if (moved < 0.0f)
        moved += 1.0f;
    EXPECT_NEAR (moved, step, 1.0e-5f);

    // A step just below a whole period stays inside it.
    meter.strobePhase = 0.0f;
    meter.strobeSpeed = 1.0e-7f;
    meter.setReading (-2.0f, true, kTick);
    EXPECT_GE (meter.strobePhase, 0.0f);
    EXPECT_LT (meter.strobePhase, 1.0f);
}

TEST_F (CentsMeterTest, BluePeakDeepensEveryLedButTheCentreOnce)
{
    const auto centre = art::ledStrip (10);
    EXPECT_EQ (meter.leds[10].getImage().getPixelData(), centre.getPixelData());
    EXPECT_EQ (meter.leds[0].getImage().getPixelData(), art::ledStrip (0).getPixelData()); // peak 1 changes nothing

    meter.setBluePeak (0.57f);
    const auto* deepened = meter.leds[0].getImage().getPixelData();
    EXPECT_NE (deepened, art::ledStrip (0).getPixelData());
    EXPECT_EQ (meter.leds[10].getImage().getPixelData(), centre.getPixelData());

    for (const auto& sheet : meter.leds)
        EXPECT_EQ (sheet.getFrameCount(), 4);

    meter.setBluePeak (0.57f);
    EXPECT_EQ (meter.leds[0].getImage().getPixelData(), deepened);

    // Another meter at the same peak shares the deepened strips; one at
    // another peak gets its own.
    CentsMeter other;
    other.setBluePeak (0.57f);
    for (size_t i = 0; i < meter.leds.size(); ++i)
        EXPECT_EQ (other.leds[i].getImage().getPixelData(), meter.leds[i].getImage().getPixelData()) << i;

    other.setBluePeak (0.6f);
    EXPECT_NE (other.leds[0].getImage().getPixelData(), deepened);
    EXPECT_TRUE (other.leds[0].getImage().isValid());
}

} // namespace
} // namespace norvek::tuner
