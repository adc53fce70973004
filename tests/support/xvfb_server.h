// CXvfbServer runs a private X server (Xvfb, 24 bits, no TCP) for one test
// or one measurement. Xvfb picks a free display number itself (-displayfd), so
// servers started in parallel never collide. The server is a CChildProcess:
// it is stopped when the object goes out of scope, also when a test fails half
// way, and it is told to die with the process that started it.
#pragma once

#include <optional>
#include <string>

#include "tests/support/child_process.h"

class CXvfbServer {
public:
    CXvfbServer() = default;
    CXvfbServer(const CXvfbServer&) = delete;
    CXvfbServer& operator=(const CXvfbServer&) = delete;
    ~CXvfbServer() { Stop(); }

    // Starts the server and returns once it accepts clients. On failure the
    // reason is in error.
    bool Start(std::string& error, double timeoutSeconds = 30.0);
    // SIGTERM, then SIGKILL if it has not gone within a few seconds; a server
    // stopped with SIGSTOP is let go on first. Safe to call twice.
    void Stop();
    // Sends the server a signal: SIGSTOP freezes it, as a server that takes
    // connections and never answers them, and SIGCONT lets it go on.
    bool Signal(int signal);
    // Whether the server was started and has not ended.
    bool Running();

    // The screen's size; set before Start. A window must lie on the screen
    // for its contents to be read.
    int screenWidth = 1024;
    int screenHeight = 768;

    // ":N" once started, empty before.
    const std::string& Display() const { return display; }

private:
    std::optional<CChildProcess> server;
    std::string display;
};
