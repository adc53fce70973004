/*
 * Drives one measured run: a server is started, then the program, and each later step blocks until
 * a window, a frame, a time or the exit is seen. The steps build on one another, so
 * StartInDisplayPhase chains them and stops at the first failure, whose text is left in error.
 * WaitForDisplayPhase records pingSent and displayBegan, which PingAnswerSeconds and the settling
 * time then count from.
 */
#include "bench/session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

bool CSession::Start(const Program& program, std::string& error)
{
    if (!run.StartServer(error))
        return false;
    // The title is followed before the program starts, so that even a window shown briefly at the
    // start is not missed.
    run.watch.Follow(program.title);
    return run.StartProgram(program.path, {}, error);
}

bool CSession::WaitForWindow(std::string& error)
{
    // The deadline counts from the program's start, not from this call, so time already spent is
    // not granted again.
    if (run.WaitUntil(After(run.program.StartTime(), kWindowTimeoutSeconds),
                      [this] { return run.watch.HasWindow(); }) == CProgramRun::Outcome::Done)
        return true;
    error = run.program.HasEnded() ? "the program ended before its window appeared"
                                   : "no window appeared in time";
    return false;
}

bool CSession::WaitForDisplayPhase(std::string& error)
{
    run.watch.Ping();
    pingSent = Clock::now();
    const auto displayLoopFrame = [this] {
        // Strictly more: with 1024 animation frames, the 1025th frame, at index 1024, is the
        // display loop's first.
        return run.watch.FrameTimes().size() > static_cast<size_t>(kAnimationFrames);
    };
    if (run.WaitUntil(After(run.program.StartTime(), kAnimationTimeoutSeconds), displayLoopFrame) ==
        CProgramRun::Outcome::Done) {
        displayBegan = run.watch.FrameTimes()[kAnimationFrames];
        return true;
    }
    error = run.program.HasEnded() ? "the program ended before the display phase"
                                   : "the program never presented its display loop's first frame";
    return false;
}

bool CSession::StartInDisplayPhase(const Program& program, std::string& error)
{
    return Start(program, error) && WaitForWindow(error) && WaitForDisplayPhase(error) &&
           Hold(After(displayBegan, kSettleSeconds), error);
}

std::optional<double> CSession::PingAnswerSeconds() const
{
    const auto pong = run.watch.PongTime();
    if (!pong)
        return std::nullopt;
    return Seconds(*pong - pingSent);
}

bool CSession::Hold(Clock::time_point until, std::string& error)
{
    // Running out of time is the success here: the program lived until the given moment.
    if (run.WaitUntil(until) == CProgramRun::Outcome::TimedOut)
        return true;
    error = "the program ended by itself: " + EndReason();
    return false;
}

std::string CSession::EndReason()
{
    const CChildExit& exit = run.program.Exit();
    char text[160];
    if (exit.exited)
        (void)std::snprintf(text, sizeof text, "status %d", exit.status);
    else
        (void)std::snprintf(text, sizeof text, "signal %d (%s)", exit.signal,
                            strsignal(exit.signal));
    // Copied out before the buffer is written again for the times.
    std::string reason = text;
    (void)std::snprintf(text, sizeof text, ", %.1f s after its start, %.1f s of processor time",
                        exit.elapsedSeconds, exit.userCpuSeconds + exit.systemCpuSeconds);
    reason += text;
    reason += run.server.Running() ? "; its X server still runs" : "; its X server has ended";
    const std::size_t keep = 2000;
    const std::string output = run.program.Output();
    const std::string errors = run.program.ErrorOutput();
    // Only the last 2000 bytes of each stream are kept, since the end is likeliest to tell why.
    reason += "; its output: \"" + output.substr(output.size() > keep ? output.size() - keep : 0) +
              "\"; its standard error: \"" +
              errors.substr(errors.size() > keep ? errors.size() - keep : 0) + "\"";
    return reason;
}

bool CSession::WaitForExit(double timeoutSeconds, std::string& error,
                           const std::function<void()>& everyTenth)
{
    const Clock::time_point deadline = After(Clock::now(), timeoutSeconds);
    CProgramRun::Outcome outcome = CProgramRun::Outcome::TimedOut;
    while (Clock::now() < deadline) {
        // Waits in slices so that everyTenth can run between them: a timeout of 0.25 s gives about
        // 0.1, 0.1 and 0.05 s. The callback is skipped once the program has ended.
        outcome = run.WaitUntil(std::min(deadline, After(Clock::now(), 0.1)));
        if (outcome == CProgramRun::Outcome::Ended)
            break;
        if (everyTenth)
            everyTenth();
    }
    if (outcome != CProgramRun::Outcome::Ended) {
        error = "the program did not end in time";
        return false;
    }
    const CChildExit& exit = run.program.Exit();
    if (!exit.exited || exit.status != 0) {
        error = "the program ended badly: " + EndReason();
        return false;
    }
    // Any standard output fails the run, even with status 0; standard error is not checked here.
    if (!run.program.Output().empty()) {
        error = "the program wrote to standard output: " + run.program.Output();
        return false;
    }
    return true;
}
