// CWestonServer runs weston, the reference Wayland compositor, for one test
// inside the test's private X server: its X11 backend shows its one output,
// 640 x 480 like the program's window unless told otherwise, as a window of
// that server, and its
// kiosk shell gives the one client window the whole output, so that the X
// window shows exactly the client's picture. It renders with pixman, so no
// GPU is needed. (weston's headless backend would need no X server, but it
// has no seat, and SDL 2.26 crashes in SDL_Init on it.) It runs with a
// private XDG_RUNTIME_DIR (mode 0700), where its socket and log live.
#pragma once

#include <string>

#include "tests/support/child_process.h"

class CWestonServer {
public:
    // The title of the X window that shows weston's output.
    static constexpr const char* outputTitle = "Weston Compositor - screen0";
    static constexpr const char* socketName = "trevane-wayland";

    CWestonServer() = default;
    CWestonServer(const CWestonServer&) = delete;
    CWestonServer& operator=(const CWestonServer&) = delete;
    ~CWestonServer() { Stop(); }

    // The full path of weston, or "" when Debian's weston is not installed.
    static std::string Find();

    // Starts weston on the X server xDisplay and returns once its socket is
    // there. On failure the reason is in error.
    bool Start(const std::string& xDisplay, std::string& error, double timeoutSeconds = 30.0);
    // Kills it with SIGKILL, as a compositor that crashes goes, and reaps it.
    void Kill();
    // SIGTERM, and the runtime folder is removed. Safe to call twice.
    void Stop();

    // The size of weston's one output in device pixels, and so of its X
    // window, and its scale: the desktop's units are scale x scale device
    // pixels. Set before Start; the size is a multiple of the scale. The
    // kiosk shell gives the client window all of it.
    int outputWidth = 640;
    int outputHeight = 480;
    int scale = 1;

    // What a client needs to reach it: WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
    const std::string& RuntimeDirectory() const { return runtimeDirectory; }
    // The end of weston's log, for a failure message.
    std::string Log() const;

private:
    CChildProcess weston;
    std::string runtimeDirectory;
};
