// compare: trevane2 and the bare program run one after the other, in pairs,
// each pair alternating which goes first. Every run of a program is an
// animation run and a display run; the report takes the medians, and the
// frame intervals of the display runs, pooled, make the pacing table and,
// when plotPath is not empty, its picture.
#pragma once

#include <string>

#include "bench/session.h"

// Returns the driver's exit status: 0 all targets met, 2 one missed, 1 a
// measurement failed.
int Compare(const Program& real, const Program& bare, int pairs, double sampleSeconds,
            const std::string& plotPath);
