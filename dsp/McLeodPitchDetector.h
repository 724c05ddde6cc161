#pragma once

#include <cstdint>
#include <vector>

namespace norvek
{

// McLeod pitch method: normalised square difference function, key maxima,
// parabolic refinement and the first peak within `cutoff` of the highest;
// lags of the chosen peak that float rounding cannot tell apart are decided
// in double precision, and its period is then fitted with a cosine on a
// tapered NSDF.
class McLeodPitchDetector
{
public:
    McLeodPitchDetector (int windowSize, float cutoff, float smallCutoff, float lowerHz);

    // Reads windowSize samples; returns the frequency in Hz or -1 when there is
    // none, and sets the clarity. Does not allocate.
    float detect (const float* window) noexcept;

    int getWindowSize() const noexcept { return n; }
    float getClarity() const noexcept { return clarity; }
    const std::vector<float>& getNsdf() const noexcept { return nsdf; }

    float rate = 44100.0f;
    float cutoff;
    float smallCutoff;
    float lowerHz;

private:
    void computeNsdf (const float* x) noexcept;
    double nsdfAt (const float* x, int tau) const noexcept;
    float settlePeak (const float* x, int lag, float position, bool& flat) const noexcept;
    float refinePeriod (const float* x, float position) const noexcept;

    int n;
    float clarity = 0.0f;
    std::vector<float> nsdf;
    std::vector<int32_t> keyMaxima;
    std::vector<float> candidatePositions, candidateValues;
    std::vector<int32_t> candidateLags; // each candidate's key maximum
    std::vector<double> squares; // prefix sums of x^2
};

} // namespace norvek
