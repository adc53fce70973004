/*
 * Sends numbered pings over a separate X connection and times the reply. Open must succeed before
 * Send, which raises serial; WaitForAnswer then reads events until one carries that same serial or
 * the timeout passes.
 */
#include "tests/support/wm_ping.h"

#include <X11/Xlib.h>
#include <poll.h>

#include "tests/support/window_protocol.h"

bool CWmPing::Open(const std::string& display, std::string& error)
{
    Close();
    connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        error = "cannot connect to the X server " + display;
        return false;
    }
    // The answer goes to the root window for the window manager's eyes.
    XSelectInput(connection, DefaultRootWindow(connection), SubstructureNotifyMask);
    // Waits until the server has processed the event selection, so that the first answer cannot
    // slip by before it takes effect.
    XSync(connection, False);
    return true;
}

void CWmPing::Close()
{
    if (connection != nullptr)
        XCloseDisplay(connection);
    connection = nullptr;
}

bool CWmPing::Send(XWindowId window)
{
    if (connection == nullptr)
        return false;
    // The serial takes the time stamp's place: the answer carries it back.
    ++serial;
    sentTime = Clock::now();
    const bool sent =
        SendWmProtocol(connection, window, "_NET_WM_PING", serial, static_cast<long>(window));
    XFlush(connection);
    return sent;
}

std::optional<CWmPing::Clock::time_point> CWmPing::WaitForAnswer(double timeoutSeconds)
{
    if (connection == nullptr)
        return std::nullopt;
    const Atom protocols = XInternAtom(connection, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(connection, "_NET_WM_PING", False);
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        // Drains Xlib's own queue before polling: events already read from the socket would not
        // wake poll. Whatever does not match is dropped, such as an answer with serial 1 once
        // serial is 2.
        while (XPending(connection) > 0) {
            XEvent event;
            XNextEvent(connection, &event);
            if (event.type == ClientMessage && event.xclient.message_type == protocols &&
                static_cast<Atom>(event.xclient.data.l[0]) == ping &&
                event.xclient.data.l[1] == serial)
                return Clock::now();
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return std::nullopt;
        pollfd waitFor{ConnectionNumber(connection), POLLIN, 0};
        // With 250 ms left, the sleeps last at most 100, 100 and 50 ms.
        poll(&waitFor, 1, static_cast<int>(left < 100 ? left : 100));
    }
}
