// Frame pacing: the intervals between the frames a program presented, as the
// X server saw them arrive (CWindowWatch::FrameTimes), split into the
// animation's and the display phase's, and the table that compares trevane2's
// with the bare program's.
#pragma once

#include <vector>

#include "bench/clock.h"

// In milliseconds. An interval belongs to the phase of the frame that ends it:
// the animation's are those between its 1024 frames, the display phase's begin
// with the one from the last leaf's frame to the display loop's first.
struct FrameIntervals {
    std::vector<double> animation;
    std::vector<double> display;

    // Adds the intervals between the frames shown before until.
    void Add(const std::vector<Clock::time_point>& frames, Clock::time_point until);
};

// The intervals between the frames shown from from to until.
std::vector<double> IntervalsBetween(const std::vector<Clock::time_point>& frames,
                                     Clock::time_point from, Clock::time_point until);

struct Spread {
    double p50 = 0;
    double p95 = 0;
    double p99 = 0;
    double max = 0;
};

// Nearest-rank percentiles.
Spread SpreadOf(std::vector<double> intervals);

// Prints the table of both programs in both phases with the targets; true
// when they were met.
bool PrintPacing(int runs, const FrameIntervals& real, const FrameIntervals& bare);
