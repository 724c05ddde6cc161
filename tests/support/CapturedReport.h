#pragma once

#include <cstdio>
#include <string>
#include <unistd.h>

namespace norvek::test
{

// A stream for code that reports on a FILE* (standard error in the product):
// a temporary file whose text the test reads back. Any one thread.
class CapturedReport
{
public:
    CapturedReport() : stream (std::tmpfile()) {}
    ~CapturedReport()
    {
        if (stream != nullptr)
            std::fclose (stream);
    }

    // Null when no temporary file could be made (the test should say so).
    std::FILE* get() const noexcept { return stream; }

    // Everything written so far.
    std::string text() const
    {
        std::string result;
        std::fflush (stream);
        std::rewind (stream);
        for (int c; (c = std::fgetc (stream)) != EOF;)
            result += (char) c;
        return result;
    }

    // Forgets what was written.
    void clear()
    {
        std::fflush (stream);
        std::rewind (stream);
        [[maybe_unused]] const auto truncated = ::ftruncate (::fileno (stream), 0);
    }

    CapturedReport (const CapturedReport&) = delete;
    CapturedReport& operator= (const CapturedReport&) = delete;

private:
    std::FILE* stream;
};

} // namespace norvek::test
