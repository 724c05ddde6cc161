#pragma once

#include <csignal>

namespace norvek::test
{

// Gives a signal a disposition (SIG_IGN, SIG_DFL) for the object's lifetime,
// as a launcher may hand one down through exec, and puts back what was there.
// Process-wide: no other thread may change the same signal meanwhile.
class ScopedSignalDisposition
{
public:
    ScopedSignalDisposition (int signalNumber, void (*disposition) (int)) : signal (signalNumber)
    {
        struct sigaction action {};
        action.sa_handler = disposition;
        sigemptyset (&action.sa_mask);
        installed = ::sigaction (signal, &action, &before) == 0;
    }

    ~ScopedSignalDisposition()
    {
        if (installed)
            ::sigaction (signal, &before, nullptr);
    }

    ScopedSignalDisposition (const ScopedSignalDisposition&) = delete;
    ScopedSignalDisposition& operator= (const ScopedSignalDisposition&) = delete;

    bool isInstalled() const noexcept { return installed; }

private:
    int signal;
    struct sigaction before {};
    bool installed = false;
};

} // namespace norvek::test
