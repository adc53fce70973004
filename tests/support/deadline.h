// CDeadline is how long a test waits for something before it calls it hung:
// a number of seconds on an idle machine, counted on a clock that slows down
// with the machine's load. Each second that passes counts in full while the
// load average is at most the number of cores, and as cores / load of a
// second above that, the share of a core that each runnable task gets then.
// So a busy machine stretches a wait as it stretches the run it waits for,
// and never makes a test fail that would pass on an idle one; only a run that
// would never get there meets the deadline. Every wait of the harness (the
// child processes, the runs, the servers) is counted this way, and a wait
// that ends says what it waited for, how long and at what load (Report).
#pragma once

#include <chrono>
#include <string>

class CDeadline {
public:
    using Clock = std::chrono::steady_clock;

    explicit CDeadline(double idleSeconds);

    // Counts the time since the last call at the load of now; true once the
    // seconds are used up. Call it at least every second or so while waiting.
    bool Passed();
    double WaitedSeconds() const;
    // The seconds still to count: the least wall time left.
    double LeftSeconds() const;

    // "waited 341.2 s for WHAT (120.0 s counted at the load); load average
    // 143.21 120.10 80.33 on 15 cores"
    std::string Report(const std::string& awaited) const;

    // The machine's load averages over 1, 5 and 15 minutes and its cores, as
    // Report writes them.
    static std::string Load();

private:
    double seconds;
    double counted = 0;
    Clock::time_point start;
    Clock::time_point last;
};
