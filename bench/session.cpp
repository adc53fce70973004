#include "bench/session.h"

#include <algorithm>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

CSession::~CSession()
{
    if (pidFd >= 0)
        close(pidFd);
}

bool CSession::Start(const Program& program, std::string& error)
{
    if (!server.Start(error) || !watch.Open(server.Display(), program.title, error))
        return false;
    child.SetEnv("DISPLAY", server.Display());
    // The same drivers SDL would pick on a desktop, whatever the caller's shell says.
    child.UnsetEnv("SDL_VIDEODRIVER");
    child.UnsetEnv("SDL_RENDER_DRIVER");
    if (!child.Start(program.path, {}, error))
        return false;
    // Readable once the child has exited, so that the end is seen at once.
    pidFd = static_cast<int>(syscall(SYS_pidfd_open, child.Pid(), 0));
    return true;
}

CSession::Outcome CSession::WaitUntil(Clock::time_point deadline, const std::function<bool()>& done)
{
    for (;;) {
        watch.Pump();
        if (done && done())
            return Outcome::Done;
        if (child.Wait(0))
            return Outcome::Ended;
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return Outcome::TimedOut;
        // Without a pidfd the end is looked for every millisecond.
        const auto left = std::min<Clock::duration>(
            deadline - now, std::chrono::milliseconds(pidFd >= 0 ? 100 : 1));
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left);
        const timespec timeout{static_cast<time_t>(nanoseconds.count() / 1000000000),
                               static_cast<long>(nanoseconds.count() % 1000000000)};
        pollfd sources[2] = {{watch.Fd(), POLLIN, 0}, {pidFd, POLLIN, 0}};
        ppoll(sources, pidFd >= 0 ? 2 : 1, &timeout, nullptr);
    }
}

bool CSession::WaitForWindow(std::string& error)
{
    if (WaitUntil(After(child.StartTime(), kWindowTimeoutSeconds),
                  [this] { return watch.HasWindow(); }) == Outcome::Done)
        return true;
    error = child.HasEnded() ? "the program ended before its window appeared"
                             : "no window appeared in time";
    return false;
}

bool CSession::WaitForDisplayPhase(std::string& error)
{
    watch.Ping();
    pingSent = Clock::now();
    const auto displayLoopFrame = [this] {
        return watch.FrameTimes().size() > static_cast<size_t>(kAnimationFrames);
    };
    if (WaitUntil(After(child.StartTime(), kAnimationTimeoutSeconds), displayLoopFrame) ==
        Outcome::Done) {
        displayBegan = watch.FrameTimes()[kAnimationFrames];
        return true;
    }
    error = child.HasEnded() ? "the program ended before the display phase"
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
    if (!watch.PongTime())
        return std::nullopt;
    return Seconds(*watch.PongTime() - pingSent);
}

bool CSession::Hold(Clock::time_point until, std::string& error)
{
    if (WaitUntil(until) == Outcome::TimedOut)
        return true;
    error = "the program ended by itself";
    return false;
}

bool CSession::WaitForExit(double timeoutSeconds, std::string& error,
                           const std::function<void()>& everyTenth)
{
    const Clock::time_point deadline = After(Clock::now(), timeoutSeconds);
    Outcome outcome = Outcome::TimedOut;
    while (Clock::now() < deadline) {
        outcome = WaitUntil(std::min(deadline, After(Clock::now(), 0.1)));
        if (outcome == Outcome::Ended)
            break;
        if (everyTenth)
            everyTenth();
    }
    if (outcome != Outcome::Ended) {
        error = "the program did not end in time";
        return false;
    }
    const CChildExit& exit = child.Exit();
    if (!exit.exited || exit.status != 0) {
        error = exit.exited ? "the program exited with status " + std::to_string(exit.status)
                            : "the program was killed by signal " + std::to_string(exit.signal);
        return false;
    }
    if (!child.Output().empty()) {
        error = "the program wrote to standard output: " + child.Output();
        return false;
    }
    return true;
}
