/*
 * Reads CPU ticks from /proc stat files and turns the difference between two readings into a
 * percentage of one core; Begin must succeed before End has a starting point.
 */
#include "bench/cpu_meter.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

bool ReadCpuTicks(const std::string& statPath, long long& ticks)
{
    std::ifstream file(statPath);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command name may hold spaces and parentheses: fields count from the last ')'.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    long long user = 0;
    long long system = 0;
    // Field 3 (state) comes first; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14)
            user = std::atoll(field.c_str());
        if (index == 15)
            system = std::atoll(field.c_str());
    }
    ticks = user + system;
    // The stream has failed if the text ran out before field 15, so a line cut short gives false,
    // though ticks has been overwritten by then.
    return static_cast<bool>(fields);
}

double TicksToSeconds(long long ticks)
{
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool CCpuMeter::Begin()
{
    began = Clock::now();
    return ReadCpuTicks(StatPath(), beganTicks);
}

bool CCpuMeter::End(double& percent)
{
    long long ticks = 0;
    if (!ReadCpuTicks(StatPath(), ticks))
        return false;
    // With 100 ticks a second, 30 ticks over 6 s are 0.3 s of CPU time, or 5 per cent. Several
    // busy threads can bring the result above 100.
    percent = 100 * TicksToSeconds(ticks - beganTicks) / Seconds(Clock::now() - began);
    return true;
}
