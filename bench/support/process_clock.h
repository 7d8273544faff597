// Measurements the window benches share: the process's peak resident memory and the CPU time
// of the calling thread. On a machine shared with other work a step's wall time also counts
// the time the thread waited for a processor; its CPU time does not.
#pragma once

#include <sys/resource.h>
#include <time.h>

namespace quor::bench {

// Peak resident memory of the process so far, in MiB.
inline double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// CPU time of the calling thread in milliseconds.
inline double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// How often the calling thread gave up its processor so far: `blocked` counts waits (a lock,
// a page fault served from disk, a sleep), `preempted` the times the scheduler ran another
// thread instead. Told apart, they say whether a slow step waited for something or for a core.
struct ThreadSwitches {
    long blocked = 0;
    long preempted = 0;
};

inline ThreadSwitches threadSwitches()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
}

}  // namespace quor::bench
