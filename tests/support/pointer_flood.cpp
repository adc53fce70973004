#include "tests/support/pointer_flood.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <chrono>

bool CPointerFlood::Start(const std::string& display, int x, int y, int width, int height,
                          std::string& error, int eventsPerSecond)
{
    Stop();
    connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        error = "cannot connect to the X server " + display;
        return false;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(connection, &eventBase, &errorBase, &major, &minor) == 0) {
        error = "the X server " + display + " has no XTEST extension";
        XCloseDisplay(connection);
        connection = nullptr;
        return false;
    }
    stopping = false;
    sent = 0;
    thread = std::thread(&CPointerFlood::Run, this, x, y, width, height, eventsPerSecond);
    return true;
}

long CPointerFlood::Stop()
{
    stopping = true;
    if (thread.joinable())
        thread.join();
    if (connection != nullptr)
        XCloseDisplay(connection);
    connection = nullptr;
    return sent;
}

void CPointerFlood::Run(int x, int y, int width, int height, int eventsPerSecond)
{
    using Clock = std::chrono::steady_clock;
    // Every 10 ms the moves that are due go out in one flush: the rate holds
    // on a busy machine, where a sleep of 1 ms often lasts several.
    const auto start = Clock::now();
    const int screen = DefaultScreen(connection);
    long step = 0;
    while (!stopping) {
        const double due =
            std::chrono::duration<double>(Clock::now() - start).count() * eventsPerSecond;
        for (; step < static_cast<long>(due); ++step) {
            // A diagonal sweep: every move lands on another pixel, and the
            // server reports only moves that change the position.
            const long span = 2L * (width - 1);
            const long along = step % span;
            const long offset = along < width ? along : span - along;
            const int px = x + static_cast<int>(offset);
            const int py = y + static_cast<int>(offset * (height - 1) / (width - 1));
            XTestFakeMotionEvent(connection, screen, px, py, CurrentTime);
        }
        XFlush(connection);
        sent = step;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XSync(connection, False);
}
