// flood: pointer motion over the window at a steady rate, 1000 events a second
// by default, in each phase, and what it costs the program.
//
//   During the animation: motion from the window's appearance until the curve
//   is finished, with a close request at closeAtSeconds after the start. The
//   close waits for the curve by design; the figure is the time from the
//   finished curve (the 1024th frame) to the exit.
//
//   In the display phase: motion for floodSeconds with the resident set read
//   every 10 ms, then a close request on the beat after the last motion; the
//   figures are the close's time to the exit and the resident set's start,
//   peak and end.
#pragma once

#include "bench/session.h"

struct FloodPlan {
    double rate = 1000;  // motion events a second
    double floodSeconds = 10;
    double closeAtSeconds = 5;
};

// Returns the driver's exit status: 0 the targets met, 2 one missed, 1 failed.
int Flood(const Program& program, const FloodPlan& plan);
