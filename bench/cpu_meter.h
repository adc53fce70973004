// CCpuMeter measures the CPU use of a running process over a stretch of time,
// from outside, through /proc. ReadCpuTicks is the reading it is built on.
#pragma once

#include <string>
#include <sys/types.h>

#include "bench/clock.h"

// utime + stime in clock ticks from a stat file of /proc: the process's, which
// sums all its threads, or one thread's (/proc/PID/task/TID/stat).
bool ReadCpuTicks(const std::string& statPath, long long& ticks);

// Clock ticks as seconds.
double TicksToSeconds(long long ticks);

class CCpuMeter {
public:
    explicit CCpuMeter(pid_t watched) : pid(watched) {}
    bool Begin();
    // The CPU time since Begin, as per cent of one core.
    bool End(double& percent);

private:
    std::string StatPath() const { return "/proc/" + std::to_string(pid) + "/stat"; }

    pid_t pid;
    Clock::time_point began;
    long long beganTicks = 0;
};
