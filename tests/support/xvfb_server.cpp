#include "tests/support/xvfb_server.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadLog(const std::string& path)
{
    std::ifstream file(path);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t keep = 2000;
    return text.size() > keep ? text.substr(text.size() - keep) : text;
}

bool WaitForExit(pid_t pid, double timeoutSeconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        const pid_t done = waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

bool CXvfbServer::Start(std::string& error, double timeoutSeconds)
{
    Stop();
    // Xvfb writes its display number to this pipe once it accepts clients.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    char logPath[] = "/tmp/trevane-xvfb-XXXXXX";
    const int logFd = mkstemp(logPath);
    if (logFd < 0) {
        error = std::string("mkstemp: ") + std::strerror(errno);
        close(ready[0]);
        close(ready[1]);
        return false;
    }

    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
        // The server must not outlive a test that crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        fcntl(ready[1], F_SETFD, 0);
        // A preload meant for the program under test is not for the server.
        unsetenv("LD_PRELOAD");
        dup2(logFd, STDOUT_FILENO);
        dup2(logFd, STDERR_FILENO);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        (void)std::fprintf(stderr, "cannot run Xvfb: %s\n", std::strerror(errno));
        _exit(127);
    }
    close(ready[1]);
    close(logFd);
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        close(ready[0]);
        unlink(logPath);
        return false;
    }

    std::string answer;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (answer.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd waitFor{ready[0], POLLIN, 0};
        if (poll(&waitFor, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[64];
        const ssize_t got = read(ready[0], buffer, sizeof buffer);
        if (got <= 0)
            break;  // the server closed the pipe without a number: it has died
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    close(ready[0]);

    if (answer.find('\n') == std::string::npos) {
        error =
            "Xvfb did not start (is Debian's xvfb installed?). Its output:\n" + ReadLog(logPath);
        unlink(logPath);
        Stop();
        return false;
    }
    unlink(logPath);
    display = ":" + answer.substr(0, answer.find('\n'));
    return true;
}

void CXvfbServer::Stop()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        if (!WaitForExit(pid, 5.0)) {
            kill(pid, SIGKILL);
            WaitForExit(pid, 5.0);
        }
    }
    pid = -1;
    display.clear();
}
