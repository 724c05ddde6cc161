#include "McLeodPitchDetector.h"

#include <algorithm>
#include <cmath>

namespace norvek
{

McLeodPitchDetector::McLeodPitchDetector (int windowSize, float cutoffIn, float smallCutoffIn, float lowerHzIn)
    : cutoff (cutoffIn),
      smallCutoff (smallCutoffIn),
      lowerHz (lowerHzIn),
      n (std::max (1, windowSize)),
      nsdf ((size_t) n, 0.0f),
      keyMaxima ((size_t) n, 0),
      squares ((size_t) n + 1, 0.0)
{
    candidatePositions.reserve ((size_t) n);
    candidateValues.reserve ((size_t) n);
    candidateLags.reserve ((size_t) n);
}

// The detector's inner loop: built twice, and the wider vectors are chosen at
// load time on processors that have them. Same arithmetic either way. Not in
// sanitizer builds: their runtimes are not ready when the loader resolves the
// choice, and ThreadSanitizer crashes there.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) && ! defined(__SANITIZE_ADDRESS__) \
    && ! defined(__SANITIZE_THREAD__)
__attribute__ ((target_clones ("avx2", "default")))
#endif
void McLeodPitchDetector::computeNsdf (const float* x) noexcept
{
    // m(tau) from prefix sums of squares: exact to double precision, so it
    // never strays further from the direct single-precision sum than that
    // sum's own rounding.
    squares[0] = 0.0;
    for (int j = 0; j < n; ++j)
        squares[(size_t) j + 1] = squares[(size_t) j] + (double) x[j] * (double) x[j];

    constexpr int lanes = 8;

    for (int tau = 0; tau < n; ++tau)
    {
        const int len = n - tau;
        const float* a = x;
        const float* b = x + tau;

        // Independent partial sums let the compiler use vector registers.
        float acc[lanes] = {};
        int j = 0;
        for (; j + lanes <= len; j += lanes)
            for (int k = 0; k < lanes; ++k)
                acc[k] += a[j + k] * b[j + k];

        float r = 0.0f;
        for (; j < len; ++j)
            r += a[j] * b[j];

        const float sum = ((acc[0] + acc[4]) + (acc[1] + acc[5])) + ((acc[2] + acc[6]) + (acc[3] + acc[7])) + r;

        const auto m = (float) ((squares[(size_t) len] - squares[0]) + (squares[(size_t) n] - squares[(size_t) tau]));
        nsdf[(size_t) tau] = 2.0f * sum / m;
    }
}

double McLeodPitchDetector::nsdfAt (const float* x, int tau) const noexcept
{
    const int len = n - tau;
    double a = 0.0;
    for (int j = 0; j < len; ++j)
        a += (double) x[j] * (double) x[j + tau];

    const double m = squares[(size_t) len] + (squares[(size_t) n] - squares[(size_t) tau]);
    return m > 0.0 ? 2.0 * a / m : 0.0;
}

// Single precision resolves the NSDF near 1 only to some 1e-7. Where the
// overlap is short and lies on a crest of the wave (a window of barely more
// than one period), the NSDF stays that close to 1 over many lags, up to the
// last: their float values differ by rounding alone, and the key maximum
// lands on any of them, cents or tens of cents from the period and moved by
// the slightest change to the window. So when other lags of the chosen
// peak's lobe lie within rounding of it, the highest of them and its vertex
// are found on the NSDF in double precision; a peak float resolves keeps its
// parabola. Such ties are many only where the overlap is short, and with it
// each lag's sum: their work is a few windows' length at most, and anything
// beyond that keeps the float peak.
float McLeodPitchDetector::settlePeak (const float* x, int lag, float position, bool& flat) const noexcept
{
    // Only an unrefined candidate sits exactly on its key maximum.
    const float* d = nsdf.data();
    flat = (float) lag == position && d[lag - 1] + d[lag + 1] - 2.0f * d[lag] == 0.0f;

    // Some sixteen float steps below 1: more than the rounding of the short
    // sums where the ties arise.
    constexpr float tolerance = 1.0e-6f;
    const float floor = d[lag] - tolerance;

    int first = lag, last = lag;
    while (first - 1 >= 1 && d[first - 1] > 0.0f)
        --first;
    while (last + 1 <= n - 2 && d[last + 1] > 0.0f)
        ++last;

    int ties = 0;
    int64_t work = 0;
    for (int k = first; k <= last; ++k)
    {
        if (d[k] >= floor)
        {
            ++ties;
            work += n - k;
        }
    }

    if (ties < 2 || work > 4 * (int64_t) n)
        return position;

    int best = lag;
    double highest = nsdfAt (x, lag);
    for (int k = first; k <= last; ++k)
    {
        if (k == lag || ! (d[k] >= floor))
            continue;

        const double v = nsdfAt (x, k);
        if (v > highest)
        {
            best = k;
            highest = v;
        }
    }

    const double l = nsdfAt (x, best - 1);
    const double r = nsdfAt (x, best + 1);
    if (l > highest || r > highest)
        return position;

    const double den = l + r - 2.0 * highest;
    flat = den == 0.0;
    if (flat)
        return (float) best;

    return (float) std::clamp ((double) best + (l - r) / (2.0 * den), (double) best - 0.5, (double) best + 0.5);
}

// The parabola through three NSDF samples is biased wherever the peak spans
// only a few lags (some cents in the top octave). Near its peak the NSDF of a
// steady tone is a cosine in the lag, so a cosine through the three samples
// finds the period; tapering the ends of the overlap keeps the truncated last
// cycle from skewing the peak. Only the period changes: the choice of peak
// and its clarity stay those of the plain NSDF.
float McLeodPitchDetector::refinePeriod (const float* x, float position) const noexcept
{
    struct Lags
    {
        double left, centre, right;
    };

    // NSDF at lags k - 1, k and k + 1 over one common overlap whose ends are
    // raised-cosine ramps an eighth of its length long.
    const auto around = [x, this] (int k)
    {
        const int len = n - (k + 1);
        const int ramp = len / 8;
        const double step = 3.14159265358979323846 / (double) ramp;
        const double cs = std::cos (step), sn = std::sin (step);
        double re = std::cos (0.5 * step), im = std::sin (0.5 * step);

        double a[3] = {}, m[3] = {};
        const auto add = [&a, &m, x, k] (int j, double w)
        {
            const double xj = x[j];
            for (int t = 0; t < 3; ++t)
            {
                const double y = x[j + k - 1 + t];
                a[t] += w * xj * y;
                m[t] += w * (xj * xj + y * y);
            }
        };

        for (int e = 0; e < ramp; ++e)
        {
            const double w = 0.5 - 0.5 * re;
            add (e, w);
            add (len - 1 - e, w);
            const double next = re * cs - im * sn;
            im = re * sn + im * cs;
            re = next;
        }

        for (int j = ramp; j < len - ramp; ++j)
            add (j, 1.0);

        return Lags { 2.0 * a[0] / m[0], 2.0 * a[1] / m[1], 2.0 * a[2] / m[2] };
    };

    // Too little overlap to taper: keep the parabola's estimate.
    constexpr int minOverlap = 64;
    const int first = (int) std::lround (position);
    if (first < 2 || n - (first + 2) < minOverlap)
        return position;

    int k = first;
    Lags v = around (k);

    // The tapered peak may sit one lag beside the plain one.
    if (v.left > v.centre || v.right > v.centre)
    {
        k += v.right > v.left ? 1 : -1;
        if (k < 2 || n - (k + 2) < minOverlap)
            return position;
        v = around (k);
    }

    if (! (v.centre > 0.0) || v.left > v.centre || v.right > v.centre)
        return position;

    // A cos (theta (u - delta)) through the three samples: the sum of the
    // outer two gives theta, their difference delta.
    const double curve = (2.0 * v.centre - v.left - v.right) / (4.0 * v.centre); // sin^2 (theta / 2)
    if (! (curve > 0.0 && curve < 1.0))
        return position;

    const double theta = 2.0 * std::asin (std::sqrt (curve));
    const double delta = std::atan ((v.right - v.left) / (2.0 * v.centre * std::sin (theta))) / theta;
    const double refined = (double) k + std::clamp (delta, -0.5, 0.5);

    return std::abs (refined - (double) position) <= 1.0 ? (float) refined : position;
}

float McLeodPitchDetector::detect (const float* x) noexcept
{
    clarity = 0.0f;
    candidatePositions.clear();
    candidateValues.clear();
    candidateLags.clear();

    computeNsdf (x);

    const float* d = nsdf.data();

    // Skip the first positive lobe (the zero-lag peak), then the non-positive run.
    int start = 0;
    if (n >= 4)
    {
        const int limit = (n - 1) / 3;
        start = limit;
        for (int t = 0; t < limit; ++t)
        {
            if (! (d[t] > 0.0f))
            {
                start = t;
                break;
            }
        }
    }

    {
        int t = start;
        while (t < n - 1 && ! (d[t] > 0.0f))
            ++t;
        start = t;
    }

    if (start == 0)
        start = 1;

    if (start >= n - 1)
        return -1.0f;

    // Key maxima: the highest peak of each positive lobe.
    int numKeys = 0;
    int best = -1;

    for (int tau = start; tau <= n - 2;)
    {
        if (d[tau] > d[tau - 1] && d[tau] >= d[tau + 1] && (best < 0 || d[tau] > d[best]))
            best = tau;

        if (tau + 1 < n - 1 && d[tau + 1] <= 0.0f)
        {
            if (best >= 0)
            {
                keyMaxima[(size_t) numKeys++] = best;
                best = -1;
            }

            int next = tau + 1;
            while (next < n - 1 && ! (d[next] > 0.0f))
                ++next;

            if (next >= n - 1)
                break;

            tau = next;
            continue;
        }

        ++tau;
    }

    if (best >= 0)
        keyMaxima[(size_t) numKeys++] = best;

    if (numKeys == 0)
        return -1.0f;

    // Candidates with parabolic refinement.
    float highest = -3.4028235e38f;

    for (int i = 0; i < numKeys; ++i)
    {
        const int k = keyMaxima[(size_t) i];
        const float c = d[k];
        highest = std::max (highest, c);

        if (c > smallCutoff)
        {
            const float l = d[k - 1];
            const float r = d[k + 1];
            const float den = l + r - 2.0f * c;

            float position = (float) k;
            float value = c;

            if (den != 0.0f)
            {
                position = std::clamp ((float) k + (l - r) / (2.0f * den), (float) k - 0.5f, (float) k + 0.5f);
                value = c - (l - r) * (l - r) / (8.0f * den);
            }

            candidatePositions.push_back (position);
            candidateValues.push_back (value);
            candidateLags.push_back (k);
            highest = std::max (highest, value);
        }
    }

    if (candidatePositions.empty())
        return -1.0f;

    size_t chosen = 0;
    const float threshold = cutoff * highest;
    for (size_t i = 0; i < candidateValues.size(); ++i)
    {
        if (candidateValues[i] >= threshold)
        {
            chosen = i;
            break;
        }
    }

    // A flat-topped peak has no vertex to refine; it stays at its integer lag.
    bool flatTopped = false;
    float position = settlePeak (x, candidateLags[chosen], candidatePositions[chosen], flatTopped);
    if (! flatTopped)
        position = refinePeriod (x, position);

    const float f = rate / position;
    if (! (f > lowerHz))
        return -1.0f;

    clarity = candidateValues[chosen];
    return f;
}

} // namespace norvek
