// What a window manager reads of a client window and what it sends one: the
// title, and the WM_PROTOCOLS messages (the close button's WM_DELETE_WINDOW,
// _NET_WM_PING). Shared by the tests' X client and the benchmark's window watch.
#pragma once

#include <string>

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's own name for Display

// _NET_WM_NAME (UTF-8) when the window has one, WM_NAME otherwise.
std::string ReadWindowTitle(_XDisplay* display, unsigned long window);

// _NET_WM_VISIBLE_NAME, the title as a window manager shows it when it
// differs from the client's own (openbox adds " - [Not Responding]"), and
// ReadWindowTitle otherwise.
std::string ReadVisibleWindowTitle(_XDisplay* display, unsigned long window);

// Sends the WM_PROTOCOLS client message for protocol with its two data words
// after the protocol's atom. Returns false when XSendEvent refused.
bool SendWmProtocol(_XDisplay* display, unsigned long window, const char* protocol, long data1,
                    long data2 = 0);
