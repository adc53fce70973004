// The display run: a program left to finish its animation, then sampled in its
// display phase (CPU over a stretch of time) before a close request, whose
// time to the exit is taken.
#pragma once

#include <string>

#include "bench/session.h"

struct DisplayFigures {
    double cpuPercent = 0;  // of one core
    double closeToExitMilliseconds = 0;
    double displayBeganSeconds = 0;
};

bool MeasureDisplay(const Program& program, double sampleSeconds, DisplayFigures& figures,
                    std::string& error);
