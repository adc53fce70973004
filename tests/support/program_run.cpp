/*
 * Runs a program in a private X server and waits on it. StartServer must succeed before
 * StartProgram, which hands the server's display to the child. Both WaitUntil loops, and
 * WaitForWindow through one of them, repeat Step: it takes the X events, tests the condition,
 * looks for the child's end, then sleeps until the X connection or the pidfd has something to
 * read.
 */
#include "tests/support/program_run.h"

#include <algorithm>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

CProgramRun::~CProgramRun()
{
    if (pidFd >= 0)
        close(pidFd);
}

bool CProgramRun::Start(const std::string& path, const Environment& environment, std::string& error,
                        const std::vector<std::string>& arguments)
{
    return StartServer(error) && StartProgram(path, environment, error, arguments);
}

bool CProgramRun::StartServer(std::string& error)
{
    // The order matters: the client needs the server's display, and the watch shares the client's
    // connection. The first failure skips the rest.
    return server.Start(error) && client.Open(server.Display(), error) &&
           watch.Open(client.Connection(), error);
}

bool CProgramRun::StartProgram(const std::string& path, const Environment& environment,
                               std::string& error, const std::vector<std::string>& arguments)
{
    program.UnsetEnv("SDL_VIDEODRIVER");
    program.UnsetEnv("SDL_RENDER_DRIVER");
    program.SetEnv("DISPLAY", server.Display());
    // Set after the removals above, so that a driver the caller names still reaches the child.
    for (const auto& [name, value] : environment)
        program.SetEnv(name, value);
    if (!program.Start(path, arguments, error))
        return false;
    // So that the end is seen at once.
    pidFd = static_cast<int>(syscall(SYS_pidfd_open, program.Pid(), 0));
    // A failed pidfd_open leaves -1 and is no start error: Step then polls faster instead.
    return true;
}

bool CProgramRun::WaitForWindow(const std::string& title, double timeoutSeconds)
{
    // Should SDL's OpenGL renderer replace a window that was shown before it
    // existed, the window that stays is the one the program presents its
    // frames in.
    watch.Follow(title);
    CDeadline deadline(timeoutSeconds);
    const bool presented = WaitUntil(deadline, [this] {
                               return watch.HasWindow() && !watch.FrameTimes().empty();
                           }) == Outcome::Done;
    // Zero after a timeout or an early end, so no window of an earlier wait lingers.
    window = presented ? watch.HeldWindow() : 0;
    return presented;
}

CProgramRun::Outcome CProgramRun::WaitUntil(Clock::time_point deadline,
                                            const std::function<bool()>& done)
{
    for (;;) {
        const Clock::time_point now = Clock::now();
        // A deadline already past is clamped to zero, which still gives one full check without
        // sleeping.
        if (const auto outcome = Step(std::max(deadline - now, Clock::duration::zero()), done))
            return *outcome;
        if (Clock::now() >= deadline)
            return Outcome::TimedOut;
    }
}

CProgramRun::Outcome CProgramRun::WaitUntil(CDeadline& deadline, const std::function<bool()>& done)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(deadline.LeftSeconds()));
        if (const auto outcome = Step(left, done))
            return *outcome;
        if (deadline.Passed()) {
            // Kept for TimedOut's report; the clock overload leaves it untouched.
            lastTimeout = deadline;
            return Outcome::TimedOut;
        }
    }
}

std::string CProgramRun::TimedOut(const std::string& awaited) const
{
    return lastTimeout ? lastTimeout->Report(awaited) : program.TimedOut(awaited);
}

std::optional<CProgramRun::Outcome> CProgramRun::Step(Clock::duration left,
                                                      const std::function<bool()>& done)
{
    watch.Pump();
    // Tested before the program's end, so a condition met by its last events counts as Done.
    if (done && done())
        return Outcome::Done;
    if (program.Wait(0))
        return Outcome::Ended;
    if (left <= Clock::duration::zero())
        return std::nullopt;
    // Without a pidfd the end is looked for every millisecond.
    left = std::min<Clock::duration>(left, std::chrono::milliseconds(pidFd >= 0 ? 100 : 1));
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left);
    // Split because tv_nsec must stay below one second: 100 ms gives 0 s and 100000000 ns.
    const timespec timeout{static_cast<time_t>(nanoseconds.count() / 1000000000),
                           static_cast<long>(nanoseconds.count() % 1000000000)};
    pollfd sources[2] = {{watch.Fd(), POLLIN, 0}, {pidFd, POLLIN, 0}};
    // The result is not needed: after readiness, timeout or a signal, the next Step checks
    // everything again.
    ppoll(sources, pidFd >= 0 ? 2 : 1, &timeout, nullptr);
    return std::nullopt;
}
