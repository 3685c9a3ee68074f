/*
 * Takes a snapshot of run time summed by thread name and subtracts an earlier snapshot from a
 * later one; a thread should get its name before the first snapshot, or its time moves to another
 * entry between the two.
 */
#include "threadcpu.h"

#include <dirent.h>
#include <pthread.h>

#include <fstream>
#include <string>

ThreadCpu threadCpuSeconds()
{
    ThreadCpu byName;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return byName;
    while (const dirent* task = readdir(tasks)) {
        // Skips "." and "..", the entries that are not thread ids.
        if (task->d_name[0] == '.') continue;
        const std::string folder = std::string("/proc/self/task/") + task->d_name;
        std::string name;
        std::ifstream comm(folder + "/comm");
        std::getline(comm, name);
        // "run-time-ns wait-time-ns timeslices"; a thread that ended
        // meanwhile reads as nothing.
        double runNs = 0;
        // Threads that share a name add into one entry: 1500000000 ns adds 1.5 s.
        if (std::ifstream(folder + "/schedstat") >> runNs) byName[name] += runNs / 1e9;
    }
    closedir(tasks);
    return byName;
}

ThreadCpu threadCpuSpent(const ThreadCpu& start, const ThreadCpu& end)
{
    ThreadCpu spent;
    for (const auto& [name, seconds] : end) {
        const auto before = start.find(name);
        spent[name] = seconds - (before == start.end() ? 0.0 : before->second);
    }
    return spent;
}

void nameThisThread(const char* name) { pthread_setname_np(pthread_self(), name); }
