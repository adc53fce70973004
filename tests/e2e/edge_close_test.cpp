// A window manager's close request sent at the edge of the curve: a few
// milliseconds before the last leaf is shown, as it is shown, a few after,
// during the last pause, and as that pause ends, where the animation's last
// pump and the display loop's first poll meet.
// Wherever it falls, the run must end with status 0, and the quit be taken
// within two display passes of when it is due: the end of the curve, or the
// request when that comes later. The SDL shim's trace says when the last leaf
// was shown and counts the passes, never the wall clock; the request is timed
// from the pace of the leaves before it, read from the trace as the run goes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_setup.h"
#include "tests/support/program_run.h"
#include "tests/support/sdl_trace.h"

namespace {

using Clock = CProgramRun::Clock;

struct CEdgeCase {
    const char* name;
    int offsetMs;  // when the request is sent, from the last leaf's present
};

const CEdgeCase edgeCases[] = {
    {"TenMsBeforeTheLastLeaf", -10}, {"FiveMsBeforeTheLastLeaf", -5}, {"AsTheLastLeafIsShown", 0},
    {"FiveMsAfterTheLastLeaf", 5},   {"TenMsAfterTheLastLeaf", 10},   {"AsTheLastPauseEnds", 20},
};

void PrintTo(const CEdgeCase& row, std::ostream* out) { *out << row.name; }

double MsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Follows the trace until the leaf before the last has been shown, and
// foresees the last one's present from the pace of the leaves before it:
// each leaf is its drawing, its present and a pause of 20 ms. A test slowed
// down by a loaded machine may see the last leaf already: it then has it.
void ForeseeLastLeaf(CProgramRun& run, const std::string& tracePath, Clock::time_point& foreseen)
{
    SleepUntil(run, lastLeafSeconds - 1.0);
    CSdlTrace trace;
    std::string error;
    std::vector<Clock::time_point> presents;
    CDeadline deadline(timeoutSeconds);
    for (std::size_t read = 0;;) {
        ASSERT_FALSE(deadline.Passed()) << deadline.Report("the leaf before the last");
        ASSERT_FALSE(run.program.Wait(0)) << "the program ended during the animation";
        ASSERT_TRUE(trace.ReadMore(tracePath, error)) << error;
        for (; read < trace.Calls().size(); ++read)
            if (trace.Calls()[read].function == "SDL_RenderPresent")
                presents.push_back(TraceTime(trace.Calls()[read]));
        if (presents.size() >= static_cast<std::size_t>(leafCount - 1))
            break;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (presents.size() >= static_cast<std::size_t>(leafCount)) {
        foreseen = presents[leafCount - 1];
        return;
    }
    // The median of the last few leaves' intervals: one slow leaf does not move it.
    std::vector<Clock::duration> intervals;
    for (std::size_t i = presents.size() - 8; i < presents.size(); ++i)
        intervals.push_back(presents[i] - presents[i - 1]);
    std::nth_element(intervals.begin(), intervals.begin() + 4, intervals.end());
    foreseen = presents.back() + intervals[4];
}

using CloseAtTheEdgeOfTheCurve = testing::TestWithParam<CEdgeCase>;

TEST_P(CloseAtTheEdgeOfTheCurve, IsTakenWithinTwoPassesOfWhenItIsDue)
{
    const CEdgeCase& row = GetParam();
    const std::string tracePath = TestFilePath("trace");
    CProgramRun run;
    std::string error;
    ASSERT_TRUE(run.Start(programPath, TracedEnvironment(tracePath), error)) << error;
    ASSERT_TRUE(run.WaitForWindow("Trevane 2", timeoutSeconds)) << NoWindowReason(run);
    Clock::time_point foreseen;
    ASSERT_NO_FATAL_FAILURE(ForeseeLastLeaf(run, tracePath, foreseen));
    std::this_thread::sleep_until(foreseen + std::chrono::milliseconds(row.offsetMs));
    // Made once the X server has it (RequestClose waits for that).
    const Clock::time_point sent = Clock::now();
    ASSERT_TRUE(run.watch.RequestClose());
    const Clock::time_point requested = Clock::now();

    // A lost request leaves the program in its display loop: a second one
    // tells a lost request from a program that no longer polls.
    if (!run.program.Wait(timeoutSeconds)) {
        ASSERT_TRUE(run.watch.RequestClose());
        const bool endedBySecond = run.program.Wait(10);
        FAIL() << "the close request was never taken ("
               << run.program.TimedOut("the end after the first") << "); a second one "
               << (endedBySecond ? "ended the run" : "did not end it either") << "; the trace is "
               << tracePath;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitAfterTheCurve(run));

    CSdlTrace trace;
    ASSERT_TRUE(trace.Read(tracePath, error)) << error;
    ASSERT_LT(trace.QuitTaken(), trace.Calls().size())
        << "no poll took the quit request; the trace is " << tracePath;
    const Clock::time_point lastLeaf = LeafShown(trace, leafCount);
    ASSERT_NE(lastLeaf, Clock::time_point::max()) << "the trace has fewer than 1024 presents";
    // The last pump of the animation, after the last leaf's pause.
    std::size_t lastPump = 0;
    while (lastPump < trace.Calls().size() && TraceTime(trace.Calls()[lastPump]) <= lastLeaf)
        ++lastPump;
    lastPump = trace.Find("SDL_PumpEvents", lastPump);
    ASSERT_LT(lastPump, trace.Calls().size()) << "the animation never pumped after its last leaf";
    const Clock::time_point due = std::max(requested, lastLeaf);
    const std::size_t passes = PassesUntilTheQuit(trace, due);
    EXPECT_LE(passes, duePasses) << "the quit was taken late; the trace is " << tracePath;
    // One line to count over many runs: where the request fell and when it was taken.
    std::printf("edge close: planned %+d ms, sent %+.1f ms and made %+.1f ms from the last leaf "
                "(foreseen %+.1f ms off, the animation's last pump at %+.1f ms); taken on display "
                "pass %zu after it was due\n",
                row.offsetMs, MsBetween(lastLeaf, sent), MsBetween(lastLeaf, requested),
                MsBetween(lastLeaf, foreseen),
                MsBetween(lastLeaf, TraceTime(trace.Calls()[lastPump])), passes);
}

INSTANTIATE_TEST_SUITE_P(Offsets, CloseAtTheEdgeOfTheCurve, testing::ValuesIn(edgeCases),
                         [](const testing::TestParamInfo<CEdgeCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
