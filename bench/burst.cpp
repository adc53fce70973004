#include "bench/burst.h"

#include <cstdio>

int Burst(const Program& program, int count)
{
    std::string error;
    CSession session;
    if (!session.StartInDisplayPhase(program, error)) {
        (void)std::fprintf(stderr, "burst: %s\n", error.c_str());
        return 1;
    }
    // Into the window first, so that the burst is motion alone, without the entering.
    session.run.watch.MovePointer(50, 50);
    session.run.watch.Sync();
    if (!session.Hold(After(Clock::now(), 0.2), error)) {
        (void)std::fprintf(stderr, "burst: %s\n", error.c_str());
        return 1;
    }
    const Clock::time_point burstBegan = Clock::now();
    for (int i = 0; i < count; ++i)
        session.run.watch.MovePointer(100 + i % 2, 100);  // every event moves the pointer
    // Once the server has handled them, the motion stands queued ahead of the close.
    session.run.watch.Sync();
    const Clock::time_point closeRequested = Clock::now();
    session.run.watch.RequestClose();
    if (!session.WaitForExit(kCloseTimeoutSeconds + 0.1 * count, error)) {
        (void)std::fprintf(stderr, "burst: %s\n", error.c_str());
        return 1;
    }
    const double delay = Seconds(session.run.program.Exit().endTime - closeRequested);
    std::printf("burst: %d motion events queued in %.1f ms, then a close request\n", count,
                1000 * Seconds(closeRequested - burstBegan));
    std::printf("  close request to exit %.3f s: %.2f ms per queued event (a run of motion "
                "is taken as one event)\n",
                delay, 1000 * delay / count);
    return 0;
}
