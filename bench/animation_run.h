// The animation run: a program started in its own server and asked to close
// as soon as its window appears. The close waits for the display loop, so the
// run lasts the animation plus a few display passes and shut-down.
#pragma once

#include <string>

#include "bench/session.h"

struct AnimationFigures {
    double seconds = 0;  // start to exit
    double cpuSeconds = 0;
    // The thread that runs the program's own code; the rest of the CPU goes to
    // the renderer's worker threads. Read at most 0.1 s before the exit.
    double mainThreadCpuSeconds = 0;
    double peakRssMegabytes = 0;
    double mappedMilliseconds = 0;         // the first window, however briefly
    double stayingMappedMilliseconds = 0;  // the window that stays
    int windowsMapped = 0;                 // more than one when SDL replaced its window
};

bool MeasureAnimation(const Program& program, AnimationFigures& figures, std::string& error);
