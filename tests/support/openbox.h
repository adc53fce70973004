// COpenbox runs openbox, a real window manager, on a test's private X server.
// Start returns only once openbox manages windows, not when it first announces
// itself: a program that maps its window in between waits for ever (see
// CXClient::WaitForWindowManager). Every test that runs under a window
// manager starts it through this.
#pragma once

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/program_run.h"

class COpenbox {
public:
    // The full path of openbox, or "" when Debian's openbox is not installed.
    static std::string Find();

    // Starts openbox on run's server, before the program; run's X connection
    // waits until it manages windows.
    bool Start(CProgramRun& run, std::string& error, double timeoutSeconds = 60.0);

private:
    CChildProcess openbox;
};
