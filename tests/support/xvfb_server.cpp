/*
 * Runs Xvfb as a child process and learns its display from what it prints. Start launches it and
 * polls its output until a whole line has come, and that line becomes the display name. Stop also
 * clears away an earlier server before a start and one that did not answer in time.
 */
#include "tests/support/xvfb_server.h"

#include <chrono>
#include <csignal>

bool CXvfbServer::Start(std::string& error, double timeoutSeconds)
{
    Stop();
    const std::string path = CChildProcess::FindInPath("Xvfb");
    if (path.empty()) {
        error = "there is no Xvfb in PATH (Debian: apt-get install xvfb)";
        return false;
    }
    server.emplace();
    // A preload meant for the program under test is not for the server.
    server->UnsetEnv("LD_PRELOAD");
    // Xvfb writes its display number to its standard output once it accepts
    // clients; its log goes to standard error.
    const std::string screen =
        std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24";
    if (!server->Start(path,
                       {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
                       error)) {
        server.reset();
        return false;
    }
    CDeadline deadline(timeoutSeconds);
    // Waits for the newline, since a number read in pieces could be cut short. The loop also ends
    // when the server dies.
    while (server->Output().find('\n') == std::string::npos && !server->HasEnded() &&
           !deadline.Passed())
        server->Wait(0.01);
    const std::string& answer = server->Output();
    if (answer.find('\n') == std::string::npos) {
        const std::string log = server->ErrorOutput();
        const std::size_t keep = 2000;
        error = "Xvfb did not start (is Debian's xvfb installed?). Its output:\n" +
                (log.size() > keep ? log.substr(log.size() - keep) : log);
        Stop();
        return false;
    }
    // The output "99\n" becomes ":99".
    display = ":" + answer.substr(0, answer.find('\n'));
    return true;
}

bool CXvfbServer::Signal(int signal) { return server && server->Signal(signal); }

// Wait(0) only polls, without blocking.
bool CXvfbServer::Running() { return server && !server->Wait(0); }

void CXvfbServer::Stop()
{
    // A process frozen by SIGSTOP would not act on SIGTERM until continued.
    if (server)
        server->Signal(SIGCONT);
    if (server && server->Signal(SIGTERM) && !server->Wait(5.0)) {
        server->Signal(SIGKILL);
        server->Wait(5.0);
    }
    server.reset();
    display.clear();
}
