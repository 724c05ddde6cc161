/*
 * Checks the arithmetic that turns a tuning error in cents into LED levels, arrow opacity and
 * picture frames, as plain values with nothing drawn. A level set starts with needleLevels,
 * overlayBlink then raises LEDs of the same set in place, and frameMix splits a single level into
 * a whole frame and the opacity of the next one. Levels run from 0 to 3 over LEDs 0 to 20, with
 * LED 10 at the centre and 5 cents from one LED to the next. The strobe and arrow functions need
 * no level set, and the last test ties the meter's region to the positions of its parts.
 */
#include "FaceGeometry.h"
#include "MeterLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace norvek::tuner
{
namespace
{

// The lit LEDs of a level set, by index.
std::map<int, float> litOf (const meter::Levels& levels)
{
    std::map<int, float> lit;
    // The comparison with zero is exact, so even a tiny rounding remainder counts as lit and shows
    // up in the size checks of the tests.
    for (int i = 0; i < (int) levels.size(); ++i)
        if (levels[(size_t) i] != 0.0f)
            lit[i] = levels[(size_t) i];
    return lit;
}

TEST (MeterLevels, NeedleLightsTheNearestLedAndFadesIntoItsNeighbour)
{
    struct Case
    {
        float cents;
        std::map<int, float> lit;
    };

    // The neighbour on the needle's side gets 6 times the distance from the nearest LED. 12 cents
    // is 2.4 LEDs above the centre: LED 12 is full and LED 13 gets 0.4 * 6 = 2.4. At 2.5 cents the
    // distance is 0.5, so both reach 3.
    const Case cases[] = {
        { 0.0f, { { 10, 3.0f } } },
        { 2.5f, { { 10, 3.0f }, { 11, 3.0f } } },   // halves round away from zero
        { -2.5f, { { 9, 3.0f }, { 10, 3.0f } } },
        { 1.0f, { { 10, 3.0f }, { 11, 1.2f } } },
        { -1.0f, { { 9, 1.2f }, { 10, 3.0f } } },
        { 12.0f, { { 12, 3.0f }, { 13, 2.4f } } },
        { -50.0f, { { 0, 3.0f } } },                 // no neighbour below the flat end
        { 50.0f, { { 20, 3.0f } } },
        { -48.0f, { { 0, 3.0f }, { 1, 2.4f } } },
    };

    for (const auto& c : cases)
    {
        const auto lit = litOf (meter::needleLevels (c.cents));
        ASSERT_EQ (lit.size(), c.lit.size()) << c.cents << " cents";
        for (const auto& [led, level] : c.lit)
        {
            ASSERT_EQ (lit.count (led), 1u) << c.cents << " cents, LED " << led;
            EXPECT_NEAR (lit.at (led), level, 1.0e-5f) << c.cents << " cents, LED " << led;
        }
    }
}

TEST (MeterLevels, BlinkRaisesAPairAboutTheCentreAndTheirNeighbours)
{
    InTuneBlink blink;
    blink.side = 0.85f;
    blink.sideOffset = 7;
    blink.glow = 0.5f;

    auto levels = meter::needleLevels (0.0f);
    meter::overlayBlink (levels, blink);

    // The pair sits at 10 - 7 and 10 + 7 with 0.85 * 3 = 2.55, and glow halves that to 1.275 on
    // both sides of each. LED 10 keeps the needle's level.
    const std::map<int, float> expected { { 2, 1.275f }, { 3, 2.55f }, { 4, 1.275f }, { 10, 3.0f },
                                          { 16, 1.275f }, { 17, 2.55f }, { 18, 1.275f } };
    const auto lit = litOf (levels);
    // Equal sizes matter as much as the levels: the loop looks up expected LEDs alone and would
    // miss an extra one.
    ASSERT_EQ (lit.size(), expected.size());
    for (const auto& [led, level] : expected)
        EXPECT_NEAR (lit.at (led), level, 1.0e-5f) << "LED " << led;

    // A brighter needle LED keeps its level.
    auto onPair = meter::needleLevels (-35.0f); // LED 3 fully lit
    meter::overlayBlink (onPair, blink);
    EXPECT_FLOAT_EQ (onPair[3], 3.0f);
}

TEST (MeterLevels, BlinkOffsetsAtTheEnds)
{
    InTuneBlink blink;
    blink.side = 1.0f;
    blink.glow = 0.5f;

    // Beyond the scale the pair sits on the end LEDs, with only inner neighbours.
    blink.sideOffset = 25;
    meter::Levels levels {};
    meter::overlayBlink (levels, blink);
    EXPECT_EQ (litOf (levels), (std::map<int, float> { { 0, 3.0f }, { 1, 1.5f }, { 19, 1.5f }, { 20, 3.0f } }));

    // An offset below 2 means the LEDs next to the centre.
    blink.sideOffset = 0;
    levels = {};
    meter::overlayBlink (levels, blink);
    // LED 10 neighbours both LEDs of the pair yet stays at 1.5, so overlapping glows take the
    // larger level and do not add up.
    EXPECT_EQ (litOf (levels), (std::map<int, float> { { 8, 1.5f }, { 9, 3.0f }, { 10, 1.5f }, { 11, 3.0f }, { 12, 1.5f } }));
}

TEST (MeterLevels, StrobeBandRepeatsEveryPeriod)
{
    // Phase 0, period 7, curve 1.7.
    for (int p : { 0, 7, 14 })
        EXPECT_NEAR (meter::strobeLevel (p, 7.0f, 0.0f, 1.7f), 3.0f, 1.0e-5f) << p;

    EXPECT_FLOAT_EQ (meter::strobeLevel (2, 7.0f, 0.0f, 1.7f), 0.0f); // negative cosine
    // One LED is a seventh of a turn: the cosine is about 0.623, and raised to 1.7 and multiplied
    // by 3 it gives about 1.34. A higher curve narrows the band.
    EXPECT_NEAR (meter::strobeLevel (1, 7.0f, 0.0f, 1.7f), 3.0f * std::pow (std::cos (2.0 * M_PI / 7.0), 1.7), 1.0e-5);

    // A phase of one LED moves the band one LED along.
    EXPECT_NEAR (meter::strobeLevel (1, 7.0f, 1.0f / 7.0f, 1.7f), 3.0f, 1.0e-5f);

    // A period below 1 LED counts as 1, a curve below 0.1 as 0.1.
    EXPECT_NEAR (meter::strobeLevel (3, 0.0f, 0.0f, 1.0f), 3.0f, 1.0e-5f);
    EXPECT_NEAR (meter::strobeLevel (1, 7.0f, 0.0f, 0.0f), 3.0f * std::pow (std::cos (2.0 * M_PI / 7.0), 0.1), 1.0e-5);
}

TEST (MeterLevels, ArrowFadesFromTheDeadBandToTheFadeLimit)
{
    struct Case
    {
        float cents;
        std::optional<float> opacity;
    };

    // Opacity falls in a straight line from 1 at 0.3 cents to 0.15 at 2 cents, the same for both
    // signs. 1.15 is halfway, so (1 + 0.15) / 2 = 0.575. Past the limit there is no value at all,
    // which differs from an opacity of 0.
    const Case cases[] = { { 0.0f, 1.0f }, { 0.3f, 1.0f }, { -0.3f, 1.0f }, { 1.15f, 0.575f },
                           { -1.15f, 0.575f }, { 2.0f, 0.15f }, { 2.01f, std::nullopt }, { 40.0f, std::nullopt } };

    for (const auto& c : cases)
    {
        const auto opacity = meter::arrowOpacity (c.cents, 0.3f, 2.0f);
        ASSERT_EQ (opacity.has_value(), c.opacity.has_value()) << c.cents;
        if (opacity)
        {
            EXPECT_NEAR (*opacity, *c.opacity, 1.0e-5f) << c.cents;
        }
    }

    // A fade limit inside the dead band: full inside it, nothing beyond.
    EXPECT_EQ (meter::arrowOpacity (0.5f, 0.8f, 0.2f), std::optional<float> (1.0f));
    EXPECT_EQ (meter::arrowOpacity (0.81f, 0.8f, 0.2f), std::nullopt);
}

TEST (MeterLevels, LevelsBecomeAFrameAndAFadedNextFrame)
{
    struct Case
    {
        float level;
        int base;
        float over;
    };

    // The whole part picks the frame and the rest is the opacity of the frame above: 2.55 is frame
    // 2 with frame 3 at 0.55. Levels are held to 0 to 3 first, so 7 gives frame 3 with nothing
    // over it.
    const Case cases[] = { { 0.0f, 0, 0.0f }, { -1.0f, 0, 0.0f }, { 0.4f, 0, 0.4f }, { 1.0f, 1, 0.0f },
                           { 2.55f, 2, 0.55f }, { 3.0f, 3, 0.0f }, { 7.0f, 3, 0.0f } };

    for (const auto& c : cases)
    {
        const auto mix = meter::frameMix (c.level);
        EXPECT_EQ (mix.base, c.base) << c.level;
        EXPECT_NEAR (mix.overOpacity, c.over, 1.0e-5f) << c.level;
    }
}

TEST (MeterFace, RegionHoldsEveryLedAndTheArrow)
{
    // Starting from the arrow's edges, not from zero, keeps the origin from stretching the box.
    auto left = face::kArrow.x, top = face::kArrow.y;
    auto right = face::kArrow.x + face::kArrow.w, bottom = face::kArrow.y + face::kArrow.h;

    for (int p = 0; p < (int) face::kLeds.size(); ++p)
    {
        const auto& e = face::kLeds[(size_t) p];
        // An entry's place in the table must match its LED number, so that a level's index also
        // finds its art.
        EXPECT_EQ (e.led, p);
        left = std::min (left, e.x);
        top = std::min (top, e.y);
        right = std::max (right, e.x + e.w);
        bottom = std::max (bottom, e.y + e.h);
    }

    const auto& r = face::kMeterRegion;
    // Edges are rounded outward to whole units before the margin of 2 is added, so a part's
    // fractional edge still lies inside. Moving an LED or the arrow past the old bounds means
    // changing the region too.
    EXPECT_EQ (r.x, std::floor (left) - 2.0f);
    EXPECT_EQ (r.y, std::floor (top) - 2.0f);
    EXPECT_EQ (r.x + r.w, std::ceil (right) + 2.0f);
    EXPECT_EQ (r.y + r.h, std::ceil (bottom) + 2.0f);
}

} // namespace
} // namespace norvek::tuner
