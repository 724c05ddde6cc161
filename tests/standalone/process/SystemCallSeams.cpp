/*
 * Routes five C library calls through wrappers that forward to the real functions found by dlsym.
 * A test calls prepare(), then resetHeldCall(), then arms one thread with holdNextCall(); that
 * thread's next matching write or sem_post stops in hold(). A close or sem_destroy of the same
 * object on another thread sets watchedGone, which lets it continue. The arming is per thread,
 * while the progress flags are shared atomics, so one held call at a time can be followed.
 */
#include "SystemCallSeams.h"

#include <atomic>
#include <ctime>
#include <dlfcn.h>
#include <semaphore.h>
#include <sys/types.h>
#include <unistd.h>

namespace norvek::test::seams
{
namespace
{

using ClockGettime = int (*) (clockid_t, timespec*);
using Write = ssize_t (*) (int, const void*, size_t);
using Close = int (*) (int);
using SemPost = int (*) (sem_t*);
using SemDestroy = int (*) (sem_t*);

template <typename Function>
Function real (const char* name)
{
    // RTLD_NEXT searches the objects after this one; a default lookup could find the wrapper
    // itself and recurse without end.
    return reinterpret_cast<Function> (::dlsym (RTLD_NEXT, name));
}

// Looked up on first use, which prepare() makes happen outside any handler.
ClockGettime realClockGettime()
{
    // A function-local static also serves a call that comes before this file's namespace-scope
    // objects are initialised.
    static const auto f = real<ClockGettime> ("clock_gettime");
    return f;
}

Write realWrite()
{
    static const auto f = real<Write> ("write");
    return f;
}

Close realClose()
{
    static const auto f = real<Close> ("close");
    return f;
}

SemPost realSemPost()
{
    static const auto f = real<SemPost> ("sem_post");
    return f;
}

SemDestroy realSemDestroy()
{
    static const auto f = real<SemDestroy> ("sem_destroy");
    return f;
}

std::atomic<long> wallClockShift { 0 };

// The held call: which one, on which thread, and what became of it.
thread_local Call heldHere = Call::write;
thread_local bool holdingHere = false;
std::atomic<int> holdMilliseconds { 0 };
std::atomic<int> watchedFd { -1 };
std::atomic<sem_t*> watchedSemaphore { nullptr };
std::atomic<bool> watchedGone { false };
std::atomic<bool> arrived { false };
std::atomic<bool> done { false };
std::atomic<bool> usedWhatHadGone { false };

long long monotonicMs()
{
    timespec now {};
    realClockGettime() (CLOCK_MONOTONIC, &now);
    // Whole milliseconds, rounded down: 2 s and 345678901 ns give 2345.
    return (long long) now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// Waits, inside the stand-in, until what the call uses has gone or its time
// is up; only async-signal-safe steps.
void hold()
{
    arrived = true;
    // With a wait of 0 the loop below does not run, and the call goes straight on.
    const auto end = monotonicMs() + holdMilliseconds.load();

    while (! watchedGone.load() && monotonicMs() < end)
    {
        const timespec pause { 0, 1000000L };
        ::nanosleep (&pause, nullptr);
    }

    usedWhatHadGone = watchedGone.load();
}

bool takeHold (Call call)
{
    if (! holdingHere || heldHere != call)
        return false;

    // Disarmed before the wait, so one arming holds one call and later ones pass straight through.
    holdingHere = false;
    return true;
}

} // namespace

void prepare()
{
    realClockGettime();
    realWrite();
    realClose();
    realSemPost();
    realSemDestroy();
}

void shiftWallClock (long seconds) { wallClockShift = seconds; }

void resetHeldCall (int waitMilliseconds)
{
    watchedFd = -1;
    watchedSemaphore = nullptr;
    watchedGone = false;
    arrived = false;
    done = false;
    usedWhatHadGone = false;
    holdMilliseconds = waitMilliseconds;
}

void holdNextCall (Call call)
{
    heldHere = call;
    holdingHere = true;
}

bool heldCallArrived() { return arrived.load(); }

bool heldCallDone() { return done.load(); }

bool heldCallUsedWhatHadGone() { return usedWhatHadGone.load(); }

} // namespace norvek::test::seams

using namespace norvek::test::seams;

extern "C" int clock_gettime (clockid_t clock, timespec* time) noexcept
{
    const auto result = realClockGettime() (clock, time);

    // With a shift of -3600, a true 10000 s reads as 6400 s; a failed call leaves the time
    // untouched.
    if (result == 0 && clock == CLOCK_REALTIME)
        time->tv_sec += wallClockShift.load();

    return result;
}

extern "C" ssize_t write (int fd, const void* bytes, size_t size)
{
    if (takeHold (Call::write))
    {
        // Stored before hold() sets arrived, so a close made after heldCallArrived() returns true
        // is sure to match.
        watchedFd = fd;
        hold();
        const auto result = realWrite() (fd, bytes, size);
        done = true;
        return result;
    }

    return realWrite() (fd, bytes, size);
}

extern "C" int close (int fd)
{
    // Marked before the real close, so the held write may resume slightly ahead of it. The check
    // for negatives keeps close (-1) from matching the idle value.
    if (fd >= 0 && fd == watchedFd.load())
        watchedGone = true;

    return realClose() (fd);
}

extern "C" int sem_post (sem_t* semaphore) noexcept
{
    if (takeHold (Call::semPost))
    {
        watchedSemaphore = semaphore;
        hold();
        const auto result = realSemPost() (semaphore);
        // Set last: once this reads true, usedWhatHadGone is final.
        done = true;
        return result;
    }

    return realSemPost() (semaphore);
}

extern "C" int sem_destroy (sem_t* semaphore) noexcept
{
    if (semaphore == watchedSemaphore.load())
        watchedGone = true;

    return realSemDestroy() (semaphore);
}
