#include "tests/support/input_flood.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <chrono>

bool CInputFlood::Start(const std::string& display, int x, int y, int width, int height,
                        const CInputRates& rates, std::string& error)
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
    thread = std::thread(&CInputFlood::Run, this, x, y, width, height, rates);
    return true;
}

long CInputFlood::Stop()
{
    stopping = true;
    if (thread.joinable())
        thread.join();
    if (connection != nullptr)
        XCloseDisplay(connection);
    connection = nullptr;
    return sent;
}

void CInputFlood::Run(int x, int y, int width, int height, CInputRates rates)
{
    using Clock = std::chrono::steady_clock;
    const int screen = DefaultScreen(connection);
    const unsigned int key = XKeysymToKeycode(connection, XK_a);
    long count = 0;
    // Everything goes to the window under the pointer: put it there first.
    XTestFakeMotionEvent(connection, screen, x + width / 2, y + height / 2, CurrentTime);
    if (rates.holdKey) {
        XTestFakeKeyEvent(connection, key, True, CurrentTime);
        ++count;
    }
    // Every 10 ms what is due of each kind goes out in one flush: the rates
    // hold on a busy machine, where a sleep of 1 ms often lasts several.
    const auto start = Clock::now();
    long moves = 0;
    long strokes = 0;
    long notches = 0;
    long clicks = 0;
    const auto due = [&](double rate) {
        return static_cast<long>(std::chrono::duration<double>(Clock::now() - start).count() *
                                 rate);
    };
    while (!stopping) {
        for (const long until = due(rates.motion); moves < until; ++moves, ++count) {
            // A diagonal sweep: every move lands on another pixel, and the
            // server reports only moves that change the position.
            const long span = 2L * (width - 1);
            const long along = moves % span;
            const long offset = along < width ? along : span - along;
            XTestFakeMotionEvent(connection, screen, x + static_cast<int>(offset),
                                 y + static_cast<int>(offset * (height - 1) / (width - 1)),
                                 CurrentTime);
        }
        for (const long until = due(rates.keys); strokes < until; ++strokes, count += 2) {
            XTestFakeKeyEvent(connection, key, True, CurrentTime);
            XTestFakeKeyEvent(connection, key, False, CurrentTime);
        }
        // Buttons 4 and 5 are the wheel: one notch down, the next one up.
        for (const long until = due(rates.wheel); notches < until; ++notches, count += 2) {
            const unsigned int button = notches % 2 == 0 ? 5 : 4;
            XTestFakeButtonEvent(connection, button, True, CurrentTime);
            XTestFakeButtonEvent(connection, button, False, CurrentTime);
        }
        for (const long until = due(rates.clicks); clicks < until; ++clicks, count += 2) {
            XTestFakeButtonEvent(connection, 1, True, CurrentTime);
            XTestFakeButtonEvent(connection, 1, False, CurrentTime);
        }
        XFlush(connection);
        sent = count;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (rates.holdKey)
        XTestFakeKeyEvent(connection, key, False, CurrentTime);
    XSync(connection, False);
}
