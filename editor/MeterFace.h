#pragma once

#include <array>

// Where the LED meter sits on the tuner face, in design pixels of the
// 4860 x 1498 art canvas. Constant data; any thread.
namespace norvek::tuner::face
{

struct Led
{
    int led;   // index into the brightness levels; -1 would mean never lit
    int sheet; // index into the meter's LED sheets
    float x, y, w, h;
};

// Flat end (-50 cents) to sharp end (+50); one LED spans 5 cents, 10 is the centre.
inline constexpr std::array<Led, 21> kLeds { {
    { 0, 0, 427.20776f, 870.7064f, 186.8537f, 116.19624f },
    { 1, 1, 615.7107f, 816.25696f, 185.54854f, 118.770996f },
    { 2, 2, 804.92566f, 780.40015f, 184.5044f, 115.59111f },
    { 3, 3, 995.0897f, 748.92175f, 183.36533f, 112.36377f },
    { 4, 4, 1186.0725f, 721.8571f, 182.11949f, 109.08897f },
    { 5, 5, 1377.779f, 699.1946f, 180.80244f, 105.75483f },
    { 6, 6, 1570.1028f, 680.9814f, 179.3786f, 102.361374f },
    { 7, 7, 1762.901f, 667.1702f, 177.88359f, 98.956055f },
    { 8, 8, 1956.1144f, 657.8323f, 176.2818f, 95.503265f },
    { 9, 9, 2149.5652f, 652.93195f, 174.6088f, 92.00303f },
    { 10, 10, 2345.0095f, 653.2523f, 174.82236f, 90.86397f },
    { 11, 11, 2535.838f, 652.93195f, 174.6088f, 92.00303f },
    { 12, 12, 2727.6277f, 657.8323f, 176.2818f, 95.503265f },
    { 13, 13, 2919.2393f, 667.1702f, 177.88359f, 98.956055f },
    { 14, 14, 3110.5305f, 680.9814f, 179.3786f, 102.361374f },
    { 15, 15, 3301.4421f, 699.1946f, 180.80244f, 105.75483f },
    { 16, 16, 3491.8198f, 721.8571f, 182.11949f, 109.08897f },
    { 17, 17, 3681.5688f, 748.92175f, 183.36533f, 112.36377f },
    { 18, 18, 3870.5935f, 780.40015f, 184.5044f, 115.59111f },
    { 19, 19, 4058.7524f, 816.25696f, 185.54854f, 118.770996f },
    { 20, 20, 4245.9624f, 870.7064f, 186.8537f, 116.19624f },
} };

struct Area
{
    float x, y, w, h;
};

// The in-tune arrow below the centre LED.
inline constexpr Area kArrow { 2377.0f, 788.0f, 106.0f, 112.0f };

// Every LED and the arrow, rounded outward and grown by 2: what the meter
// repaints.
inline constexpr Area kMeterRegion { 425.0f, 650.0f, 4010.0f, 339.0f };

} // namespace norvek::tuner::face
