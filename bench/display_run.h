// The display run: a program left to finish its animation, then sampled in its
// display phase (CPU over a stretch of time) before a close request, whose
// time to the exit is taken. The frames of both phases are kept for the
// pacing table, and a ping sent when the window appeared says whether the
// program answered its window system during the animation.
#pragma once

#include <string>

#include "bench/pacing.h"
#include "bench/session.h"

struct DisplayFigures {
    double cpuPercent = 0;  // of one core
    double closeToExitMilliseconds = 0;
    double displayBeganSeconds = 0;  // the display loop's first frame
    double pingAnsweredSeconds = 0;  // after the window appeared
    FrameIntervals intervals;
};

bool MeasureDisplay(const Program& program, double sampleSeconds, DisplayFigures& figures,
                    std::string& error);
