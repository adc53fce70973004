/*
 * Sorts the gaps between presented frames into the animation's and the display phase's, reduces
 * each list to percentiles and judges trevane2 against the bare program. FrameIntervals::Add
 * appends, so the intervals of several runs can be pooled before PrintPacing puts each list
 * through SpreadOf and tests the results. IntervalsBetween stands apart: it selects by time and
 * ignores phases.
 */
#include "bench/pacing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "bench/report.h"
#include "bench/session.h"

namespace {

// The targets: trevane2's 99th percentile no more than this far above the bare
// program's (below it is no fault: the two differ only by the curve, and a
// lower figure is noise), and no interval in a quiet run longer than the other.
constexpr double kP99MarginMs = 1.5;
constexpr double kLongestMs = 40;

}  // namespace

void FrameIntervals::Add(const std::vector<Clock::time_point>& frames, Clock::time_point until)
{
    // Frame times must ascend, as the loop stops at the first one after until. 1024 frames give
    // 1023 animation intervals; the gap ending at index 1024 is the first display one.
    for (size_t frame = 1; frame < frames.size() && frames[frame] <= until; ++frame) {
        const double interval = 1000 * Seconds(frames[frame] - frames[frame - 1]);
        (frame < static_cast<size_t>(kAnimationFrames) ? animation : display).push_back(interval);
    }
}

std::vector<double> IntervalsBetween(const std::vector<Clock::time_point>& frames,
                                     Clock::time_point from, Clock::time_point until)
{
    std::vector<double> intervals;
    // Both ends must lie in the range: a gap that began before from is left out.
    for (size_t frame = 1; frame < frames.size() && frames[frame] <= until; ++frame)
        if (frames[frame - 1] >= from)
            intervals.push_back(1000 * Seconds(frames[frame] - frames[frame - 1]));
    return intervals;
}

// Sorts its own copy, so the caller's list keeps its order; an empty list gives zeros.
Spread SpreadOf(std::vector<double> intervals)
{
    Spread spread;
    if (intervals.empty())
        return spread;
    std::sort(intervals.begin(), intervals.end());
    // With 10 intervals p50 is rank 5, at index 4, and p95 rounds 9.5 up to rank 10, the longest.
    // The minimum rank of 1 keeps the subtraction from wrapping below zero.
    const auto rank = [&](double percent) {
        const auto index =
            static_cast<size_t>(std::ceil(percent / 100 * static_cast<double>(intervals.size())));
        return intervals[std::max<size_t>(index, 1) - 1];
    };
    spread.p50 = rank(50);
    spread.p95 = rank(95);
    spread.p99 = rank(99);
    spread.max = intervals.back();
    return spread;
}

bool PrintPacing(int runs, const FrameIntervals& real, const FrameIntervals& bare)
{
    std::printf("\nFrame intervals (ms) of %d display runs each, as the X server's DAMAGE "
                "notices arrived\n",
                runs);
    std::printf("  %-22s%10s%9s%9s%9s%9s  target\n", "", "intervals", "p50", "p95", "p99", "max");
    bool met = true;
    const struct {
        const char* phase;
        const std::vector<double>& real;
        const std::vector<double>& bare;
    } phases[] = {{"animation", real.animation, bare.animation},
                  {"display", real.display, bare.display}};
    for (const auto& phase : phases) {
        const Spread ofReal = SpreadOf(phase.real);
        const Spread ofBare = SpreadOf(phase.bare);
        for (const auto& [name, spread, count] :
             {std::make_tuple("trevane2", ofReal, phase.real.size()),
              std::make_tuple("bare", ofBare, phase.bare.size())})
            std::printf("  %-9s %-12s%10zu%9.2f%9.2f%9.2f%9.2f\n", phase.phase, name, count,
                        spread.p50, spread.p95, spread.p99, spread.max);
        // One-sided: 21.9 ms against 20.6 ms is +1.3 and passes, as does any negative difference.
        const bool p99Met = ofReal.p99 - ofBare.p99 <= kP99MarginMs;
        const bool longestMet = ofReal.max <= kLongestMs;
        std::printf("  %-9s p99 difference %+6.2f ms  <= +%.1f ms  %s;  longest %6.2f ms  "
                    "<= %.0f ms  %s\n",
                    phase.phase, ofReal.p99 - ofBare.p99, kP99MarginMs, Verdict(p99Met), ofReal.max,
                    kLongestMs, Verdict(longestMet));
        // A miss is remembered rather than returned at once, so that both phases get printed.
        met = met && p99Met && longestMet;
    }
    return met;
}
