/*
 * Forks a child, wires its streams to a pipe and an unlinked file, then polls until it can be
 * reaped. Start and StartFunction both go through PrepareSession and Fork, and differ only in what
 * the child runs: a new program image or a function in the copied process. Wait alternates
 * ReadOutput and Reap. Reap alone sets ended and fills exit, and the destructor, Signal and Wait
 * go by that flag. Environment changes must be recorded before the start, since they are read only
 * then.
 */
#include "tests/support/child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// 2 s and 500000 µs give 2.5.
double Seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

CChildProcess::~CChildProcess()
{
    // Once reaped, the pid may belong to another process, so an ended child gets no signal. The
    // blocking reap leaves no zombie and lets the runtime folder go after its user has.
    if (pid > 0 && !ended) {
        kill(pid, SIGKILL);
        Reap(true);
    }
    if (outputFd >= 0)
        close(outputFd);
    if (errorFd >= 0)
        close(errorFd);
    RemoveRuntimeFolder();
}

void CChildProcess::SetEnv(const std::string& name, const std::string& value)
{
    environmentChanges[name] = value;
}

// An empty optional means "remove from the child's environment", while a name absent from the map
// is inherited as it is.
void CChildProcess::UnsetEnv(const std::string& name) { environmentChanges[name] = std::nullopt; }

std::string CChildProcess::TemporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

bool CChildProcess::PrepareSession(std::string& error)
{
    // A variable the caller has set or unset counts as decided, because both leave an entry in the
    // map.
    if (environmentChanges.count("XDG_RUNTIME_DIR") == 0) {
        std::string pattern = TemporaryFolder() + "/trevane-runtime-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {  // mkdtemp makes it 0700
            error = "cannot make a runtime folder in " + TemporaryFolder() + ": " +
                    std::strerror(errno);
            return false;
        }
        runtimeFolder = pattern;
        environmentChanges["XDG_RUNTIME_DIR"] = runtimeFolder;
    }
    if (environmentChanges.count("DBUS_SESSION_BUS_ADDRESS") == 0) {
        // In the child's runtime folder, where nothing else makes that socket.
        const std::optional<std::string>& runtime = environmentChanges["XDG_RUNTIME_DIR"];
        // The runtime entry exists by now, but it is empty when the caller unset the variable; the
        // temporary folder then stands in.
        const std::string folder = runtime ? *runtime : TemporaryFolder();
        environmentChanges["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + folder + "/no-session-bus";
    }
    return true;
}

void CChildProcess::RemoveRuntimeFolder()
{
    if (runtimeFolder.empty())
        return;
    // The error code keeps a failed removal from throwing, which matters because the destructor
    // comes through here. Clearing the name makes a second call do nothing.
    std::error_code ignored;
    std::filesystem::remove_all(runtimeFolder, ignored);
    runtimeFolder.clear();
}

bool CChildProcess::Start(const std::string& path, const std::vector<std::string>& arguments,
                          std::string& error)
{
    // Checked before the fork, so that a missing program is an error of Start and not a child that
    // ends with 127.
    if (access(path.c_str(), X_OK) != 0) {
        error = "cannot run " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!PrepareSession(error))
        return false;

    // Everything the child needs is built before the fork.
    std::vector<std::string> environment;
    // Inherited entries whose name has a change are left out, so a replaced variable does not
    // appear twice and an unset one not at all.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (environmentChanges.count(name) == 0)
            environment.push_back(text);
    }
    for (const auto& [name, value] : environmentChanges)
        if (value)
            environment.push_back(name + "=" + *value);
    // Pointers are taken only when the vector is complete: growing it could move the strings and
    // leave earlier pointers dangling. The list ends with a null, as execve requires.
    std::vector<char*> environmentPointers;
    for (std::string& text : environment)
        environmentPointers.push_back(text.data());
    environmentPointers.push_back(nullptr);
    std::vector<std::string> argumentCopies{path};
    argumentCopies.insert(argumentCopies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argumentPointers;
    for (std::string& text : argumentCopies)
        argumentPointers.push_back(text.data());
    argumentPointers.push_back(nullptr);

    return Fork(
        [&] {
            execve(path.c_str(), argumentPointers.data(), environmentPointers.data());
            (void)std::fprintf(stderr, "cannot run %s: %s\n", path.c_str(), std::strerror(errno));
            // Reached only when execve fails. _exit skips the exit handlers and stream buffers
            // copied from the test process.
            _exit(127);
        },
        error);
}

bool CChildProcess::StartFunction(const std::function<void()>& body, std::string& error)
{
    if (!PrepareSession(error))
        return false;
    return Fork(
        [&] {
            // Runs in the child, so the test's own environment stays unchanged.
            for (const auto& [name, value] : environmentChanges) {
                if (value)
                    setenv(name.c_str(), value->c_str(), 1);
                else
                    unsetenv(name.c_str());
            }
            body();
            (void)std::fflush(nullptr);
            _exit(0);
        },
        error);
}

