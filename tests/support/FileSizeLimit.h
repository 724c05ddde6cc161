#pragma once

#include <csignal>
#include <sys/resource.h>

namespace norvek::test
{

// While it lives, files this process writes stop at `bytes` (RLIMIT_FSIZE)
// and SIGXFSZ is ignored: a write() that crosses the limit comes back short
// and the next one fails with EFBIG, as writes on a nearly full disk do,
// without root and without a small file system. The limit is the whole
// process's: hold it only around the write under test. Any one thread.
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t bytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        applied = ::getrlimit (RLIMIT_FSIZE, &saved) == 0;

        if (applied)
        {
            auto limited = saved;
            limited.rlim_cur = bytes;
            applied = ::setrlimit (RLIMIT_FSIZE, &limited) == 0;
        }
    }

    ~FileSizeLimit()
    {
        if (applied)
            ::setrlimit (RLIMIT_FSIZE, &saved);

        std::signal (SIGXFSZ, previousHandler);
    }

    // False when the limit could not be set (the test should say so).
    bool isApplied() const noexcept { return applied; }

    FileSizeLimit (const FileSizeLimit&) = delete;
    FileSizeLimit& operator= (const FileSizeLimit&) = delete;

private:
    rlimit saved {};
    bool applied = false;
    void (*previousHandler) (int) = SIG_DFL;
};

} // namespace norvek::test
