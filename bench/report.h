// The report: the comparison's table of medians, ratios and targets, and the
// small statistics every table of the driver is made of.
#pragma once

#include <vector>

#include "bench/animation_run.h"
#include "bench/display_run.h"

double Median(std::vector<double> values);
const char* Verdict(bool met);

// The figures of every run of one program, in the order of the table.
struct Series {
    enum Figure {
        kAnimation,
        kCpu,
        kMainThreadCpu,
        kRss,
        kDisplayCpu,
        kMapped,
        kStayingMapped,
        kCloseToExit,
        kDisplayBegan,
        kPingAnswered,
        kFigures
    };
    std::vector<double> runs[kFigures];

    void Add(const AnimationFigures& a, const DisplayFigures& d);
    double Median(Figure figure) const { return ::Median(runs[figure]); }
    double Low(Figure figure) const;
    double High(Figure figure) const;
};

// Prints the table of the comparison; true when every target was met.
bool PrintComparison(int pairs, const Series& real, const Series& bare);
