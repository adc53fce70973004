// CProgramRun is one run of a windowed program under test in its own private
// X server: the server, the test's X connection to it and the child process,
// set up in that order and torn down in the reverse one. The child gets
// DISPLAY for this server and none of SDL's driver choices from the
// environment (SDL_VIDEODRIVER, SDL_RENDER_DRIVER), so every run picks SDL's
// X11 driver and its accelerated renderer unless the caller sets a variable.
// The end-to-end tests and the benchmark driver are built on it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb_server.h"

class CProgramRun {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // Starts the server, connects to it and starts the program with these
    // extra environment variables.
    bool Start(const std::string& path, const Environment& environment, std::string& error,
               const std::vector<std::string>& arguments = {});
    // The same in two steps, for a test that starts a window manager or a
    // compositor in the server before the program.
    bool StartServer(std::string& error);
    bool StartProgram(const std::string& path, const Environment& environment, std::string& error,
                      const std::vector<std::string>& arguments = {});
    // Waits for the program's top-level window with this title; sets window.
    bool WaitForWindow(const std::string& title, double timeoutSeconds);

    // Members in order of construction: the program goes first at the end.
    CXvfbServer server;
    CXClient client;
    CChildProcess program;
    XWindowId window = 0;
};
