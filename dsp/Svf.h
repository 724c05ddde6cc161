#pragma once

namespace norvek
{

// Two-pole state-variable low-pass in the trapezoidal (topology-preserving)
// form with Butterworth damping. A cutoff change after the first one ramps the
// coefficient over the smoothing time so that a moving cutoff does not click.
class Svf
{
public:
    void prepare (double sampleRate, int maxBlock, float smoothingMs) noexcept;
    void setCutoff (float hz) noexcept;
    void processLowpass (float* samples, int count) noexcept;
    void reset() noexcept { s1 = s2 = 0.0f; }

    float getCoefficient() const noexcept { return g; }

private:
    float coefficientFor (float hz) const noexcept;

    float fs = 44100.0f;
    int block = 1;
    int rampSamples = 0;
    float g = 0.0f, targetG = 0.0f, gStep = 0.0f;
    int rampLeft = 0;
    bool hasCutoff = false;
    float s1 = 0.0f, s2 = 0.0f;
};

} // namespace norvek
