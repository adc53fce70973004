/*
 * Runs the program once from start to exit, with the close request queued as soon as the window is
 * up, and fills the figures from the child's exit record and the window watch's map times.
 */
#include "bench/animation_run.h"

#include "bench/cpu_meter.h"

bool MeasureAnimation(const Program& program, AnimationFigures& figures, std::string& error)
{
    CSession session;
    if (!session.Start(program, error) || !session.WaitForWindow(error))
        return false;
    session.run.watch.RequestClose();
    const pid_t pid = session.run.program.Pid();
    // On Linux the main thread's id equals the process id, so the same number stands twice in the
    // path.
    const std::string mainThread =
        "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat";
    long long mainTicks = 0;
    // The callback reads again during the wait because the thread's stat entry is gone after the
    // exit. A reading that finds no text leaves mainTicks at its last value.
    if (!session.WaitForExit(kAnimationTimeoutSeconds, error,
                             [&] { ReadCpuTicks(mainThread, mainTicks); }))
        return false;
    const CChildExit& exit = session.run.program.Exit();
    figures.seconds = exit.elapsedSeconds;
    figures.cpuSeconds = exit.userCpuSeconds + exit.systemCpuSeconds;
    figures.mainThreadCpuSeconds = TicksToSeconds(mainTicks);
    figures.peakRssMegabytes = static_cast<double>(exit.peakRssKilobytes) / 1024;
    const auto firstMap = session.run.watch.FirstMapTime();
    if (!firstMap) {
        error = "the program's window was never mapped";
        return false;
    }
    figures.mappedMilliseconds = 1000 * session.SinceStart(*firstMap);
    figures.stayingMappedMilliseconds =
        1000 * session.SinceStart(session.run.watch.WindowMapTime());
    figures.windowsMapped = session.run.watch.MapCount();
    return true;
}
