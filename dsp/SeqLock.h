#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace norvek
{

// Single-writer sequence lock around a trivially copyable record. The payload
// is held as atomic bytes so that a reader's copy may overlap a write without
// undefined behaviour; a torn copy is detected through the sequence number and
// thrown away. Neither side ever blocks.
template <typename T>
class SeqLock
{
    static_assert (std::is_trivially_copyable_v<T>, "SeqLock needs a trivially copyable record");

public:
    SeqLock() noexcept
    {
        for (auto& b : payload)
            b.store (0, std::memory_order_relaxed);
    }

    // Writer only: one thread at a time.
    void publish (const T& value) noexcept
    {
        const auto s = sequence.load (std::memory_order_relaxed);
        sequence.store (s + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);

        unsigned char bytes[sizeof (T)];
        std::memcpy (bytes, &value, sizeof (T));
        for (size_t i = 0; i < sizeof (T); ++i)
            payload[i].store (bytes[i], std::memory_order_relaxed);

        sequence.store (s + 2, std::memory_order_release);
    }

    // Any thread: spins until it has a copy that no write overlapped.
    T read() const noexcept
    {
        unsigned char bytes[sizeof (T)];

        for (;;)
        {
            const auto s1 = sequence.load (std::memory_order_acquire);
            if ((s1 & 1u) != 0)
                continue;

            for (size_t i = 0; i < sizeof (T); ++i)
                bytes[i] = payload[i].load (std::memory_order_relaxed);

            std::atomic_thread_fence (std::memory_order_acquire);

            if (sequence.load (std::memory_order_relaxed) == s1)
                break;
        }

        T value;
        std::memcpy (&value, bytes, sizeof (T));
        return value;
    }

    uint64_t sequenceNumber() const noexcept { return sequence.load (std::memory_order_acquire); }

private:
    std::atomic<uint64_t> sequence { 0 };
    std::array<std::atomic<unsigned char>, sizeof (T)> payload;
};

} // namespace norvek
