/*
 * Reads a process's resident set from /proc and keeps the first, highest and latest readings.
 */
#include "bench/rss_watch.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

long ReadRssKilobytes(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(file, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

CRssWatch::CRssWatch(pid_t watched)
    : pid(watched), start(ReadRssKilobytes(pid)), peak(start), latest(start)
{
}

void CRssWatch::Sample()
{
    latest = ReadRssKilobytes(pid);
    // A failed reading of -1 shows in latest but cannot lower the peak.
    peak = std::max(peak, latest);
}
