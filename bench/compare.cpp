/*
 * Measures two programs in alternating pairs and turns the results into a verdict. For each
 * program of a pair MeasureProgram makes one animation run and one display run, adds the figures
 * to that program's Series and pools its frame intervals. Compare then prints the table and the
 * pacing from these, draws the picture if asked, and combines the two verdicts into the exit
 * status.
 */
#include "bench/compare.h"

#include <cstdio>

#include "bench/interval_plot.h"
#include "bench/pacing.h"
#include "bench/report.h"

namespace {

bool MeasureProgram(const Program& program, double sampleSeconds, int pair, Series& series,
                    FrameIntervals& intervals)
{
    AnimationFigures animation;
    DisplayFigures display;
    std::string error;
    if (!MeasureAnimation(program, animation, error) ||
        !MeasureDisplay(program, sampleSeconds, display, error)) {
        (void)std::fprintf(stderr, "%s: %s\n", program.name.c_str(), error.c_str());
        return false;
    }
    // Reached only when both runs succeeded, so a failed display run leaves no animation figures
    // behind without their counterpart.
    series.Add(animation, display);
    intervals.animation.insert(intervals.animation.end(), display.intervals.animation.begin(),
                               display.intervals.animation.end());
    intervals.display.insert(intervals.display.end(), display.intervals.display.begin(),
                             display.intervals.display.end());
    // The two p99 values here come from this run's intervals alone, while the pacing table at the
    // end works on the intervals pooled over the pairs.
    std::printf("  pair %d %-8s  animation %7.3f s  CPU %6.3f s (main thread %6.3f)  peak RSS "
                "%5.1f MB  window %3.0f ms, stays %3.0f ms (%d)  |  display phase from %6.3f s: "
                "CPU %5.2f %%, "
                "close to exit %3.0f ms, ping answered after %.3f s  |  frame interval p99 "
                "%.2f ms (animation), %.2f ms (display)\n",
                pair, program.name.c_str(), animation.seconds, animation.cpuSeconds,
                animation.mainThreadCpuSeconds, animation.peakRssMegabytes,
                animation.mappedMilliseconds, animation.stayingMappedMilliseconds,
                animation.windowsMapped, display.displayBeganSeconds, display.cpuPercent,
                display.closeToExitMilliseconds, display.pingAnsweredSeconds,
                SpreadOf(display.intervals.animation).p99, SpreadOf(display.intervals.display).p99);
    (void)std::fflush(stdout);
    return true;
}

}  // namespace

int Compare(const Program& real, const Program& bare, int pairs, double sampleSeconds,
            const std::string& plotPath)
{
    std::printf("%d pairs; each pair alternates which program goes first. Display-phase CPU "
                "sampled for %.1f s in each run.\n",
                pairs, sampleSeconds);
    Series realSeries;
    Series bareSeries;
    FrameIntervals realIntervals;
    FrameIntervals bareIntervals;
    for (int pair = 1; pair <= pairs; ++pair) {
        // Pairs count from 1, so pairs 1 and 3 run real first and pair 2 runs bare first. Each
        // program's series and intervals are chosen by the same flag as the program, and these
        // choices must stay in step or one program's figures land in the other's table.
        const bool realFirst = pair % 2 == 1;
        if (!MeasureProgram(realFirst ? real : bare, sampleSeconds, pair,
                            realFirst ? realSeries : bareSeries,
                            realFirst ? realIntervals : bareIntervals) ||
            !MeasureProgram(realFirst ? bare : real, sampleSeconds, pair,
                            realFirst ? bareSeries : realSeries,
                            realFirst ? bareIntervals : realIntervals))
            return 1;
    }
    // Both verdicts are taken before they are combined: calling the two functions inside the final
    // && would leave out the pacing table whenever the first one missed its targets.
    const bool tableMet = PrintComparison(pairs, realSeries, bareSeries);
    const bool pacingMet = PrintPacing(pairs, realIntervals, bareIntervals);
    if (!plotPath.empty()) {
        std::string error;
        // A picture that was asked for and cannot be drawn counts as a failure: the status is 1
        // even when the targets were met, though both tables are printed by then.
        if (!WriteIntervalPlot(plotPath, realIntervals, bareIntervals, error)) {
            (void)std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("  the distribution of the intervals is drawn in %s\n", plotPath.c_str());
    }
    return tableMet && pacingMet ? 0 : 2;
}
