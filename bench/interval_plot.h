// Draws the distribution of frame intervals as an SVG picture with gnuplot:
// for each phase a panel with one line per program, the share of intervals
// longer than a given length on a logarithmic scale, so that the tail a
// viewer notices as a stutter is as readable as the bulk. The numbers go
// first to a data file next to the picture (frame-intervals.svg:
// frame-intervals.dat), which gnuplot reads and which stays for a reader.
#pragma once

#include <string>

#include "bench/pacing.h"

bool WriteIntervalPlot(const std::string& path, const FrameIntervals& real,
                       const FrameIntervals& bare, std::string& error);
