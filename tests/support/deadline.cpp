/*
 * Passed() adds the time since its previous call, scaled by Share(), to a running count and
 * compares that with the allowance. LeftSeconds() and Report() only read the count, so it is as
 * old as the last Passed() call.
 */
#include "tests/support/deadline.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

double Cores()
{
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<double>(online) : 1.0;
}

// The share of a core that a runnable task gets now, at most 1.
double Share()
{
    double load = 0;
    // An unreadable load counts time in full, so the deadline still arrives.
    if (getloadavg(&load, 1) != 1 || load <= Cores())
        return 1.0;
    return Cores() / load;
}

}  // namespace

CDeadline::CDeadline(double idleSeconds) : seconds(idleSeconds), start(Clock::now()), last(start) {}

bool CDeadline::Passed()
{
    const Clock::time_point now = Clock::now();
    // One load reading weighs the whole gap: 2 s at load 30 on 15 cores adds 1 s.
    counted += std::chrono::duration<double>(now - last).count() * Share();
    last = now;
    return counted >= seconds;
}

double CDeadline::WaitedSeconds() const
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The last step can carry the count past the allowance, hence the floor of 0.
double CDeadline::LeftSeconds() const { return std::max(0.0, seconds - counted); }

std::string CDeadline::Report(const std::string& awaited) const
{
    char text[160];
    (void)std::snprintf(text, sizeof text, "waited %.1f s for ", WaitedSeconds());
    // Copied out before text is reused; awaited may be any length.
    std::string report = text + awaited;
    (void)std::snprintf(text, sizeof text, " (%.1f s counted at the load); ", counted);
    return report + text + Load();
}

std::string CDeadline::Load()
{
    double loads[3] = {0, 0, 0};
    char text[120];
    if (getloadavg(loads, 3) != 3)
        (void)std::snprintf(text, sizeof text, "load average unknown, %.0f cores", Cores());
    else
        (void)std::snprintf(text, sizeof text, "load average %.2f %.2f %.2f on %.0f cores",
                            loads[0], loads[1], loads[2], Cores());
    return text;
}
