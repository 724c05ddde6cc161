#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace norvek::test
{

// Ends the test program with a message when it is not destroyed within the
// time. A message loop that never settles never returns from one dispatch,
// so no check on the message thread could report it: without this the test
// would hang until its runner's limit. Built and destroyed on one thread.
class LoopWatchdog
{
public:
    LoopWatchdog (const char* what, int seconds)
        : thread ([this, what, seconds]
                  {
                      std::unique_lock<std::mutex> lock (mutex);
                      if (! woken.wait_for (lock, std::chrono::seconds (seconds), [this] { return disarmed; }))
                      {
                          std::fprintf (stderr, "%s: the message loop did not come back within %d s\n", what, seconds);
                          std::fflush (stderr);
                          std::_Exit (1);
                      }
                  })
    {
    }

    ~LoopWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            disarmed = true;
        }
        woken.notify_one();
        thread.join();
    }

    LoopWatchdog (const LoopWatchdog&) = delete;
    LoopWatchdog& operator= (const LoopWatchdog&) = delete;

private:
    std::mutex mutex;
    std::condition_variable woken;
    bool disarmed = false;
    std::thread thread; // last: starts once the rest is built
};

} // namespace norvek::test
