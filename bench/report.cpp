/*
 * Gathers the figures of repeated runs and prints them as a table of medians, with three targets
 * that decide the result. Series::Add files one run's figures under their Figure index, and
 * PrintRow later reads the same index from both programs' series. PrintComparison works out the
 * verdicts first, then prints the rows in a fixed order. Both series need at least one run by
 * then, since the range columns read the smallest and largest value of each list.
 */
#include "bench/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

double Median(std::vector<double> values)
{
    // NAN makes every <= comparison built on it false, so a missing median cannot pass a target.
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // An even count averages the two middle values: for 1, 2, 4, 9 middle is 2, giving (2 + 4) / 2
    // = 3.
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

const char* Verdict(bool met) { return met ? "PASS" : "MISS"; }

// Each call appends one value to every list, so the lists stay equally long and one position means
// the same run in all of them.
void Series::Add(const AnimationFigures& a, const DisplayFigures& d)
{
    runs[kAnimation].push_back(a.seconds);
    runs[kCpu].push_back(a.cpuSeconds);
    runs[kMainThreadCpu].push_back(a.mainThreadCpuSeconds);
    runs[kRss].push_back(a.peakRssMegabytes);
    runs[kDisplayCpu].push_back(d.cpuPercent);
    runs[kMapped].push_back(a.mappedMilliseconds);
    runs[kStayingMapped].push_back(a.stayingMappedMilliseconds);
    runs[kCloseToExit].push_back(d.closeToExitMilliseconds);
    runs[kDisplayBegan].push_back(d.displayBeganSeconds);
    runs[kPingAnswered].push_back(d.pingAnsweredSeconds);
}

// Needs at least one run: on an empty list min_element returns end(), which must not be
// dereferenced. High has the same rule.
double Series::Low(Figure figure) const
{
    return *std::min_element(runs[figure].begin(), runs[figure].end());
}

double Series::High(Figure figure) const
{
    return *std::max_element(runs[figure].begin(), runs[figure].end());
}

namespace {

struct Row {
    const char* label;
    Series::Figure figure;
    // Applies to the medians and the ranges; the comparison column has its own fixed precision.
    int decimals;
    bool byDifference;  // real minus bare instead of real over bare
};

// Leaves the line open: the caller ends it with a target and verdict, or with a bare newline.
void PrintRow(const Row& row, const Series& real, const Series& bare)
{
    const double realMedian = real.Median(row.figure);
    const double bareMedian = bare.Median(row.figure);
    std::printf("  %-27s%10.*f%10.*f", row.label, row.decimals, realMedian, row.decimals,
                bareMedian);
    if (row.byDifference)
        std::printf("  %+9.2f", realMedian - bareMedian);
    else
        std::printf("  %9.4f", realMedian / bareMedian);
    // Each range is built as one string first, so that low and high are right-aligned together as
    // a single column.
    for (const Series* series : {&real, &bare}) {
        char range[64];
        (void)std::snprintf(range, sizeof range, "%.*f-%.*f", row.decimals, series->Low(row.figure),
                            row.decimals, series->High(row.figure));
        std::printf(" %17s", range);
    }
}

}  // namespace

bool PrintComparison(int pairs, const Series& real, const Series& bare)
{
    // A ratio of medians, not a median of per-pair ratios: the pairing of the runs plays no part
    // here.
    const double animationRatio = real.Median(Series::kAnimation) / bare.Median(Series::kAnimation);
    const double cpuRatio = real.Median(Series::kCpu) / bare.Median(Series::kCpu);
    const double rssDifference = real.Median(Series::kRss) - bare.Median(Series::kRss);
    // Two-sided, unlike the other targets: 1.015 passes, but 0.97 misses although it is faster.
    const bool animationMet = std::fabs(animationRatio - 1) <= 0.02;
    const bool cpuMet = cpuRatio <= 1.10;
    const bool rssMet = rssDifference <= 5;

    std::printf("\nMedians of %d runs each     %10s%10s  %9s %17s %17s  target\n", pairs,
                "trevane2", "bare", "real/bare", "range trevane2", "range bare");
    PrintRow({"animation length (s)", Series::kAnimation, 3, false}, real, bare);
    std::printf("  ratio 1 +- 2 %%      %s\n", Verdict(animationMet));
    // For information only: a median of 20.992 s prints as 1.0250, and no verdict depends on it.
    std::printf("  %-27s%10.4f%10.4f\n", "  ratio to 20.48 s",
                real.Median(Series::kAnimation) / kAnimationFloorSeconds,
                bare.Median(Series::kAnimation) / kAnimationFloorSeconds);
    PrintRow({"CPU, user + sys (s)", Series::kCpu, 3, false}, real, bare);
    std::printf("  ratio <= 1.10       %s\n", Verdict(cpuMet));
    PrintRow({"  of it the main thread (s)", Series::kMainThreadCpu, 3, false}, real, bare);
    std::printf("\n");
    PrintRow({"peak RSS (MB)", Series::kRss, 1, true}, real, bare);
    std::printf("  difference <= 5 MB  %s\n", Verdict(rssMet));
    // The rows from here on carry no target and do not affect the result.
    PrintRow({"display-phase CPU (% core)", Series::kDisplayCpu, 2, false}, real, bare);
    std::printf("\n");
    PrintRow({"window first mapped (ms)", Series::kMapped, 0, false}, real, bare);
    std::printf("\n");
    PrintRow({"  the one that stays (ms)", Series::kStayingMapped, 0, false}, real, bare);
    std::printf("\n");
    PrintRow({"display: close to exit (ms)", Series::kCloseToExit, 0, false}, real, bare);
    std::printf("\n");
    PrintRow({"display phase began at (s)", Series::kDisplayBegan, 3, false}, real, bare);
    std::printf("\n");
    PrintRow({"ping answered after (s)", Series::kPingAnswered, 3, false}, real, bare);
    std::printf("\n");
    return animationMet && cpuMet && rssMet;
}
