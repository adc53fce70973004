// CInputFlood is a busy person at the mouse and the keyboard: from a thread
// and an X connection of its own it sends input through XTest at steady
// rates until it is stopped. Pointer motion goes to and fro over a rectangle
// of the screen; key strokes (a press and a release each), wheel notches and
// clicks go to the window under the pointer, which is put over the rectangle
// first; a held key is pressed at the start and released at the stop, and
// the server repeats it meanwhile, as a keyboard does.
#pragma once

#include <atomic>
#include <string>
#include <thread>

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's own name for Display

struct CInputRates {
    double motion = 0;  // motion events a second
    double keys = 0;    // key strokes a second
    double wheel = 0;   // wheel notches a second
    double clicks = 0;  // clicks of the left button a second
    bool holdKey = false;
};

class CInputFlood {
public:
    CInputFlood() = default;
    CInputFlood(const CInputFlood&) = delete;
    CInputFlood& operator=(const CInputFlood&) = delete;
    ~CInputFlood() { Stop(); }

    // The rectangle is in screen coordinates.
    bool Start(const std::string& display, int x, int y, int width, int height,
               const CInputRates& rates, std::string& error);
    // Returns the number of input events sent. Safe to call twice.
    long Stop();
    long Sent() const { return sent; }

private:
    void Run(int x, int y, int width, int height, CInputRates rates);

    _XDisplay* connection = nullptr;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<long> sent{0};
};
