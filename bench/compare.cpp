#include "bench/compare.h"

#include <cstdio>

#include "bench/report.h"

namespace {

bool MeasureProgram(const Program& program, double sampleSeconds, int pair, Series& series)
{
    AnimationFigures animation;
    DisplayFigures display;
    std::string error;
    if (!MeasureAnimation(program, animation, error) ||
        !MeasureDisplay(program, sampleSeconds, display, error)) {
        std::fprintf(stderr, "%s: %s\n", program.name.c_str(), error.c_str());
        return false;
    }
    series.Add(animation, display);
    std::printf("  pair %d %-8s  animation %7.3f s  CPU %6.3f s (main thread %6.3f)  peak RSS "
                "%5.1f MB  window %3.0f ms, stays %3.0f ms (%d)  |  display phase from %6.3f s: "
                "CPU %5.2f %%, "
                "close to exit %3.0f ms\n",
                pair, program.name.c_str(), animation.seconds, animation.cpuSeconds,
                animation.mainThreadCpuSeconds, animation.peakRssMegabytes,
                animation.mappedMilliseconds, animation.stayingMappedMilliseconds,
                animation.windowsMapped, display.displayBeganSeconds, display.cpuPercent,
                display.closeToExitMilliseconds);
    std::fflush(stdout);
    return true;
}

}  // namespace

int Compare(const Program& real, const Program& bare, int pairs, double sampleSeconds)
{
    std::printf("%d pairs; each pair alternates which program goes first. Display-phase CPU "
                "sampled for %.1f s in each run.\n",
                pairs, sampleSeconds);
    Series realSeries;
    Series bareSeries;
    for (int pair = 1; pair <= pairs; ++pair) {
        const bool realFirst = pair % 2 == 1;
        if (!MeasureProgram(realFirst ? real : bare, sampleSeconds, pair,
                            realFirst ? realSeries : bareSeries) ||
            !MeasureProgram(realFirst ? bare : real, sampleSeconds, pair,
                            realFirst ? bareSeries : realSeries))
            return 1;
    }
    return PrintComparison(pairs, realSeries, bareSeries) ? 0 : 2;
}
