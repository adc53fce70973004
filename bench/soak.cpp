/*
 * Holds a program in its display phase under steady pointer motion, then asks it to close, and
 * judges memory growth and closing time. The session is brought to the display phase before the
 * memory baseline and CPU meter start, so startup costs stay out of both. Each beat then waits,
 * moves the pointer and samples memory, until the first beat past the end leaves the loop for the
 * close request.
 */
#include "bench/soak.h"

#include <cstdio>

#include "bench/cpu_meter.h"
#include "bench/motion_path.h"
#include "bench/report.h"
#include "bench/rss_watch.h"

int Soak(const Program& program, double minutes)
{
    constexpr double kMotionPeriodSeconds = 0.05;  // 20 events a second
    std::string error;
    CSession session;
    if (!session.StartInDisplayPhase(program, error)) {
        (void)std::fprintf(stderr, "soak: %s\n", error.c_str());
        return 1;
    }
    const pid_t pid = session.run.program.Pid();
    const Clock::time_point began = Clock::now();
    const Clock::time_point end = After(began, 60 * minutes);
    CRssWatch rss(pid);
    CCpuMeter meter(pid);
    meter.Begin();
    std::printf("soak: %.1f min of display phase with pointer motion at 20 events/s; RSS at "
                "start %.1f MB\n",
                minutes, rss.Start());
    (void)std::fflush(stdout);

    long motions = 0;
    int reportedMinute = 0;
    // Ticks start at 1, so the first motion comes one period after the baseline. For 3 minutes,
    // ticks 1 to 3600 move the pointer and tick 3601, at 180.05 s, ends the loop.
    for (long tick = 1;; ++tick) {
        // Fixed beats from the start: a late tick does not push the next ones back.
        const Clock::time_point beat =
            After(began, kMotionPeriodSeconds * static_cast<double>(tick));
        if (!session.Hold(beat, error)) {
            (void)std::fprintf(stderr, "soak: %s\n", error.c_str());
            return 1;
        }
        // The close request takes the beat after the last motion: the stream's last event.
        if (beat > end)
            break;
        const PathPoint point = MotionPathPoint(tick);
        session.run.watch.MovePointer(point.x, point.y);
        // Xlib buffers requests, so without the flush a motion could wait and reach the server
        // late, bunched with others.
        session.run.watch.Flush();
        ++motions;
        rss.Sample();
        // Counted from the beat, not the clock: tick 1200 is minute 1, and the comparison below
        // prints each minute once.
        const int minute = static_cast<int>(Seconds(beat - began) / 60);
        if (minute > reportedMinute) {
            reportedMinute = minute;
            std::printf("  after %d min: RSS %.1f MB, peak so far %.1f MB\n", minute, rss.Latest(),
                        rss.Peak());
            (void)std::fflush(stdout);
        }
    }
    double cpuPercent = 0;
    // Ends before the close request, so the work of shutting down is not counted as display-phase
    // CPU.
    meter.End(cpuPercent);
    const double rate = static_cast<double>(motions) / (60 * minutes);

    // Read before the request is sent, so the measured time includes the sending.
    const Clock::time_point closeRequested = Clock::now();
    session.run.watch.RequestClose();
    if (!session.WaitForExit(kCloseTimeoutSeconds, error)) {
        (void)std::fprintf(stderr, "soak: %s\n", error.c_str());
        return 1;
    }
    const double closeMilliseconds =
        1000 * Seconds(session.run.program.Exit().endTime - closeRequested);
    // Growth is peak minus start, so a brief rise counts even if the memory is given back: 30.0 MB
    // rising to 31.5 MB misses.
    const bool growthMet = rss.Growth() <= 1;
    const bool closeMet = closeMilliseconds <= 100;
    std::printf("soak: %ld motion events (%.2f a second), display-phase CPU %.2f %%\n", motions,
                rate, cpuPercent);
    std::printf("  RSS at start %.1f MB, peak %.1f MB, at the end %.1f MB\n", rss.Start(),
                rss.Peak(), rss.Latest());
    std::printf("  peak RSS growth       %8.3f MB   target <= 1 MB     %s\n", rss.Growth(),
                Verdict(growthMet));
    std::printf("  close request to exit %8.1f ms   target <= 100 ms   %s\n", closeMilliseconds,
                Verdict(closeMet));
    return growthMet && closeMet ? 0 : 2;
}
