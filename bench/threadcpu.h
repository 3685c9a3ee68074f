// CPU time of each thread of this process, added up by thread name, so that
// a benchmark can say where the time goes: the host's threads, the SDK's
// (named tsr-...), Aravis's. Read from /proc/self/task/*/comm and schedstat,
// whose time on the CPU is in nanoseconds: /proc's stat counts clock ticks
// of 10 ms, too coarse for a few seconds of a thread that wakes briefly.
#ifndef THREADCPU_H
#define THREADCPU_H

#include <map>
#include <string>

using ThreadCpu = std::map<std::string, double>;  // seconds by thread name

ThreadCpu threadCpuSeconds();

// What each name spent from start to end; threads that ended in between are
// not counted, threads that began count from 0.
ThreadCpu threadCpuSpent(const ThreadCpu& start, const ThreadCpu& end);

// Names the calling thread (at most 15 characters).
void nameThisThread(const char* name);

#endif  // THREADCPU_H
