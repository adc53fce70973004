// CChildProcess runs a program under test, or a function of the test itself,
// as a child: with extra or removed environment variables, its standard
// output captured through a pipe and its standard error in a file, a wait
// with a timeout, its exit status, the time it took and its resource use
// (wait4). It also sends signals. A child still running when the object goes
// is killed and reaped. Every test that starts a process uses it.
//
// Each child gets what a desktop session gives a program, unless the caller
// sets the variable itself: a runtime folder of its own (XDG_RUNTIME_DIR, a
// fresh 0700 folder under TMPDIR, removed once the child has been reaped),
// and a session bus address that fails at once (DBUS_SESSION_BUS_ADDRESS, a
// socket path in that folder that does not exist). So a run means the same
// as root in a container, where there is neither, and on a desktop: SDL3
// writes an error line without a runtime folder, and libdbus, with no
// address, starts an autolaunch that SDL_Init waits for.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/deadline.h"

struct CChildExit {
    bool exited = false;  // ended by exit(); status holds its status
    int status = -1;
    int signal = 0;  // the signal that ended it, when it did not exit
    std::chrono::steady_clock::time_point endTime;
    double elapsedSeconds = 0;  // from just before the fork to the reaping
    double userCpuSeconds = 0;
    double systemCpuSeconds = 0;
    long peakRssKilobytes = 0;
};

class CChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    CChildProcess() = default;
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;
    ~CChildProcess();

    // The child starts from this process's environment with these changes.
    void SetEnv(const std::string& name, const std::string& value);
    void UnsetEnv(const std::string& name);

    bool Start(const std::string& path, const std::vector<std::string>& arguments,
               std::string& error);
    // Runs body in a forked copy of this process, with the environment
    // changes applied there. A body that returns ends the child with status 0.
    bool StartFunction(const std::function<void()>& body, std::string& error);
    // The full path of a program found in PATH, or "" when there is none.
    static std::string FindInPath(const std::string& name);
    // Where temporary files go: TMPDIR, or /tmp without it.
    static std::string TemporaryFolder();
    // The child's runtime folder ("" before the start, or when the caller set
    // XDG_RUNTIME_DIR).
    const std::string& RuntimeFolder() const { return runtimeFolder; }

    // Collects output and waits until the child ends or the timeout passes,
    // counted as CDeadline counts it: a loaded machine stretches it. Returns
    // true once the child has ended (then Exit() is valid).
    bool Wait(double timeoutSeconds);
    // After a Wait that timed out: how long it waited, for what and at what
    // load, for the test's failure message.
    std::string TimedOut(const std::string& awaited) const;
    bool HasEnded() const { return ended; }
    bool Signal(int signal);

    pid_t Pid() const { return pid; }
    Clock::time_point StartTime() const { return startTime; }
    double SecondsSinceStart() const;
    // Everything the child wrote to standard output so far.
    const std::string& Output() const { return output; }
    // Everything it wrote to standard error so far.
    std::string ErrorOutput() const;
    const CChildExit& Exit() const { return exit; }

private:
    // Adds the runtime folder and the session bus address to the changes.
    bool PrepareSession(std::string& error);
    void RemoveRuntimeFolder();
    // Forks; the child sets up its standard streams and runs child.
    bool Fork(const std::function<void()>& child, std::string& error);
    bool ReadOutput(int timeoutMs);  // true when it read something or met the end
    bool Reap(bool block);

    std::map<std::string, std::optional<std::string>> environmentChanges;
    pid_t pid = -1;
    int outputFd = -1;
    int errorFd = -1;
    bool ended = false;
    Clock::time_point startTime;
    std::string output;
    std::string runtimeFolder;  // made for this child, removed after it
    CChildExit exit;
    std::optional<CDeadline> lastTimeout;
};
