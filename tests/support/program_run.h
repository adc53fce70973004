// CProgramRun is one run of a windowed program in its own private X server:
// the server, the run's one X connection to it (CXClient, which reads and
// captures the window, with CWindowWatch hearing its events and sending it
// closes, pings and pointer motion) and the child process, set up in that
// order and torn down in the reverse one. The child gets DISPLAY for this
// server and none of SDL's driver choices from the environment
// (SDL_VIDEODRIVER, SDL_RENDER_DRIVER), so every run picks SDL's X11 driver
// and its accelerated renderer unless the caller sets a variable. The
// end-to-end tests and the benchmark driver's CSession are built on it.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/deadline.h"
#include "tests/support/window_watch.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb_server.h"

class CProgramRun {
public:
    using Clock = std::chrono::steady_clock;
    using Environment = std::vector<std::pair<std::string, std::string>>;

    CProgramRun() = default;
    CProgramRun(const CProgramRun&) = delete;
    CProgramRun& operator=(const CProgramRun&) = delete;
    ~CProgramRun();

    // Starts the server, connects to it and starts the program with these
    // extra environment variables.
    bool Start(const std::string& path, const Environment& environment, std::string& error,
               const std::vector<std::string>& arguments = {});
    // The same in two steps, for a run that starts a window manager or a
    // compositor in the server before the program.
    bool StartServer(std::string& error);
    bool StartProgram(const std::string& path, const Environment& environment, std::string& error,
                      const std::vector<std::string>& arguments = {});
    // Waits until the program's window with this title (under a window
    // manager, the client window in its frame) has shown a frame; sets window.
    // The timeout is counted as CDeadline counts it.
    bool WaitForWindow(const std::string& title, double timeoutSeconds);

    enum class Outcome { Done, Ended, TimedOut };
    // Takes X events until done() holds, the program ends or the time comes:
    // a moment on the clock (a measurement's beat), or a deadline that a
    // loaded machine stretches (a test's wait).
    Outcome WaitUntil(Clock::time_point deadline, const std::function<bool()>& done = nullptr);
    Outcome WaitUntil(CDeadline& deadline, const std::function<bool()>& done = nullptr);
    // After a wait of this run that timed out: how long it waited, for what
    // and at what load.
    std::string TimedOut(const std::string& awaited) const;

    // Members in order of construction: the program goes first at the end.
    CXvfbServer server;
    CXClient client;
    CWindowWatch watch;
    CChildProcess program;
    XWindowId window = 0;

private:
    // Takes the events that have come and waits for more, at most until left
    // has passed; the outcome, unless the time has come.
    std::optional<Outcome> Step(Clock::duration left, const std::function<bool()>& done);

    int pidFd = -1;  // readable once the program has exited
    std::optional<CDeadline> lastTimeout;
};
