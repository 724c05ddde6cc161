#include "ResponseTrackGeometry.h"
#include "Slider.h"

#include <gtest/gtest.h>

namespace norvek::tuner::response
{
namespace
{

struct KnobCase
{
    const char* name;
    double proportion;
    float x;
};

void PrintTo (const KnobCase& c, std::ostream* os) { *os << c.name; }

class ResponseKnob : public ::testing::TestWithParam<KnobCase> {};

TEST_P (ResponseKnob, SitsOnTheGroove)
{
    const auto& c = GetParam();
    EXPECT_EQ (knobBounds (c.proportion), juce::Rectangle<float> (c.x, 0.0f, 142.0f, 142.0f));
}

INSTANTIATE_TEST_SUITE_P (Table, ResponseKnob,
                          ::testing::Values (KnobCase { "relaxed", 0.0, 53.0f },
                                             KnobCase { "middle", 0.5, 633.0f },
                                             KnobCase { "fast", 1.0, 1213.0f },
                                             KnobCase { "quarter", 0.25, 343.0f }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// The slider measures a press against the thumb placed between the track
// ends; the drawn knob must be centred exactly there, or a press on the
// painted knob would count as a press beside it.
TEST (ResponseKnob, TheDrawnCentreIsWhereTheSliderPutsTheThumb)
{
    const auto [start, end] = trackEnds();
    EXPECT_FLOAT_EQ (start, 124.0f);
    EXPECT_FLOAT_EQ (end, 1284.0f);

    for (auto p : { 0.0, 0.1, 0.37, 0.5, 0.9, 1.0 })
        EXPECT_NEAR (knobBounds (p).getCentreX(), static_cast<float> (p) * (end - start) + start, 1e-3) << p;
}

// The knob fits the track's height and never leaves its width.
TEST (ResponseKnob, StaysInsideTheTrack)
{
    const juce::Rectangle<float> track (0.0f, 0.0f, 1408.0f, 142.0f);
    EXPECT_TRUE (track.contains (knobBounds (0.0)));
    EXPECT_TRUE (track.contains (knobBounds (1.0)));
}

//==============================================================================
// The kit slider's jump rule with the track's ends and threshold: a press
// within 85.2 design pixels of the knob centre grabs the knob where it is; a
// press farther away moves the knob centre to the press, clamped to the ends.
struct JumpCase
{
    const char* name;
    double proportion;
    float offset; // of the press from the knob centre, design pixels
    bool jumps;
    double landsAt; // the proportion after the jump
};

void PrintTo (const JumpCase& c, std::ostream* os) { *os << c.name; }

class ResponseJump : public ::testing::TestWithParam<JumpCase> {};

TEST_P (ResponseJump, OnlyPressesFarFromTheKnobJump)
{
    const auto& c = GetParam();
    const auto centre = knobBounds (c.proportion).getCentreX();
    const auto distance = norvek::detail::jumpDistance (c.proportion, centre + c.offset, trackEnds(), false,
                                                        kJumpThreshold, kDragSensitivity);

    ASSERT_EQ (distance.has_value(), c.jumps);
    if (c.jumps)
    {
        EXPECT_NEAR (c.proportion + *distance / kDragSensitivity, c.landsAt, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Table, ResponseJump,
    ::testing::Values (JumpCase { "onTheKnob", 0.5, 0.0f, false, 0.5 },
                       JumpCase { "fiftyRight", 0.5, 50.0f, false, 0.5 },
                       JumpCase { "fiftyLeft", 0.5, -50.0f, false, 0.5 },
                       JumpCase { "justInside", 0.5, 85.0f, false, 0.5 },
                       JumpCase { "justOutside", 0.5, 85.5f, true, 0.5 + 85.5 / 1160.0 },
                       JumpCase { "twoHundredRight", 0.5, 200.0f, true, 0.5 + 200.0 / 1160.0 },
                       JumpCase { "twoHundredLeft", 0.5, -200.0f, true, 0.5 - 200.0 / 1160.0 },
                       JumpCase { "pastTheFastEnd", 0.9, 200.0f, true, 1.0 },
                       JumpCase { "pastTheRelaxedEnd", 0.1, -200.0f, true, 0.0 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

} // namespace
} // namespace norvek::tuner::response
