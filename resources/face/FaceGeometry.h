// Where every piece sits on the tuner face, in design pixels of the
// 4860 x 1498 art canvas. The art generator draws to these positions and the
// editor places its widgets on them, so this file is the only place they are
// written. Plain constant data without JUCE, for both; any thread.
#pragma once

#include <array>

namespace norvek::tuner::face
{

inline constexpr int kWidth = 4860;
inline constexpr int kHeight = 1498;

struct Area
{
    float x, y, w, h;

    // The same area as another rectangle type, e.g. juce::Rectangle<float>.
    template <typename Rectangle>
    constexpr Rectangle as() const { return Rectangle (x, y, w, h); }
};

struct Led
{
    int led;   // index into the brightness levels; -1 would mean never lit
    int sheet; // index into the meter's LED sheets
    float x, y, w, h; // where the meter draws it
    const char* key;  // position name in the art's file name: "n10" ... "0" ... "10"
    int frameWidth;   // pixel size of one frame of the art's strip
    int frameHeight;
    int nameWidth;    // the size the art's file name carries
    int nameHeight;
};

// Flat end (-50 cents) to sharp end (+50); one LED spans 5 cents, 10 is the centre.
inline constexpr std::array<Led, 21> kLeds { {
    { 0, 0, 427.20776f, 870.7064f, 186.8537f, 116.19624f, "n10", 100, 75, 100, 77 },
    { 1, 1, 615.7107f, 816.25696f, 185.54854f, 118.770996f, "n9", 107, 72, 107, 72 },
    { 2, 2, 804.92566f, 780.40015f, 184.5044f, 115.59111f, "n8", 110, 71, 110, 71 },
    { 3, 3, 995.0897f, 748.92175f, 183.36533f, 112.36377f, "n7", 110, 68, 110, 68 },
    { 4, 4, 1186.0725f, 721.8571f, 182.11949f, 109.08897f, "n6", 108, 66, 108, 66 },
    { 5, 5, 1377.779f, 699.1946f, 180.80244f, 105.75483f, "n5", 108, 65, 108, 65 },
    { 6, 6, 1570.1028f, 680.9814f, 179.3786f, 102.361374f, "n4", 108, 63, 108, 63 },
    { 7, 7, 1762.901f, 667.1702f, 177.88359f, 98.956055f, "n3", 104, 61, 104, 61 },
    { 8, 8, 1956.1144f, 657.8323f, 176.2818f, 95.503265f, "n2", 105, 59, 105, 59 },
    { 9, 9, 2149.5652f, 652.93195f, 174.6088f, 92.00303f, "n1", 105, 58, 105, 58 },
    { 10, 10, 2345.0095f, 653.2523f, 174.82236f, 90.86397f, "0", 104, 56, 104, 56 },
    { 11, 11, 2535.838f, 652.93195f, 174.6088f, 92.00303f, "1", 105, 58, 105, 58 },
    { 12, 12, 2727.6277f, 657.8323f, 176.2818f, 95.503265f, "2", 104, 59, 104, 59 },
    { 13, 13, 2919.2393f, 667.1702f, 177.88359f, 98.956055f, "3", 105, 61, 105, 61 },
    { 14, 14, 3110.5305f, 680.9814f, 179.3786f, 102.361374f, "4", 105, 63, 105, 63 },
    { 15, 15, 3301.4421f, 699.1946f, 180.80244f, 105.75483f, "5", 108, 65, 108, 65 },
    { 16, 16, 3491.8198f, 721.8571f, 182.11949f, 109.08897f, "6", 108, 66, 108, 66 },
    { 17, 17, 3681.5688f, 748.92175f, 183.36533f, 112.36377f, "7", 105, 68, 105, 68 },
    { 18, 18, 3870.5935f, 780.40015f, 184.5044f, 115.59111f, "8", 109, 71, 109, 71 },
    { 19, 19, 4058.7524f, 816.25696f, 185.54854f, 118.770996f, "9", 109, 72, 109, 72 },
    { 20, 20, 4245.9624f, 870.7064f, 186.8537f, 116.19624f, "10", 99, 77, 100, 77 },
} };

// The in-tune arrow below the centre LED.
inline constexpr Area kArrow { 2377.0f, 788.0f, 106.0f, 112.0f };

// Every LED and the arrow, rounded outward and grown by 2: what the meter
// repaints.
inline constexpr Area kMeterRegion { 425.0f, 650.0f, 4010.0f, 339.0f };

// Windows and controls, top-left corner and size.
inline constexpr Area kNoteFrame { 2287.6172f, 186.9541f, 284.76563f, 344.0918f };
inline constexpr Area kNoteScreen { 2304.2285f, 203.56543f, 251.54297f, 310.86914f };
inline constexpr Area kCentsWindow { 2338.0f, 905.0f, 184.0f, 106.0f };
inline constexpr Area kReference { 262.0f, 1199.0f, 382.0f, 154.0f };
inline constexpr Area kResponse { 1726.0f, 1221.0f, 1408.0f, 142.0f };
inline constexpr Area kMute { 3643.0f, 1190.0f, 488.0f, 178.0f };
inline constexpr Area kStrobe { 729.0f, 1190.0f, 488.0f, 178.0f };
inline constexpr Area kCog { 4400.0f, 1174.0f, 211.0f, 206.0f };
inline constexpr Area kSource { 4158.0f, 1174.0f, 211.0f, 206.0f };

// Inside a control, relative to its top-left corner: the pressed art of the
// oblong and round keys and the reference arrows.
inline constexpr Area kOblongPressed { 23.5f, 12.0f, 441.0f, 151.0f };
inline constexpr Area kRoundPressed { 10.0f, 7.5f, 191.0f, 190.0f };
inline constexpr Area kUpArrow { 304.0f, 50.0f, 50.0f, 37.0f };
inline constexpr Area kDownArrow { 304.0f, 83.0f, 50.0f, 37.0f };

// The response knob on its track.
inline constexpr float kKnobSize = 142.0f;
inline constexpr float kKnobLeftAtMinimum = 53.0f; // the knob's x at response 0
inline constexpr float kKnobTravel = 1160.0f;      // how far it moves from 0 to 1

} // namespace norvek::tuner::face
