#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace norvek::test
{

// Bytes placed at the very end of readable memory, an unreadable page right
// behind them: a read past the last byte ends the program with SIGSEGV in
// every build, where AddressSanitizer sees only reads into its red zones
// and a Release build sees none. One thread.
class PageEndBuffer
{
public:
    explicit PageEndBuffer (std::size_t capacity)
    {
        page = (std::size_t) ::sysconf (_SC_PAGESIZE);
        readable = (capacity + page - 1) / page * page;
        auto* mapped = ::mmap (nullptr, readable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

        if (mapped == MAP_FAILED)
            throw std::runtime_error ("mmap failed");

        base = static_cast<std::uint8_t*> (mapped);

        if (::mprotect (base + readable, page, PROT_NONE) != 0)
        {
            ::munmap (base, readable + page);
            throw std::runtime_error ("mprotect failed");
        }
    }

    ~PageEndBuffer() { ::munmap (base, readable + page); }

    // Copies the bytes so that they end where the unreadable page starts;
    // returns where they begin. At most the capacity given.
    const void* place (const void* bytes, std::size_t size)
    {
        if (size > readable)
            throw std::length_error ("more bytes than the buffer holds");

        auto* start = base + readable - size;
        if (size > 0)
            std::memcpy (start, bytes, size);
        return start;
    }

    PageEndBuffer (const PageEndBuffer&) = delete;
    PageEndBuffer& operator= (const PageEndBuffer&) = delete;

private:
    std::size_t page = 0;
    std::size_t readable = 0;
    std::uint8_t* base = nullptr;
};

} // namespace norvek::test
