// Where every piece sits on the 4860 x 1498 face, in design pixels. The art is
// drawn to these positions so that the widgets, placed by the editor, land on
// their recesses, windows and bands.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vxart
{
constexpr int faceWidth = 4860;
constexpr int faceHeight = 1498;

struct LedPlace
{
    const char* key;      // position name in the file name: "n10" ... "0" ... "10"
    int frameWidth;       // pixel size of one frame of the strip
    int frameHeight;
    int nameWidth;        // the size the file name carries
    int nameHeight;
    float x, y, w, h;     // where the meter draws it
};

// Left (flat end, -50 cents) to right (sharp end, +50 cents).
inline const std::array<LedPlace, 21>& ledPlaces()
{
    static const std::array<LedPlace, 21> places { {
        { "n10", 100, 75, 100, 77, 427.20776f, 870.7064f, 186.8537f, 116.19624f },
        { "n9", 107, 72, 107, 72, 615.7107f, 816.25696f, 185.54854f, 118.770996f },
        { "n8", 110, 71, 110, 71, 804.92566f, 780.40015f, 184.5044f, 115.59111f },
        { "n7", 110, 68, 110, 68, 995.0897f, 748.92175f, 183.36533f, 112.36377f },
        { "n6", 108, 66, 108, 66, 1186.0725f, 721.8571f, 182.11949f, 109.08897f },
        { "n5", 108, 65, 108, 65, 1377.779f, 699.1946f, 180.80244f, 105.75483f },
        { "n4", 108, 63, 108, 63, 1570.1028f, 680.9814f, 179.3786f, 102.361374f },
        { "n3", 104, 61, 104, 61, 1762.901f, 667.1702f, 177.88359f, 98.956055f },
        { "n2", 105, 59, 105, 59, 1956.1144f, 657.8323f, 176.2818f, 95.503265f },
        { "n1", 105, 58, 105, 58, 2149.5652f, 652.93195f, 174.6088f, 92.00303f },
        { "0", 104, 56, 104, 56, 2345.0095f, 653.2523f, 174.82236f, 90.86397f },
        { "1", 105, 58, 105, 58, 2535.838f, 652.93195f, 174.6088f, 92.00303f },
        { "2", 104, 59, 104, 59, 2727.6277f, 657.8323f, 176.2818f, 95.503265f },
        { "3", 105, 61, 105, 61, 2919.2393f, 667.1702f, 177.88359f, 98.956055f },
        { "4", 105, 63, 105, 63, 3110.5305f, 680.9814f, 179.3786f, 102.361374f },
        { "5", 108, 65, 108, 65, 3301.4421f, 699.1946f, 180.80244f, 105.75483f },
        { "6", 108, 66, 108, 66, 3491.8198f, 721.8571f, 182.11949f, 109.08897f },
        { "7", 105, 68, 105, 68, 3681.5688f, 748.92175f, 183.36533f, 112.36377f },
        { "8", 109, 71, 109, 71, 3870.5935f, 780.40015f, 184.5044f, 115.59111f },
        { "9", 109, 72, 109, 72, 4058.7524f, 816.25696f, 185.54854f, 118.770996f },
        { "10", 99, 77, 100, 77, 4245.9624f, 870.7064f, 186.8537f, 116.19624f },
    } };
    return places;
}

inline juce::String ledFileName (const LedPlace& p)
{
    return "Led_" + juce::String (p.key) + "_" + juce::String (p.nameWidth) + "x" + juce::String (p.nameHeight) + "px.png";
}

inline juce::Rectangle<float> ledRect (const LedPlace& p) { return { p.x, p.y, p.w, p.h }; }

// Controls and windows, top-left corner and size.
inline const juce::Rectangle<float> noteFrameRect { 2287.6172f, 186.9541f, 284.76563f, 344.0918f };
inline const juce::Rectangle<float> noteScreenRect { 2304.2285f, 203.56543f, 251.54297f, 310.86914f };
inline const juce::Rectangle<float> inTuneArrowRect { 2377.0f, 788.0f, 106.0f, 112.0f };
inline const juce::Rectangle<float> centsWindowRect { 2338.0f, 905.0f, 184.0f, 106.0f };
inline const juce::Rectangle<float> referenceRect { 262.0f, 1199.0f, 382.0f, 154.0f };
inline const juce::Rectangle<float> responseRect { 1726.0f, 1221.0f, 1408.0f, 142.0f };
inline const juce::Rectangle<float> muteRect { 3643.0f, 1190.0f, 488.0f, 178.0f };
inline const juce::Rectangle<float> strobeRect { 729.0f, 1190.0f, 488.0f, 178.0f };
inline const juce::Rectangle<float> cogRect { 4400.0f, 1174.0f, 211.0f, 206.0f };
inline const juce::Rectangle<float> sourceRect { 4158.0f, 1174.0f, 211.0f, 206.0f };

// Inside a control: the pressed art of the oblong and round keys, the
// reference arrows and the response knob's travel.
inline const juce::Rectangle<float> oblongPressedBounds { 23.5f, 12.0f, 441.0f, 151.0f };
inline const juce::Rectangle<float> roundPressedBounds { 10.0f, 7.5f, 191.0f, 190.0f };
inline const juce::Rectangle<float> upArrowBounds { 304.0f, 50.0f, 50.0f, 37.0f };
inline const juce::Rectangle<float> downArrowBounds { 304.0f, 83.0f, 50.0f, 37.0f };
constexpr float knobTravelStart = 53.0f;   // knob x at response 0
constexpr float knobTravel = 1160.0f;      // knob x grows by this up to response 1
constexpr float knobSize = 142.0f;

// Key faces, shared by the key art and the recesses in the face.
inline const juce::Rectangle<float> oblongFace { 24.0f, 6.0f, 440.0f, 146.0f };
constexpr float oblongCorner = 64.0f;   // nearly a pill, like the hover veil the button draws
constexpr float oblongTravel = 7.5f;      // how far a held key sinks
inline const juce::Point<float> roundCentre { 105.5f, 102.0f };
constexpr float roundFaceDiameter = 182.0f;
constexpr float roundTravel = 3.5f;
} // namespace vxart
