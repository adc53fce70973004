// CWmPing is the liveness check that a window manager makes of a window: it
// sends the window _NET_WM_PING, and a client that reads its events sends the
// message back to the root window. A window manager that hears no answer for
// a few seconds calls the program hung. It uses an X connection of its own.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "tests/support/x_client.h"

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's own name for Display

class CWmPing {
public:
    using Clock = std::chrono::steady_clock;

    CWmPing() = default;
    CWmPing(const CWmPing&) = delete;
    CWmPing& operator=(const CWmPing&) = delete;
    ~CWmPing() { Close(); }

    bool Open(const std::string& display, std::string& error);
    void Close();

    // Sends a new ping; an answer to an earlier one no longer counts.
    bool Send(XWindowId window);
    Clock::time_point SentTime() const { return sentTime; }
    // The time the answer to the last ping came, or nothing when it did not
    // come within the timeout.
    std::optional<Clock::time_point> WaitForAnswer(double timeoutSeconds);

private:
    _XDisplay* connection = nullptr;
    long serial = 0;
    Clock::time_point sentTime;
};
