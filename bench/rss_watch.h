// CRssWatch follows the resident set of a running process through
// /proc/PID/status: where it started, its peak and its latest reading.
#pragma once

#include <sys/types.h>

// The resident set now, in kilobytes; -1 once the process has gone.
long ReadRssKilobytes(pid_t pid);

class CRssWatch {
public:
    // Takes the first reading, the baseline.
    explicit CRssWatch(pid_t watched);
    // Takes a reading; the peak follows it.
    void Sample();

    // In megabytes.
    double Start() const { return Megabytes(start); }
    double Peak() const { return Megabytes(peak); }
    double Latest() const { return Megabytes(latest); }
    double Growth() const { return Megabytes(peak - start); }

private:
    static double Megabytes(long kilobytes) { return static_cast<double>(kilobytes) / 1024; }

    pid_t pid;
    long start;
    long peak;
    long latest;
};
