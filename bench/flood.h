// flood: input over the window at a steady rate, of one of the kinds that the
// end-to-end tests use (tests/support/input_kinds.h), in each phase, and what
// it costs the program.
//
//   During the animation: input from the window's appearance until the curve
//   is finished, with a close request at closeAtSeconds after the start. The
//   close waits for the curve by design; the figure is the time from the
//   finished curve (the 1024th frame) to the exit. The resident set is read
//   every 10 ms from a second after the window appeared, and its growth to
//   the peak is the other figure.
//
//   In the display phase: input for floodSeconds with the resident set read
//   every 10 ms, then a close request while the input goes on; the figures
//   are the close's time to the exit and the resident set's growth.
#pragma once

#include <string>

#include "bench/session.h"
#include "tests/support/input_kinds.h"

struct FloodPlan {
    std::string kind = "motion";  // a name in tests/support/input_kinds.h
    double rate = 0;              // of that kind, a second; 0: the kind's own
    double floodSeconds = 10;
    double closeAtSeconds = 5;
};

// The rates of a kind of input (input_kinds.h), with rate instead of its own
// where it is not 0 and the kind is of one input. False for an unknown kind.
bool RatesOf(const FloodPlan& plan, CInputRates& rates);

// Returns the driver's exit status: 0 the targets met, 2 one missed, 1 failed.
int Flood(const Program& program, const FloodPlan& plan);
