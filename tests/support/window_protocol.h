// What a window manager reads of a client window and what it sends one: the
// title, and the WM_PROTOCOLS messages (the close button's WM_DELETE_WINDOW,
// _NET_WM_PING), and the errors of requests about windows that may have gone.
// Shared by a run's X client and its window watch.
#pragma once

#include <string>
#include <vector>

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's own name for Display

// _NET_WM_NAME (UTF-8) when the window has one, WM_NAME otherwise.
std::string ReadWindowTitle(_XDisplay* display, unsigned long window);

// _NET_WM_VISIBLE_NAME, the title as a window manager shows it when it
// differs from the client's own (openbox adds " - [Not Responding]"), and
// ReadWindowTitle otherwise.
std::string ReadVisibleWindowTitle(_XDisplay* display, unsigned long window);

// top itself when it has the title, else the window with it one or two levels
// down, where a reparenting window manager keeps a client window in its frame;
// 0 when there is none.
unsigned long FindTitledWindow(_XDisplay* display, unsigned long top, const std::string& title);

// The items of the window's property name, of this type and 32-bit format,
// at most maxItems of them (Xlib hands them over as longs, whatever the size
// of a long); empty when the window has no such property.
std::vector<unsigned long> ReadProperty32(_XDisplay* display, unsigned long window,
                                          const char* name, unsigned long type, long maxItems);

// Sends target a client message of this type about window, with three data
// words, to the clients that selected eventMask on target (a window manager
// on the root window), or to target's owner with no mask. Returns false when
// XSendEvent refused.
bool SendClientMessage(_XDisplay* display, unsigned long target, long eventMask,
                       unsigned long window, const char* type, long data0, long data1 = 0,
                       long data2 = 0);

// Sends the WM_PROTOCOLS client message for protocol with its two data words
// after the protocol's atom. Returns false when XSendEvent refused.
bool SendWmProtocol(_XDisplay* display, unsigned long window, const char* protocol, long data1,
                    long data2 = 0);

// Windows come and go while a run looks at them: an X error must fail the one
// request, not end the process as Xlib's default handler would. This makes
// the errors be remembered instead.
void TrapXErrors();
// Flushes the requests made since the last call and tells whether any failed.
// Whoever shares the connection calls it after its own requests, so that an
// error of theirs is not taken for the next one's.
bool RequestsSucceeded(_XDisplay* display);
