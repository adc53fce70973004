// burst: a burst of pointer motion queued in a program's display phase, then a
// close request; the time to the exit says how long the queue held the close.
// The display loop takes a run of motion events as one, so it should be a few
// display passes, whatever the burst's length.
#pragma once

#include "bench/session.h"

// Returns the driver's exit status: 0 measured, 1 failed.
int Burst(const Program& program, int count);
