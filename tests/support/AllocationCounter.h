#pragma once

// Counts heap allocations made on the calling thread: operator new, malloc,
// calloc, realloc and the aligned forms all count, so JUCE's HeapBlock,
// AudioBuffer and Array are seen as well as standard containers. Link
// AllocationCounter.cpp into the test program (it replaces the allocator).

namespace norvek::test
{

// Counts this thread's allocations while it is alive. Any thread; one watch
// per thread at a time.
class AllocationWatch
{
public:
    AllocationWatch() noexcept;
    ~AllocationWatch();

    AllocationWatch (const AllocationWatch&) = delete;
    AllocationWatch& operator= (const AllocationWatch&) = delete;

    // Allocations on this thread since construction.
    long count() const noexcept;
};

} // namespace norvek::test
