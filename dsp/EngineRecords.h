#pragma once

#include <cstdint>

namespace norvek::tuner
{

// The published reading. frequencyHz <= 0 means no pitch is shown.
struct PitchReading
{
    float frequencyHz = 0.0f;
    int32_t midiNote = 0;
    float cents = 0.0f;
};

// Detector settings handed from the audio thread to the analysis thread.
struct DetectorConfig
{
    int32_t mode = 0;            // 0: McLeod detector, 1: pitch tracker
    float smallCutoff = 0.6f;
    float cutoff = 0.93f;
    float lowerPitchHz = 21.0f;
    int32_t hopSamples = 1024;   // clamped by the engine to 64..4096
    bool halfBand = true;
    bool takeLatest = true;
    float minClarity = 0.93f;
};

} // namespace norvek::tuner
