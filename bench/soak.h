// soak: a program's display phase held for minutes under steady pointer motion
// over its window (20 events a second on fixed beats), with its resident set
// read at every beat, then a close request at the end of the stream.
#pragma once

#include "bench/session.h"

// Returns the driver's exit status: 0 the targets met, 2 one missed, 1 failed.
int Soak(const Program& program, double minutes);
