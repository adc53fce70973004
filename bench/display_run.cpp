#include "bench/display_run.h"

#include "bench/cpu_meter.h"

bool MeasureDisplay(const Program& program, double sampleSeconds, DisplayFigures& figures,
                    std::string& error)
{
    CSession session;
    if (!session.StartInDisplayPhase(program, error))
        return false;
    figures.displayBeganSeconds = session.SinceStart(*session.watch.PongTime());

    CCpuMeter meter(session.child.Pid());
    if (!meter.Begin() || !session.Hold(After(Clock::now(), sampleSeconds), error) ||
        !meter.End(figures.cpuPercent)) {
        error = error.empty() ? "cannot read /proc for the program" : error;
        return false;
    }

    const Clock::time_point closeRequested = Clock::now();
    session.watch.RequestClose();
    if (!session.WaitForExit(kCloseTimeoutSeconds, error))
        return false;
    figures.closeToExitMilliseconds = 1000 * Seconds(session.child.Exit().endTime - closeRequested);
    return true;
}
