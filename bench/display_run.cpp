/*
 * Takes one program through its display phase: waits for that phase, samples the CPU, collects the
 * ping answer and the frame times, then requests the close and times the exit.
 */
#include "bench/display_run.h"

#include <optional>

#include "bench/cpu_meter.h"

bool MeasureDisplay(const Program& program, double sampleSeconds, DisplayFigures& figures,
                    std::string& error)
{
    CSession session;
    if (!session.StartInDisplayPhase(program, error))
        return false;
    figures.displayBeganSeconds = session.SinceStart(session.DisplayBegan());

    CCpuMeter meter(session.run.program.Pid());
    if (!meter.Begin() || !session.Hold(After(Clock::now(), sampleSeconds), error) ||
        !meter.End(figures.cpuPercent)) {
        // ReadCpuTicks gives no message of its own, so an empty error here is given the /proc
        // text, while a message already set is kept.
        error = error.empty() ? "cannot read /proc for the program" : error;
        return false;
    }
    // The display loop reads its events: by now the ping has been answered.
    const std::optional<double> pingAnswered = session.PingAnswerSeconds();
    if (!pingAnswered) {
        error = "the program never answered a ping";
        return false;
    }
    figures.pingAnsweredSeconds = *pingAnswered;

    const Clock::time_point closeRequested = Clock::now();
    // The same moment bounds the intervals and starts the close timing, and it is taken before the
    // request goes out, so sending the request counts towards the time to the exit.
    figures.intervals.Add(session.run.watch.FrameTimes(), closeRequested);
    session.run.watch.RequestClose();
    if (!session.WaitForExit(kCloseTimeoutSeconds, error))
        return false;
    figures.closeToExitMilliseconds =
        1000 * Seconds(session.run.program.Exit().endTime - closeRequested);
    return true;
}
