#pragma once

#include "Svf.h"

#include <cstdint>
#include <vector>

namespace norvek
{

struct PitchFrame
{
    double frequency = 0.0; // Hz; 0 when unvoiced
    float clarity = 0.0f;   // 0..1
    bool voiced = false;
};

// Second pitch estimator: low-pass and decimate to about 16 kHz, then every
// frame hop a cumulative mean normalised difference function with an absolute
// threshold, a continuity cost against the last pitch and voicing hysteresis.
class PitchTracker
{
public:
    void prepare (double sampleRate, int maxBlock, float minHz, float maxHz, float hopMs);
    void clear() noexcept;

    void push (const float* samples, int count) noexcept;

    bool isPrepared() const noexcept { return frameWindow > 0; }

    // Frames written since the last read, oldest first; advances the read position.
    bool popFrame (PitchFrame& frame) noexcept;

    int getFactor() const noexcept { return factor; }
    double getDecimatedRate() const noexcept { return decimatedRate; }
    int getShortestLag() const noexcept { return shortestLag; }
    int getLongestLag() const noexcept { return longestLag; }
    int getFrameHop() const noexcept { return frameHop; }
    int getFrameWindow() const noexcept { return frameWindow; }
    int getRingSize() const noexcept { return (int) ring.size(); }
    int getFrameCapacity() const noexcept { return (int) frames.size(); }
    int64_t getFramesWritten() const noexcept { return framesWritten; }
    int64_t getFramesRead() const noexcept { return framesRead; }
    float getCutoffCoefficient() const noexcept { return filters[0].getCoefficient(); }

    // One frame from the last frame-window of decimated samples.
    void analyze() noexcept;

    // Feeds decimated samples straight into the ring (for checking the frame logic).
    void writeDecimated (float sample) noexcept;

private:
    void appendFrame (const PitchFrame& frame) noexcept;

    double rate = 0.0, decimatedRate = 0.0;
    float minPitch = 0.0f, maxPitch = 0.0f;
    int factor = 1;
    int block = 1;
    int shortestLag = 0, longestLag = 0;
    int frameHop = 1;
    int frameWindow = 0;
    uint32_t mask = 0;

    std::vector<float> ring;
    int64_t written = 0;
    uint64_t inputCount = 0;
    int64_t framesWritten = 0, framesRead = 0;
    bool voiced = false;
    double lastPitch = 0.0;

    Svf filters[2];
    std::vector<float> windowCopy, difference, blockBuffer;
    std::vector<PitchFrame> frames;
};

} // namespace norvek
