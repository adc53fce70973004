// The driver's one clock and the two conversions it needs: every time it takes
// is a steady_clock point, every figure it prints is in seconds or below.
#pragma once

#include <chrono>

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

inline Clock::time_point After(Clock::time_point from, double seconds)
{
    return from +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}
