/*
 * Floods the program with input in two separate runs, one for each phase, and reports how promptly
 * it closes and how much its resident set grows. Flood first turns the plan into rates that both
 * runs share. Each run opens a session, starts the input, samples memory on a 10 ms beat, requests
 * the close and stops the input only after the exit. A run that cannot be measured ends the
 * command with 1, whereas a missed target is only remembered for the final status.
 */
#include "bench/flood.h"

#include <cstdio>
#include <optional>

#include "bench/pacing.h"
#include "bench/report.h"
#include "bench/rss_watch.h"

namespace {

// Both close requests must end the program within this of the moment it can
// first act on them: the finished curve, or the request itself.
constexpr double kCloseTargetMs = 100;
constexpr double kRssGrowthTargetMb = 1;
// What start-up still allocates after the window appears is not the input's.
constexpr double kRssSettleSeconds = 1;

// The rectangle is the 640 by 480 window less a margin of 10 pixels on each side: 640 - 20 = 620
// and 480 - 20 = 460. HasWindow is tested first, so the origin is asked for only when there is a
// window.
bool StartInput(CSession& session, const CInputRates& rates, CInputFlood& input, std::string& error)
{
    // The window's client area, as the test's input covers it.
    return session.run.watch.HasWindow() &&
           input.Start(session.run.server.Display(), session.run.watch.OriginX() + 10,
                       session.run.watch.OriginY() + 10, 620, 460, rates, error);
}

// The return value says whether the run could be measured, and met whether both targets held. The
// caller may read met only after true, since the early returns leave it untouched.
bool FloodAnimation(const Program& program, const FloodPlan& plan, const CInputRates& rates,
                    bool& met)
{
    std::string error;
    CSession session;
    CInputFlood input;
    if (!session.Start(program, error) || !session.WaitForWindow(error) ||
        !StartInput(session, rates, input, error)) {
        (void)std::fprintf(stderr, "flood: %s\n", error.c_str());
        return false;
    }
    const Clock::time_point began = Clock::now();
    // Kept as a reference because the loop condition depends on the list growing while the loop
    // waits.
    const auto& frames = session.run.watch.FrameTimes();
    bool closeRequested = false;
    std::optional<CRssWatch> rss;
    for (long beat = 1; frames.size() < static_cast<size_t>(kAnimationFrames); ++beat) {
        // Each beat is computed from began and not from the previous one, so a late pass does not
        // shift those after it: beat 250 stands at 2.5 s.
        const Clock::time_point at = After(began, 0.01 * static_cast<double>(beat));
        if (session.run.WaitUntil(at) == CProgramRun::Outcome::Ended)
            break;
        // The plan counts from the program's start, the beats from the start of the input. If the
        // input began 0.3 s after the start, a plan of 5 s is reached at about beat 470.
        if (!closeRequested && session.SinceStart(at) >= plan.closeAtSeconds) {
            session.run.watch.RequestClose();
            closeRequested = true;
        }
        // The watch is created about a hundred beats in, so that its starting figure already
        // contains the start-up allocations and the growth leaves them out.
        if (!rss && Seconds(at - began) >= kRssSettleSeconds)
            rss.emplace(session.run.program.Pid());
        if (rss)
            rss->Sample();
    }
    if (!closeRequested)
        session.run.watch.RequestClose();  // a program faster than the plan
    // The loop ends only with the curve finished or the program over, so this timeout has to cover
    // the shut-down and not the rest of the animation.
    if (!session.WaitForExit(kCloseTimeoutSeconds, error)) {
        (void)std::fprintf(stderr, "flood: %s\n", error.c_str());
        return false;
    }
    const long sent = input.Stop();
    // Both conditions guard what follows: the index of the last curve frame needs a full list, and
    // rss is still empty if the loop ended within its first second.
    if (frames.size() < static_cast<size_t>(kAnimationFrames) || !rss) {
        (void)std::fprintf(stderr,
                           "flood: the program ended after %zu frames, before the curve was "
                           "complete\n",
                           frames.size());
        return false;
    }
    // The list may go on with frames of the display loop, so the curve's last frame is found by
    // its index and not taken from the end. If it came at 25.000 s and the exit at 25.060 s, the
    // figure is 60 ms and meets the target.
    const Clock::time_point finished = frames[kAnimationFrames - 1];
    const double finishedToExitMs = 1000 * Seconds(session.run.program.Exit().endTime - finished);
    const bool closeMet = finishedToExitMs <= kCloseTargetMs;
    const bool rssMet = rss->Growth() <= kRssGrowthTargetMb;
    met = closeMet && rssMet;
    std::printf("flood %s in the animation: %ld input events, close request at %.1f s; curve "
                "finished at %.3f s, exit at %.3f s\n",
                plan.kind.c_str(), sent, plan.closeAtSeconds, session.SinceStart(finished),
                session.run.program.Exit().elapsedSeconds);
    std::printf("  animation %-7s finished curve to exit %8.1f ms  target <= %.0f ms  %s\n",
                plan.kind.c_str(), finishedToExitMs, kCloseTargetMs, Verdict(closeMet));
    std::printf("  animation %-7s RSS growth           %8.3f MB  target <= %.0f MB    %s"
                "  (%.1f MB to %.1f MB)\n",
                plan.kind.c_str(), rss->Growth(), kRssGrowthTargetMb, Verdict(rssMet), rss->Start(),
                rss->Peak());
    (void)std::fflush(stdout);
    return true;
}

// Differs from the animation run in its reference point: the display loop can act on a close at
// once, so the time to the exit counts from the request itself. The return value and met divide
// their roles in the same way.
bool FloodDisplay(const Program& program, const FloodPlan& plan, const CInputRates& rates,
                  bool& met)
{
    std::string error;
    CSession session;
    CInputFlood input;
    if (!session.StartInDisplayPhase(program, error) || !StartInput(session, rates, input, error)) {
        (void)std::fprintf(stderr, "flood: %s\n", error.c_str());
        return false;
    }
    // No settling time is needed here, since the program has finished its animation before the
    // watch is created.
    CRssWatch rss(session.run.program.Pid());
    const Clock::time_point began = Clock::now();
    // The clock ends the loop, not the number of beats; the default of 10 s gives about a thousand
    // samples.
    for (long beat = 1; Seconds(Clock::now() - began) < plan.floodSeconds; ++beat) {
        if (!session.Hold(After(began, 0.01 * static_cast<double>(beat)), error)) {
            (void)std::fprintf(stderr, "flood: %s\n", error.c_str());
            return false;
        }
        rss.Sample();
    }
    // The input goes on while the request waits.
    const Clock::time_point closeRequested = Clock::now();
    session.run.watch.RequestClose();
    if (!session.WaitForExit(kCloseTimeoutSeconds, error)) {
        (void)std::fprintf(stderr, "flood: %s\n", error.c_str());
        return false;
    }
    // The count is taken after the exit, so it includes the events sent while the close request
    // waited, beyond those of the timed stretch.
    const long sent = input.Stop();
    const double closeToExitMs =
        1000 * Seconds(session.run.program.Exit().endTime - closeRequested);
    // The stretch from the start of the input to the request leaves out the frames of the
    // animation and those of the shut-down.
    const Spread frames =
        SpreadOf(IntervalsBetween(session.run.watch.FrameTimes(), began, closeRequested));
    const bool closeMet = closeToExitMs <= kCloseTargetMs;
    const bool rssMet = rss.Growth() <= kRssGrowthTargetMb;
    met = closeMet && rssMet;
    std::printf("flood %s in the display phase: %ld input events in %.1f s, then a close "
                "request; frame intervals p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                plan.kind.c_str(), sent, plan.floodSeconds, frames.p50, frames.p99, frames.max);
    std::printf("  display   %-7s close request to exit %8.1f ms  target <= %.0f ms  %s\n",
                plan.kind.c_str(), closeToExitMs, kCloseTargetMs, Verdict(closeMet));
    std::printf("  display   %-7s RSS growth           %8.3f MB  target <= %.0f MB    %s"
                "  (%.1f MB to %.1f MB)\n",
                plan.kind.c_str(), rss.Growth(), kRssGrowthTargetMb, Verdict(rssMet), rss.Start(),
                rss.Peak());
    (void)std::fflush(stdout);
    return true;
}

}  // namespace

// On an unknown kind it returns false and leaves rates as it was.
bool RatesOf(const FloodPlan& plan, CInputRates& rates)
{
    const CInputKind* kind = FindInputKind(plan.kind.c_str());
    if (kind == nullptr)
        return false;
    rates = kind->rates;
    if (plan.rate > 0) {
        // Only a kind of one input has one rate to replace.
        double* const own[] = {&rates.motion, &rates.keys, &rates.wheel, &rates.clicks};
        // Counts the rates above zero, each comparison adding 0 or 1. With motion alone the count
        // is 1, and a plan rate of 500 replaces it; with motion and keys it is 2, and both keep
        // their own rates.
        int inputs = 0;
        for (double* one : own)
            inputs += *one > 0;
        for (double* one : own)
            if (inputs == 1 && *one > 0)
                *one = plan.rate;
    }
    return true;
}

int Flood(const Program& program, const FloodPlan& plan)
{
    CInputRates rates;
    if (!RatesOf(plan, rates)) {
        (void)std::fprintf(stderr, "flood: unknown kind of input %s\n", plan.kind.c_str());
        return 1;
    }
    bool animationMet = false;
    bool displayMet = false;
    // A missed target still returns true, so the display run goes ahead after one; only a failed
    // measurement skips it.
    if (!FloodAnimation(program, plan, rates, animationMet) ||
        !FloodDisplay(program, plan, rates, displayMet))
        return 1;
    return animationMet && displayMet ? 0 : 2;
}
