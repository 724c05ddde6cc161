#pragma once

// Stand-ins for a few C library calls (clock_gettime, write, close, sem_post,
// sem_destroy), defined in the test program so that the code under test
// calls them in place of the C library's: the linker takes a program's own
// definition first. Each passes the call on unchanged unless a test arranged
// otherwise, so the rest of the program runs as usual.
namespace norvek::test::seams
{

// Looks the C library's functions up. Call before arranging anything: a
// signal handler may not look them up itself.
void prepare();

// From now on CLOCK_REALTIME reads this many seconds off the true time, as
// if the wall clock had been stepped right after a reading (0 for the true
// time). Other clocks read true.
void shiftWallClock (long seconds);

enum class Call
{
    write,  // the next write() of the arming thread
    semPost // the next sem_post() of the arming thread
};

// Forgets the call held last; the next one waits at most waitMilliseconds.
// Call before arming, on any thread.
void resetHeldCall (int waitMilliseconds);

// The next such call made on the calling thread (in a signal handler that
// runs there, for instance) stops inside the stand-in, before the real call,
// until what it uses goes (its descriptor closed, its semaphore destroyed)
// or its time is up; then it makes the real call and records whether what
// it used had gone. Async-signal-safe once armed.
void holdNextCall (Call call);

// Whether the held call has stopped in the stand-in (any thread).
bool heldCallArrived();

// Whether the held call has made its real call (any thread).
bool heldCallDone();

// Whether the held call, once let go, used a descriptor that was already
// closed or a semaphore that was already destroyed.
bool heldCallUsedWhatHadGone();

} // namespace norvek::test::seams
