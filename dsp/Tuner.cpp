#include "Tuner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace norvek
{

namespace
{
    constexpr double kPi = 3.141592653589793238462643383;

    inline float centsBetween (float f, float ref) noexcept
    {
        return 1200.0f * std::log2 (f / ref);
    }
}

Tuner::Tuner()
{
    ring.fill (0.0f);
    window.fill (0.0f);
    decimated.fill (0.0f);
    centred.fill (0.0f);
}

const std::array<float, Tuner::kHalfBandTaps>& Tuner::halfBand() noexcept
{
    // Blackman-windowed ideal low-pass with its cutoff at a sixth of the input
    // rate, normalised to unity gain at DC.
    static const std::array<float, kHalfBandTaps> taps = []
    {
        std::array<float, kHalfBandTaps> t {};
        double sum = 0.0;

        for (int i = 0; i < kHalfBandTaps; ++i)
        {
            const int n = i - (kHalfBandTaps - 1) / 2;
            const double h = n == 0 ? 1.0 / 3.0 : std::sin (n * kPi / 3.0) / (n * kPi);
            const double w = 0.42 - 0.5 * std::cos (2.0 * kPi * i / 62.0) + 0.08 * std::cos (4.0 * kPi * i / 62.0);
            const double product = h * w;
            t[(size_t) i] = (float) product;
            sum += product;
        }

        for (auto& tap : t)
            tap = (float) ((double) tap / sum);

        return t;
    }();

    return taps;
}

void Tuner::setReferenceHz (float hz) noexcept
{
    if (std::isfinite (hz))
        lastGoodReferenceHz = std::clamp (hz, 415.0f, 466.0f);

    referenceHz.store (lastGoodReferenceHz, std::memory_order_relaxed);
}

bool Tuner::holdExpired() const noexcept
{
    const int64_t hold = holdSamples.load (std::memory_order_relaxed);
    return hold > 0
        && gatedSamples.load (std::memory_order_relaxed) + samplesSinceDetection.load (std::memory_order_relaxed) >= hold;
}

void Tuner::process (const float* const* channels, int numChannels, int numSamples) noexcept
{
    level.measure (channels, numChannels, numSamples, (double) sampleRate.load (std::memory_order_relaxed));
    const float peak = level.getPeak();
    blockMeanSquare.store (level.getMeanSquare(), std::memory_order_relaxed);
    blockPeak.store (peak, std::memory_order_relaxed);

    const bool wasGated = gated.load (std::memory_order_relaxed);
    const bool nowGated = peakThreshold > peak;
    gated.store (nowGated, std::memory_order_relaxed);

    if (nowGated)
    {
        gatedSamples.fetch_add (numSamples, std::memory_order_relaxed);
        return;
    }

    // After a gated pause with no note held (or one whose hold has run out),
    // start from fresh audio so that old samples cannot bring the old note back.
    if (wasGated && ! (heldPitchHz.load (std::memory_order_relaxed) > 0.0f && ! holdExpired()))
    {
        ring.fill (0.0f);
        writePosition = 0;
        filled = 0;
        newSamples = 0;
        restartCount.fetch_add (1, std::memory_order_relaxed);
    }

    const int32_t h = hop.load (std::memory_order_relaxed);

    for (int i = 0; i < numSamples; ++i)
    {
        float x = channels[0][i];
        for (int c = 1; c < numChannels; ++c)
            x += channels[c][i];

        ring[(size_t) writePosition] = x;
        writePosition = (writePosition + 1) & (kRingSize - 1);

        if (filled < kRingSize)
            ++filled;

        if (newSamples < kRingSize) // saturates: a window never reports more than the ring holds
            ++newSamples;

        if (filled == kRingSize && newSamples >= h && ! windowReady.load (std::memory_order_acquire))
        {
            const auto tail = (size_t) (kRingSize - writePosition);
            std::memcpy (window.data(), ring.data() + writePosition, tail * sizeof (float));
            std::memcpy (window.data() + tail, ring.data(), (size_t) writePosition * sizeof (float));

            windowNewSamples.store (std::min (newSamples, (int32_t) kRingSize), std::memory_order_relaxed);
            newSamples = 0;

            if (h >= kRingSize)
            {
                ring.fill (0.0f);
                filled = 0;
            }

            windowReady.store (true, std::memory_order_release);
        }
    }
}

void Tuner::reset() noexcept
{
    ring.fill (0.0f);
    window.fill (0.0f);
    decimated.fill (0.0f);
    centred.fill (0.0f);
    writePosition = 0;
    filled = 0;
    newSamples = 0;
    windowNewSamples.exchange (kRingSize);
    windowReady.exchange (false);
    tracker.clear();
    clearCandidate();
    heldPitchHz.exchange (-1.0f);
    samplesSinceDetection.exchange (-gatedSamples.load());
    gated.exchange (true);
    blockPeak.exchange (0.0f);
    blockMeanSquare.exchange (0.0f);
    level.reset();
}

void Tuner::decimate() noexcept
{
    const float* w = window.data();
    float* d = decimated.data();

    if (! halfBandOn)
    {
        for (int i = 0; i < kDecimatedSize; ++i)
            d[i] = w[2 * i];
        return;
    }

    const auto& taps = halfBand();
    constexpr int half = (kHalfBandTaps - 1) / 2;
    constexpr int firstInterior = (half + 1) / 2;                    // 2i - 31 >= 0
    constexpr int endInterior = (kRingSize - 1 - half) / 2 + 1;      // 2i + 31 <= 4095

    std::fill (d, d + kDecimatedSize, 0.0f);

    // Each output still sums its taps in increasing order; running the taps
    // in the outer loop only lets neighbouring outputs share vector registers.
    for (int k = 0; k < kHalfBandTaps; ++k)
    {
        const float t = taps[(size_t) k];

        for (int i = 0; i < firstInterior; ++i)
            d[i] += t * w[std::clamp (2 * i + k - half, 0, kRingSize - 1)];

        // Indexed from the window's start: a pointer before it would be
        // undefined even if never read through.
        for (int i = firstInterior; i < endInterior; ++i)
            d[i] += t * w[2 * i + k - half];

        for (int i = endInterior; i < kDecimatedSize; ++i)
            d[i] += t * w[std::clamp (2 * i + k - half, 0, kRingSize - 1)];
    }
}

// An offset keeps the NSDF near one at every lag: its zero-lag lobe does not
// end within the first third of the window, the period search starts there,
// and whatever lag it finds passes for a period. Alone, that is a low note
// that is not there (higher the higher the rate); under a tone, the tone an
// octave or more low. So the detector reads the window less its mean. A
// constant takes nothing from a periodic signal's periodicity, and any mean
// takes out an offset whole, at once and with no state to settle after an
// onset, a step or a gated pause; yet a window that holds a few periods and a
// part of one has a mean of its own, a constant the detector then sees, which
// near the lowest pitch a rate reads moves the reading by some hundredths of
// a cent. Over whole periods a tone averages to nothing: while a note is
// held, the mean is taken over the longest run of whole periods of it at the
// window's end. Runs on the analysis thread, off the audio thread.
void Tuner::centre() noexcept
{
    int span = kDecimatedSize;
    const float held = heldPitchHz.load (std::memory_order_relaxed);
    if (held > 0.0f && std::isfinite (held))
    {
        const double period = (double) mcleod.rate / (double) held;
        const double periods = std::floor ((double) kDecimatedSize / period);
        if (periods >= 1.0)
            span = std::clamp ((int) std::lround (periods * period), 1, kDecimatedSize);
    }

    double sum = 0.0;
    for (int i = kDecimatedSize - span; i < kDecimatedSize; ++i)
        sum += (double) decimated[(size_t) i];

    const auto mean = (float) (sum / (double) span);
    for (size_t i = 0; i < centred.size(); ++i)
        centred[i] = decimated[i] - mean;
}

void Tuner::dropExpiredHold() noexcept
{
    if (heldPitchHz.load (std::memory_order_relaxed) > 0.0f && holdExpired())
    {
        heldPitchHz.store (-1.0f, std::memory_order_relaxed);
        clearCandidate();
    }
}

void Tuner::dropHoldOverMissingAudio (int64_t missingSamples) noexcept
{
    // Compared as a difference, so that no count of missing samples overflows.
    const int64_t withoutDetection = gatedSamples.load (std::memory_order_relaxed)
                                   + samplesSinceDetection.load (std::memory_order_relaxed);

    if (missingSamples >= (int64_t) holdSamples.load (std::memory_order_relaxed) - withoutDetection)
    {
        heldPitchHz.store (-1.0f, std::memory_order_relaxed);
        clearCandidate();
    }
}

bool Tuner::analyseIfReady() noexcept
{
    const auto restarts = restartCount.load (std::memory_order_relaxed);
    if (restarts != lastSeenRestart)
    {
        lastSeenRestart = restarts;
        clearCandidate(); // a restarted ring never confirms a jump begun before the pause
    }

    // A note whose hold ran out during a gated pause is no longer held.
    dropExpiredHold();

    if (! windowReady.load (std::memory_order_acquire))
        return false;

    decimate();
    centre();
    analyseWindow();
    windowReady.store (false, std::memory_order_release);
    return true;
}

void Tuner::analyseWindow() noexcept
{
    windowClarity = 0.0f;
    float f = -1.0f;

    if (mode == 1)
    {
        if (tracker.isPrepared())
        {
            tracker.push (window.data(), kRingSize);

            PitchFrame frame;
            while (tracker.popFrame (frame))
            {
                if (frame.voiced)
                {
                    f = (float) frame.frequency;
                    windowClarity = frame.clarity;
                }
            }

            if (! (f > mcleod.lowerHz))
                f = -1.0f;
        }
    }
    else
    {
        f = mcleod.detect (centred.data());
        windowClarity = mcleod.getClarity();
    }

    lastEstimate = f;

    const float held = heldPitchHz.load (std::memory_order_relaxed);
    const float jump = jumpCents.load (std::memory_order_relaxed);

    // Low-clarity estimates close to the shown note are noise around it.
    if (f > 0.0f && windowClarity < minClarity.load (std::memory_order_relaxed) && held > 0.0f
        && std::abs (centsBetween (f, held)) <= jump)
        f = -1.0f;

    const int32_t h = std::clamp (hop.load (std::memory_order_relaxed), 1, (int32_t) kRingSize);
    const int64_t perBuffer = (h + kRingSize - 1) / h;
    const int64_t need = ((int64_t) confirmCount.load (std::memory_order_relaxed) - 1) * perBuffer;

    if (f > 0.0f)
    {
        samplesSinceDetection.store (-gatedSamples.load (std::memory_order_relaxed), std::memory_order_relaxed);

        if (held > 0.0f && std::abs (centsBetween (f, held)) <= jump)
        {
            heldPitchHz.store (f, std::memory_order_relaxed);
            clearCandidate();
        }
        else if (candidate < 0.0f)
        {
            candidate = f;
            candidateCount = 1;

            if (need <= 0)
            {
                heldPitchHz.store (f, std::memory_order_relaxed);
                clearCandidate();
            }
        }
        else if (std::abs (centsBetween (f, candidate)) < 25.0f)
        {
            const int64_t before = candidateCount;
            ++candidateCount;
            candidate = (candidate + f) * 0.5f;

            if (before >= need)
            {
                heldPitchHz.store (takeLatest ? f : candidate, std::memory_order_relaxed);
                clearCandidate();
            }
        }
        else
        {
            candidate = f;
            candidateCount = 1;
        }
    }
    else
    {
        samplesSinceDetection.fetch_add (windowNewSamples.load (std::memory_order_relaxed), std::memory_order_relaxed);
        clearCandidate();

        if (gatedSamples.load (std::memory_order_relaxed) + samplesSinceDetection.load (std::memory_order_relaxed)
            >= (int64_t) holdSamples.load (std::memory_order_relaxed))
            heldPitchHz.store (-1.0f, std::memory_order_relaxed);
    }
}

} // namespace norvek
