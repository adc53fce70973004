#include "bench/flood.h"

#include <algorithm>
#include <cstdio>

#include "bench/motion_path.h"
#include "bench/pacing.h"
#include "bench/report.h"
#include "bench/rss_watch.h"

namespace {

// Both close requests must end the program within this of the moment it can
// first act on them: the finished curve, or the request itself.
constexpr double kCloseTargetMs = 100;
constexpr double kRssGrowthTargetMb = 1;

// A program that takes one event per pass, 20 ms each, needs that long per
// queued event to reach the close request.
double ExitTimeout(long queuedEvents)
{
    return kCloseTimeoutSeconds + 0.03 * static_cast<double>(queuedEvents);
}

bool FloodAnimation(const Program& program, const FloodPlan& plan, bool& met)
{
    std::string error;
    CSession session;
    if (!session.Start(program, error) || !session.WaitForWindow(error)) {
        (void)std::fprintf(stderr, "flood: %s\n", error.c_str());
        return false;
    }
    const Clock::time_point began = Clock::now();
    const Clock::time_point closeAt = After(session.child.StartTime(), plan.closeAtSeconds);
    const auto& frames = session.watch.FrameTimes();
    long motions = 0;
    bool closeRequested = false;
    // Fixed beats from the start: a late beat does not push the next ones back.
    for (long beat = 1; frames.size() < static_cast<size_t>(kAnimationFrames); ++beat) {
        if (session.WaitUntil(After(began, static_cast<double>(beat) / plan.rate)) ==
            CSession::Outcome::Ended)
            break;
        if (!closeRequested && Clock::now() >= closeAt) {
            session.watch.RequestClose();
            closeRequested = true;
        }
        const PathPoint point = MotionPathPoint(beat);
        session.watch.MovePointer(point.x, point.y);
        session.watch.Flush();
        ++motions;
    }
    const double motionSeconds = Seconds(Clock::now() - began);
    if (!closeRequested)
        session.watch.RequestClose();  // a program faster than the plan
    if (!session.WaitForExit(ExitTimeout(motions), error)) {
        (void)std::fprintf(stderr, "flood: %s\n", error.c_str());
        return false;
    }
    if (frames.size() < static_cast<size_t>(kAnimationFrames)) {
        (void)std::fprintf(stderr,
                           "flood: the program ended after %zu frames, before the curve was "
                           "complete\n",
                           frames.size());
        return false;
    }
    const Clock::time_point finished = frames[kAnimationFrames - 1];
    const double finishedToExitMs = 1000 * Seconds(session.child.Exit().endTime - finished);
    met = finishedToExitMs <= kCloseTargetMs;
    std::printf("flood in the animation: %ld motion events in %.1f s (%.0f a second), close "
                "request at %.1f s\n",
                motions, motionSeconds, static_cast<double>(motions) / motionSeconds,
                plan.closeAtSeconds);
    std::printf("  curve finished at %.3f s, exit at %.3f s; peak RSS of the run %.1f MB\n",
                session.SinceStart(finished), session.child.Exit().elapsedSeconds,
                static_cast<double>(session.child.Exit().peakRssKilobytes) / 1024);
    std::printf("  finished curve to exit %8.1f ms   target <= %.0f ms   %s\n", finishedToExitMs,
                kCloseTargetMs, Verdict(met));
    (void)std::fflush(stdout);
    return true;
}

bool FloodDisplay(const Program& program, const FloodPlan& plan, bool& met)
{
    std::string error;
    CSession session;
    if (!session.StartInDisplayPhase(program, error)) {
        (void)std::fprintf(stderr, "flood: %s\n", error.c_str());
        return false;
    }
    CRssWatch rss(session.child.Pid());
    const Clock::time_point began = Clock::now();
    const Clock::time_point end = After(began, plan.floodSeconds);
    long motions = 0;
    for (long beat = 1;; ++beat) {
        const Clock::time_point at = After(began, static_cast<double>(beat) / plan.rate);
        if (!session.Hold(at, error)) {
            (void)std::fprintf(stderr, "flood: %s\n", error.c_str());
            return false;
        }
        // The close request takes the beat after the last motion: the stream's last event.
        if (at > end)
            break;
        const PathPoint point = MotionPathPoint(beat);
        session.watch.MovePointer(point.x, point.y);
        session.watch.Flush();
        ++motions;
        if (beat % std::max(1L, static_cast<long>(plan.rate / 100)) == 0)
            rss.Sample();
    }
    rss.Sample();
    const Clock::time_point closeRequested = Clock::now();
    session.watch.RequestClose();
    if (!session.WaitForExit(ExitTimeout(motions), error)) {
        (void)std::fprintf(stderr, "flood: %s\n", error.c_str());
        return false;
    }
    const double closeToExitMs = 1000 * Seconds(session.child.Exit().endTime - closeRequested);
    const Spread frames =
        SpreadOf(IntervalsBetween(session.watch.FrameTimes(), began, closeRequested));
    const bool closeMet = closeToExitMs <= kCloseTargetMs;
    const bool rssMet = rss.Growth() <= kRssGrowthTargetMb;
    met = closeMet && rssMet;
    std::printf("flood in the display phase: %ld motion events in %.1f s (%.0f a second), then "
                "a close request\n",
                motions, plan.floodSeconds, static_cast<double>(motions) / plan.floodSeconds);
    std::printf("  frame intervals during the flood: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                frames.p50, frames.p99, frames.max);
    std::printf("  RSS at the start %.1f MB, peak %.1f MB, at the end %.1f MB\n", rss.Start(),
                rss.Peak(), rss.Latest());
    std::printf("  peak RSS growth        %8.3f MB   target <= %.0f MB     %s\n", rss.Growth(),
                kRssGrowthTargetMb, Verdict(rssMet));
    std::printf("  close request to exit  %8.1f ms   target <= %.0f ms   %s\n", closeToExitMs,
                kCloseTargetMs, Verdict(closeMet));
    (void)std::fflush(stdout);
    return true;
}

}  // namespace

int Flood(const Program& program, const FloodPlan& plan)
{
    bool animationMet = false;
    bool displayMet = false;
    if (!FloodAnimation(program, plan, animationMet) || !FloodDisplay(program, plan, displayMet))
        return 1;
    return animationMet && displayMet ? 0 : 2;
}
