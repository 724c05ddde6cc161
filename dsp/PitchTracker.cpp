/*
 * Estimates pitch from a stream of audio and queues one result per hop. push low-passes the
 * samples, keeps one in every factor and hands it to writeDecimated, which runs analyze whenever a
 * frame is due; appendFrame stores the result until popFrame takes it. voiced and lastPitch carry
 * over between frames, so each result depends on the ones before it. The counters are plain
 * integers, so pushing and popping need one thread or outside locking.
 */
#include "PitchTracker.h"

#include "SampleRateRange.h"

#include <algorithm>
#include <cmath>

namespace norvek
{

void PitchTracker::prepare (double sampleRate, int maxBlock, float minHz, float maxHz, float hopMs)
{
    rate = SampleRateRange::limit (sampleRate);
    minPitch = minHz;
    maxPitch = maxHz;
    // At 44100 Hz the ratio 2.76 rounds to 3, giving a decimated rate of 14700 Hz; at 8000 Hz the
    // factor is 1 and no sample is dropped.
    factor = std::max (1, (int) std::lround (rate / 16000.0));
    decimatedRate = rate / factor;
    block = std::max (1, maxBlock);

    shortestLag = (int) std::floor (decimatedRate / maxPitch);
    if (shortestLag < 3)
        shortestLag = 2;

    longestLag = std::max (1, (int) std::ceil (decimatedRate / minPitch));
    frameHop = std::max (1, (int) std::lround (hopMs * decimatedRate * 0.001));
    // Two longest lags, because analyze compares longestLag samples with a copy shifted by up to
    // longestLag - 1.
    frameWindow = 2 * longestLag;

    // A power of two lets mask replace a modulo: a need of 540 samples gives a ring of 1024 and a
    // mask of 1023.
    size_t ringSize = 1;
    while (ringSize < (size_t) (frameWindow + block / factor + 2))
        ringSize <<= 1;

    ring.assign (ringSize, 0.0f);
    mask = (uint32_t) (ringSize - 1);

    windowCopy.assign ((size_t) frameWindow, 0.0f);
    difference.assign ((size_t) longestLag, 0.0f);
    blockBuffer.assign ((size_t) block, 0.0f);
    frames.assign ((size_t) std::max (8, 2 * (block / frameHop) + 4), PitchFrame {});

    for (auto& f : filters)
    {
        f.prepare (rate, block, 30.0f);
        // The first cutoff after the filter's prepare takes effect at once, without a ramp. It
        // stays below half the decimated rate to leave room for the roll-off.
        f.setCutoff ((float) (0.4 * decimatedRate));
    }

    clear();
}

void PitchTracker::clear() noexcept
{
    std::fill (ring.begin(), ring.end(), 0.0f);
    written = 0;
    inputCount = 0;
    framesWritten = 0;
    framesRead = 0;
    voiced = false;
    lastPitch = 0.0;

    for (auto& f : filters)
        f.reset();
}

void PitchTracker::writeDecimated (float sample) noexcept
{
    ring[(size_t) ((uint64_t) written & mask)] = sample;
    ++written;

    // The first frame waits for a full window, then one comes every frameHop samples: window 368
    // and hop 160 give frames at 368, 528 and 688.
    if (written >= frameWindow && (written - frameWindow) % frameHop == 0)
        analyze();
}

void PitchTracker::push (const float* samples, int count) noexcept
{
    if (! isPrepared())
        return;

    for (int offset = 0; offset < count; offset += block)
    {
        const int n = std::min (block, count - offset);
        std::copy (samples + offset, samples + offset + n, blockBuffer.begin());

        // Both filters must run before samples are dropped, or content above half the decimated
        // rate would fold down into the pitch range.
        for (auto& f : filters)
            f.processLowpass (blockBuffer.data(), n);

        for (int i = 0; i < n; ++i)
        {
            // inputCount runs on across calls, so the spacing of the kept samples does not depend
            // on block sizes.
            if (inputCount % (uint64_t) factor == 0)
                writeDecimated (blockBuffer[(size_t) i]);

            ++inputCount;
        }
    }
}

void PitchTracker::analyze() noexcept
{
    const int W = frameWindow;
    const int L = longestLag;
    float* x = windowCopy.data();

    for (int i = 0; i < W; ++i)
        x[i] = ring[(size_t) ((uint64_t) (written - W + i) & mask)];

    double energy = 0.0;
    for (int i = 0; i < W; ++i)
        energy += (double) x[i] * (double) x[i];

    // Near silence also forgets the last pitch, so the next note starts without a continuity cost.
    if (std::sqrt (energy / W) < (double) 1e-4f)
    {
        voiced = false;
        lastPitch = 0.0;
        appendFrame ({ 0.0, 0.0f, false });
        return;
    }

    // Cumulative mean normalised difference function.
    float* d = difference.data();
    d[0] = 1.0f;
    double total = 0.0;
    for (int tau = 1; tau < L; ++tau)
    {
        double sum = 0.0;
        for (int j = 0; j < L; ++j)
        {
            const double diff = (double) x[j] - (double) x[j + tau];
            sum += diff * diff;
        }
        total += sum;
        // Divides each sum by the mean of the sums so far: sums of 4 and 2 give d[2] = 2 * 2 / 6 =
        // 0.67. A constant signal has a total of 0 and gets 1, which means no periodicity.
        d[tau] = total > 0.0 ? (float) (sum * tau / total) : 1.0f;
    }

    // Global minimum, the first local minimum under the absolute threshold,
    // and up to four of the deepest local minima for the continuity choice.
    struct Minimum { int lag; float value; };
    Minimum table[4];
    int tableSize = 0;
    int best = std::min (shortestLag, L - 1);
    int thresholdPick = -1;

    for (int tau = shortestLag + 1; tau <= L - 2; ++tau)
    {
        if (d[tau] < d[best])
            best = tau;

        if (d[tau] < d[tau - 1] && d[tau] <= d[tau + 1])
        {
            // Multiples of the period dip too, so the earliest dip under 0.15 is preferred to a
            // slightly deeper one at a longer lag.
            if (thresholdPick < 0 && d[tau] < 0.15f)
                thresholdPick = tau;

            if (tableSize < 4)
            {
                table[tableSize++] = { tau, d[tau] };
            }
            else
            {
                // Overwrites the shallowest entry, and only if this dip is deeper, so the table
                // keeps the four deepest.
                int worst = -1;
                for (int i = 0; i < 4; ++i)
                    if (table[i].value > d[tau] && (worst < 0 || table[i].value > table[worst].value))
                        worst = i;

                if (worst >= 0)
                    table[worst] = { tau, d[tau] };
            }
        }
    }

    if (tableSize == 0)
        table[tableSize++] = { best, d[best] };

    if (thresholdPick >= 0)
        best = thresholdPick;

    if (lastPitch > 0.0)
    {
        auto cost = [&] (int lag)
        {
            // An octave away from the last pitch costs 0.35. After 200 Hz at a 16000 Hz rate, lag
            // 80 with d = 0.12 costs 0.12 and beats lag 160 with d = 0.05, which costs 0.40.
            return std::abs (std::log2 (decimatedRate / lag / lastPitch)) * 0.35 + (double) d[lag];
        };

        double lowest = cost (best);
        for (int i = 0; i < tableSize; ++i)
        {
            const double c = cost (table[i].lag);
            if (c < lowest)
            {
                lowest = c;
                best = table[i].lag;
            }
        }
    }

    const float clarity = std::clamp (1.0f - d[best], 0.0f, 1.0f);
    // Voicing starts above 0.88 and lasts while clarity stays above 0.75. An unvoiced frame that
    // is not silent leaves lastPitch in place.
    voiced = voiced ? clarity > 0.75f : clarity > 0.88f;

    double frequency = 0.0;
    if (voiced)
    {
        double period = best;
        if (best > 0 && best < L - 1)
        {
            // The vertex of a parabola through three points refines the lag: 0.10, 0.04 and 0.06
            // give e = 0.08 and a shift of 0.04 / 0.16 = +0.25. When e is 0 there is no vertex and
            // the whole lag stands.
            const float l = d[best - 1], c = d[best], r = d[best + 1];
            const float e = l + r - 2.0f * c;
            if (e != 0.0f)
                period = std::clamp ((double) best + (double) (l - r) / (2.0 * (double) e), best - 0.5, best + 0.5);
        }

        frequency = std::clamp (decimatedRate / period, (double) minPitch, (double) maxPitch);

        // A non-finite sample leaves NaN in the difference function: such a
        // frame has no pitch, and the next ones must not follow it.
        if (std::isfinite (frequency))
        {
            lastPitch = frequency;
        }
        else
        {
            voiced = false;
            frequency = 0.0;
        }
    }

    appendFrame ({ frequency, clarity, voiced });
}

void PitchTracker::appendFrame (const PitchFrame& frame) noexcept
{
    // The counters are reduced to a slot only when indexing, so equal counters mean empty and a
    // difference of length means full.
    const auto length = (int64_t) frames.size();
    if (framesWritten - framesRead == length)
        ++framesRead; // the oldest unread frame is lost

    frames[(size_t) (framesWritten % length)] = frame;
    ++framesWritten;
}

bool PitchTracker::popFrame (PitchFrame& frame) noexcept
{
    if (framesRead >= framesWritten)
        return false;

    frame = frames[(size_t) (framesRead % (int64_t) frames.size())];
    ++framesRead;
    return true;
}

} // namespace norvek