bool CChildProcess::Fork(const std::function<void()>& child, std::string& error)
{
    // pid keeps its value after the child has ended, so one object runs one child; a failed fork
    // leaves -1.
    if (pid > 0) {
        error = "a child has already been started";
        return false;
    }
    int outputPipe[2];
    if (pipe2(outputPipe, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // Standard error goes to a file, not a pipe: nothing the child writes
    // there can fill a buffer and stop it while the test is not reading.
    std::string errorPath = TemporaryFolder() + "/trevane-stderr-XXXXXX";
    errorFd = mkostemp(errorPath.data(), O_CLOEXEC);
    if (errorFd < 0) {
        error = std::string("mkostemp: ") + std::strerror(errno);
        close(outputPipe[0]);
        close(outputPipe[1]);
        return false;
    }
    // The open descriptor keeps the file alive, and nothing is left in the folder even after a
    // crash.
    unlink(errorPath.c_str());
    (void)std::fflush(nullptr);  // nothing buffered may be written twice
    const pid_t parent = getpid();
    startTime = Clock::now();
    pid = fork();
    if (pid == 0) {
        // A program under test must not outlive a test that crashes.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, the death signal would never come; a
        // changed parent pid shows that.
        if (getppid() != parent)
            _exit(1);
        dup2(outputPipe[1], STDOUT_FILENO);
        dup2(errorFd, STDERR_FILENO);
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0)
            dup2(nothing, STDIN_FILENO);
        child();
        _exit(0);
    }
    // The parent's copy of the write end must go, or the read end would never report the end of
    // output.
    close(outputPipe[1]);
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        close(outputPipe[0]);
        return false;
    }
    outputFd = outputPipe[0];
    return true;
}

std::string CChildProcess::ErrorOutput() const
{
    std::string text;
    char buffer[4096];
    ssize_t got;
    // pread leaves the file offset alone. Parent and child share that offset through the fork, so
    // a plain read or seek here would shift where the child writes next.
    for (off_t at = 0; errorFd >= 0 && (got = pread(errorFd, buffer, sizeof buffer, at)) > 0;
         at += got)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

bool CChildProcess::ReadOutput(int timeoutMs)
{
    if (outputFd < 0) {
        // With the pipe closed there is nothing to poll; sleeping up to 1 ms keeps Wait from
        // spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 1)));
        return false;
    }
    pollfd waitFor{outputFd, POLLIN, 0};
    if (poll(&waitFor, 1, timeoutMs) <= 0)
        return false;
    char buffer[4096];
    const ssize_t got = read(outputFd, buffer, sizeof buffer);
    if (got > 0) {
        // A read of 0 bytes means every write end is closed. An interrupted read keeps the pipe
        // open for the next call.
        output.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
        close(outputFd);
        outputFd = -1;
    }
    return true;
}

bool CChildProcess::Reap(bool block)
{
    int status = 0;
    rusage usage;
    std::memset(&usage, 0, sizeof usage);
    pid_t done;
    do
        done = wait4(pid, &status, block ? 0 : WNOHANG, &usage);
    while (done < 0 && errno == EINTR);
    // Without blocking, wait4 returns 0 while the child still runs.
    if (done != pid)
        return false;
    exit.endTime = Clock::now();
    ended = true;
    exit.exited = WIFEXITED(status);
    // A child killed by SIGKILL gives exited false, status -1 and signal 9.
    exit.status = exit.exited ? WEXITSTATUS(status) : -1;
    exit.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    exit.elapsedSeconds = std::chrono::duration<double>(exit.endTime - startTime).count();
    exit.userCpuSeconds = Seconds(usage.ru_utime);
    exit.systemCpuSeconds = Seconds(usage.ru_stime);
    exit.peakRssKilobytes = usage.ru_maxrss;
    RemoveRuntimeFolder();
    return true;
}

bool CChildProcess::Wait(double timeoutSeconds)
{
    if (pid <= 0)
        return false;
    CDeadline deadline(timeoutSeconds);
    while (!ended) {
        // The pipe closes when the child exits, so poll wakes up at once then.
        const double left = deadline.LeftSeconds();
        // Slices of at most 100 ms: 2 s left polls for 100, 0.03 s for 30, and a passed deadline
        // for 0. A child that closes its output early is thus still noticed.
        ReadOutput(static_cast<int>(std::clamp(left * 1000, 0.0, 100.0)));
        // Reaping comes before the deadline check, so a child that ended just in time counts as
        // ended.
        if (Reap(false))
            break;
        if (deadline.Passed()) {
            lastTimeout = deadline;
            return false;
        }
    }
    // What is still in the pipe was written before the exit.
    while (outputFd >= 0 && ReadOutput(0)) {
    }
    return true;
}

std::string CChildProcess::TimedOut(const std::string& awaited) const
{
    return lastTimeout ? lastTimeout->Report(awaited) : "no wait for " + awaited + " timed out";
}

bool CChildProcess::Signal(int signal)
{
    if (pid <= 0 || ended)
        return false;
    return kill(pid, signal) == 0;
}

double CChildProcess::SecondsSinceStart() const
{
    return std::chrono::duration<double>(Clock::now() - startTime).count();
}

std::string CChildProcess::FindInPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path == nullptr ? "/usr/bin:/bin" : path;
    std::size_t at = 0;
    // Empty entries are skipped. For "/a:/b", at goes 0, 3, 6 and stops beyond the length of 5.
    while (at <= folders.size()) {
        std::size_t end = folders.find(':', at);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(at, end - at) + "/" + name;
        if (end > at && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        at = end + 1;
    }
    return "";
}
