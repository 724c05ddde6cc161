/*
 * Delays one channel in place through a ring buffer. Each block first settles which delay to use,
 * finishing or starting a crossfade, then the sample loop writes, reads and blends. State carries
 * over between blocks, so a channel needs its own instance.
 */
#include "CompensatingDelay.h"

#include <algorithm>

namespace norvek
{

CompensatingDelay::CompensatingDelay (int samples)
    : ring ((size_t) std::max (0, samples) + 1, 0.0f)
{
}

void CompensatingDelay::process (float* samples, int numSamples, int latency, bool primed) noexcept
{
    const auto length = (std::int32_t) ring.size();
    const auto wanted = std::min (std::max (0, latency), length - 1);

    if (fading)
    {
        // A crossfade cut short by the end of the last block ends here.
        current = next;
        fade = 0.0f;

        // If the latency moved again, fading stays set and this block fades from the old target to
        // the new one.
        if (wanted != next)
            next = wanted;
        else
            fading = false;
    }

    if (! fading && wanted != current)
    {
        next = wanted;
        fade = 0.0f;
        fading = true;
    }

    if (fading && ! primed)
    {
        current = next;
        fading = false;
    }

    // Delays never exceed length - 1, so one addition is enough: with length 5, position 1 and
    // delay 3, -2 becomes 3.
    const auto wrap = [length] (std::int32_t pos) { return pos < 0 ? pos + length : pos; };
    constexpr auto step = 1.0f / (float) kFadeLength;

    for (int j = 0; j < numSamples; ++j)
    {
        // Stored before reading, so a delay of 0 returns this very sample.
        ring[(size_t) writePos] = samples[j];
        const auto a = ring[(size_t) wrap (writePos - current)];

        if (fading)
        {
            const auto b = ring[(size_t) wrap (writePos - next)];
            samples[j] = (1.0f - fade) * a + fade * b;
            fade += step;

            if (fade >= 1.0f)
            {
                current = next;
                fade = 0.0f;
                fading = false;
            }
        }
        else
        {
            samples[j] = a;
        }

        if (++writePos == length)
            writePos = 0;
    }
}

} // namespace norvek
