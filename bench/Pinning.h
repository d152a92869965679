#pragma once
// Puts whole processes (every thread of them) on one CPU and back, so a
// benchmark can time the same calls with client, daemon and server taking
// turns on one core (no wake-up crosses cores) and spread as the scheduler
// likes.

#include <sched.h>
#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// The CPUs this process may use when the benchmark started: what "unpinned"
// gives back.
inline const cpu_set_t& startingCpus()
{
    static const cpu_set_t set = [] {
        cpu_set_t s;
        CPU_ZERO(&s);
        sched_getaffinity(0, sizeof s, &s);
        return s;
    }();
    return set;
}

// Sets the CPUs of every thread of process `pid`; false when the process
// has gone or refuses. Threads it starts later inherit the setting.
inline bool setProcessCpus(pid_t pid, const cpu_set_t& cpus)
{
    std::error_code ec;
    bool all = true;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& entry : std::filesystem::directory_iterator(tasks, ec))
        all = sched_setaffinity(static_cast<pid_t>(std::stol(entry.path().filename().string())), sizeof cpus, &cpus) == 0 && all;
    return !ec && all;
}

// On `cpu` alone, or (cpu < 0) back on the CPUs the benchmark started with.
inline bool pinProcess(pid_t pid, int cpu)
{
    startingCpus();
    if (cpu < 0)
        return setProcessCpus(pid, startingCpus());
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return setProcessCpus(pid, one);
}

// Puts every process of `pids` on `cpu` (or back, cpu < 0); throws
// std::runtime_error for one that refuses.
inline void pinProcesses(const std::vector<pid_t>& pids, int cpu)
{
    for (pid_t pid : pids)
        if (!pinProcess(pid, cpu))
            throw std::runtime_error("cannot set the CPUs of process " + std::to_string(pid));
}

}  // namespace bench
