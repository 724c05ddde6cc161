// The curve the 21 LEDs follow: a smooth line through their centres, carried
// a little beyond both ends. The meter band and the scale are built along it,
// and each LED lens is tilted to its slope.
#pragma once

#include "ArtGeometry.h"

#include <cmath>
#include <vector>

namespace vxart
{
inline juce::Point<float> ledCentre (int i)
{
    return ledRect (ledPlaces()[(size_t) juce::jlimit (0, 20, i)]).getCentre();
}

// Catmull-Rom through the centres; t runs from 0 (LED 0) to 20 (LED 20) and
// a little beyond at either end by extrapolating the end segments.
inline juce::Point<float> meterPoint (float t)
{
    auto point = [] (int i)
    {
        if (i < 0)
            return ledCentre (0) * 2.0f - ledCentre (-i);
        if (i > 20)
            return ledCentre (20) * 2.0f - ledCentre (40 - i);
        return ledCentre (i);
    };
    const int i = (int) std::floor (t);
    const float u = t - (float) i;
    const auto p0 = point (i - 1), p1 = point (i), p2 = point (i + 1), p3 = point (i + 2);
    const float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 + (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) * 0.5f;
}

inline float meterAngle (float t)
{
    const auto d = meterPoint (t + 0.01f) - meterPoint (t - 0.01f);
    return std::atan2 (d.y, d.x);
}

// Unit normal pointing up (away from the arc's centre).
inline juce::Point<float> meterNormal (float t)
{
    const float a = meterAngle (t);
    return { std::sin (a), -std::cos (a) };
}

// The band: up above the centre line, down below it, from t0 to t1.
inline juce::Path meterBand (float t0, float t1, float up, float down)
{
    juce::Path p;
    const int steps = 400;
    std::vector<juce::Point<float>> upper, lower;
    for (int s = 0; s <= steps; ++s)
    {
        const float t = t0 + (t1 - t0) * (float) s / (float) steps;
        upper.push_back (meterPoint (t) + meterNormal (t) * up);
        lower.push_back (meterPoint (t) - meterNormal (t) * down);
    }
    p.startNewSubPath (upper.front());
    for (size_t i = 1; i < upper.size(); ++i)
        p.lineTo (upper[i]);
    // Rounded ends: half discs from the upper to the lower edge.
    auto cap = [&p] (juce::Point<float> from, juce::Point<float> to, float angle)
    {
        const auto centre = (from + to) * 0.5f;
        const float r = from.getDistanceFrom (to) * 0.5f;
        for (int k = 1; k <= 24; ++k)
        {
            const float a = angle - juce::MathConstants<float>::halfPi + juce::MathConstants<float>::pi * (float) k / 24.0f;
            p.lineTo (centre + juce::Point<float> { std::cos (a), std::sin (a) } * r);
        }
    };
    cap (upper.back(), lower.back(), meterAngle (t1));
    for (size_t i = lower.size(); i-- > 0;)
        p.lineTo (lower[i]);
    cap (lower.front(), upper.front(), meterAngle (t0) + juce::MathConstants<float>::pi);
    p.closeSubPath();
    return p;
}
} // namespace vxart
