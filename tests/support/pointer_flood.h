// CPointerFlood is a restless mouse: from a thread and an X connection of its
// own it moves the pointer to and fro over a rectangle of the screen through
// XTest, at a steady rate (about 1,000 motion events a second), until it is
// stopped. The server reports each move to the window under the pointer as a
// real motion event.
#pragma once

#include <atomic>
#include <string>
#include <thread>

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's own name for Display

class CPointerFlood {
public:
    CPointerFlood() = default;
    CPointerFlood(const CPointerFlood&) = delete;
    CPointerFlood& operator=(const CPointerFlood&) = delete;
    ~CPointerFlood() { Stop(); }

    // The rectangle is in screen coordinates.
    bool Start(const std::string& display, int x, int y, int width, int height, std::string& error,
               int eventsPerSecond = 1000);
    // Returns the number of motion events sent. Safe to call twice.
    long Stop();
    long Sent() const { return sent; }

private:
    void Run(int x, int y, int width, int height, int eventsPerSecond);

    _XDisplay* connection = nullptr;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<long> sent{0};
};
