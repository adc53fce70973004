// A run of trevane2 on Wayland: weston in the run's private X server, the
// program on SDL's Wayland driver as its only client. The X server shows
// weston's output as one window, and with weston's kiosk shell that window
// shows exactly the program's picture.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/e2e/e2e_setup.h"
#include "tests/support/weston_server.h"

struct CWestonRun {
    // Starts the X server, weston and the program; sets westonWindow.
    bool Start(const CProgramRun::Environment& environment, std::string& error)
    {
        run.server.screenWidth = std::max(run.server.screenWidth, weston.outputWidth);
        run.server.screenHeight = std::max(run.server.screenHeight, weston.outputHeight);
        if (!run.StartServer(error) || !weston.Start(run.server.Display(), error))
            return false;
        westonWindow = run.client.WaitForWindow(CWestonServer::outputTitle, 30.0);
        if (westonWindow == 0) {
            error = "weston's output never showed in the X server. Its log:\n" + weston.Log();
            return false;
        }
        // weston draws its pointer over the picture while the X pointer is on
        // its window.
        run.watch.MovePointerToCorner();
        run.watch.Sync();
        CProgramRun::Environment onWayland = environment;
        // In the sanitizer tree: SDL 2.26's Wayland driver and libdecor leave
        // a few allocations of their own at exit (libdecor's frame, its
        // title, and two blocks inside SDL that have no symbols), which
        // LeakSanitizer would report as the program's. The address and
        // undefined-behaviour checks stay on.
        if (const char* options = std::getenv("ASAN_OPTIONS"))
            onWayland.emplace_back("ASAN_OPTIONS", std::string(options) + ":detect_leaks=0");
        onWayland.emplace_back("SDL_VIDEODRIVER", "wayland");
        onWayland.emplace_back("WAYLAND_DISPLAY", CWestonServer::socketName);
        onWayland.emplace_back("XDG_RUNTIME_DIR", weston.RuntimeDirectory());
        return run.StartProgram(programPath, onWayland, error);
    }

    // weston needs the X server and goes before it; a program still running
    // then is killed with the run.
    CProgramRun run;
    CWestonServer weston;
    XWindowId westonWindow = 0;
};
