/*
 * Checks that a sequence lock reads as zeroes before any publication, returns the newest record,
 * and never hands a reader a mix of two records. For the threaded check, one writer publishes
 * numbered records while two readers rebuild each copy from its own counter and compare, so no
 * other data needs sharing. The last test pins the default detector settings.
 */
#include "EngineRecords.h"
#include "SeqLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace
{
// Every field derives from one counter, so a torn copy shows as a mismatch.
struct Record
{
    uint64_t a = 0;
    uint64_t b = 0;
    double c = 0.0;
    int32_t d = 0;
    char text[37] = {};
};

Record makeRecord (uint64_t k)
{
    Record r;
    r.a = k;
    r.b = ~k;
    // Halving a counter this small is exact in a double, so consistent() can compare with ==.
    r.c = (double) k * 0.5;
    r.d = (int32_t) (k * 7u);
    // Fills all 37 bytes with one letter and no terminator, so k = 27 gives all 'b'; compare it as
    // an array, not a string.
    for (auto& ch : r.text)
        ch = (char) ('a' + (k % 26));
    return r;
}

bool consistent (const Record& r)
{
    const auto expected = makeRecord (r.a);
    return r.b == expected.b && r.c == expected.c && r.d == expected.d
        && std::equal (std::begin (r.text), std::end (r.text), std::begin (expected.text));
}
} // namespace

TEST (SeqLock, ReadsZeroesBeforeAnyPublication)
{
    norvek::SeqLock<norvek::tuner::PitchReading> lock;
    const auto r = lock.read();
    EXPECT_EQ (r.frequencyHz, 0.0f);
    EXPECT_EQ (r.midiNote, 0);
    EXPECT_EQ (r.cents, 0.0f);
    EXPECT_EQ (lock.sequenceNumber(), 0u);
}

TEST (SeqLock, SecondOfTwoPublicationsWins)
{
    norvek::SeqLock<norvek::tuner::PitchReading> lock;
    lock.publish ({ 440.0f, 69, 0.0f });
    lock.publish ({ 466.16f, 70, 0.5f });
    const auto r = lock.read();
    EXPECT_EQ (r.frequencyHz, 466.16f);
    EXPECT_EQ (r.midiNote, 70);
    EXPECT_EQ (r.cents, 0.5f);
    // Each publication advances the sequence by two, so two of them give 4.
    EXPECT_EQ (lock.sequenceNumber(), 4u);
}

TEST (SeqLock, ConcurrentReadersNeverSeeATornRecord)
{
    norvek::SeqLock<Record> lock;
    // A zero-filled Record is not consistent (b must be ~0), so one must be published before the
    // readers start.
    lock.publish (makeRecord (0));

    std::atomic<bool> stop { false };
    std::atomic<uint64_t> torn { 0 }, reads { 0 }, backwards { 0 };

    auto reader = [&]
    {
        uint64_t last = 0;
        while (! stop.load())
        {
            const auto r = lock.read();
            if (! consistent (r))
                torn.fetch_add (1);
            // Rereading the same record or skipping some is fine; only a smaller counter counts as
            // going backwards.
            if (r.a < last)
                backwards.fetch_add (1);
            last = r.a;
            reads.fetch_add (1);
        }
    };

    std::thread r1 (reader), r2 (reader);
    for (uint64_t k = 1; k <= 300000; ++k)
        lock.publish (makeRecord (k));
    stop.store (true);
    r1.join();
    r2.join();

    EXPECT_EQ (torn.load(), 0u);
    EXPECT_EQ (backwards.load(), 0u);
    EXPECT_GT (reads.load(), 0u);
    EXPECT_EQ (lock.read().a, 300000u);
}

TEST (DetectorConfig, ConstructionValues)
{
    const norvek::tuner::DetectorConfig c;
    EXPECT_EQ (c.mode, 0);
    EXPECT_FLOAT_EQ (c.smallCutoff, 0.6f);
    EXPECT_FLOAT_EQ (c.cutoff, 0.93f);
    EXPECT_FLOAT_EQ (c.lowerPitchHz, 21.0f);
    EXPECT_EQ (c.hopSamples, 1024);
    EXPECT_TRUE (c.halfBand);
    EXPECT_TRUE (c.takeLatest);
    EXPECT_FLOAT_EQ (c.minClarity, 0.93f);
}
