// CXClient is a test's own connection to an X server: it finds a program's
// top-level window by its title and looks at it from outside, as a user and a
// window manager would. It reads the window's size, title and size hints and
// captures its contents. Under a window manager it finds the program's window
// inside the manager's frame. What is sent to the window, a close request or
// the pointer's motion, goes through the run's CWindowWatch on the same
// connection.
#pragma once

#include <string>

#include "tests/support/picture.h"

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's own name for Display

// An X window id (Xlib's Window), kept out of this header so that Xlib's
// macros (None, Bool, Status...) do not leak into the tests.
using XWindowId = unsigned long;

// WM_NORMAL_HINTS as the client set them. A window that cannot be resized
// has a minimum and a maximum size, and both equal its size.
struct CSizeHints {
    bool present = false;  // the property exists
    bool hasMinSize = false;
    bool hasMaxSize = false;
    int minWidth = 0;
    int minHeight = 0;
    int maxWidth = 0;
    int maxHeight = 0;
};

class CXClient {
public:
    CXClient() = default;
    CXClient(const CXClient&) = delete;
    CXClient& operator=(const CXClient&) = delete;
    ~CXClient() { Close(); }

    bool Open(const std::string& display, std::string& error);
    void Close();
    // For a watcher of the same run's events (CWindowWatch).
    _XDisplay* Connection() const { return connection; }

    // Waits until a viewable child of the root window has this title
    // (_NET_WM_NAME or WM_NAME), for a window that no one replaces (a
    // compositor's output; a program's is CProgramRun::WaitForWindow's).
    // Returns 0 when none appeared in time.
    XWindowId WaitForWindow(const std::string& title, double timeoutSeconds);
    // What the screen holds, for a test whose window never came: each child
    // of the root window and its children, with id, map state and title.
    std::string DescribeWindows();

    // All of these return false (or an empty result) when the window has gone.
    bool GetSize(XWindowId window, int& width, int& height);
    std::string GetTitle(XWindowId window);
    // The title as the window manager shows it (_NET_WM_VISIBLE_NAME).
    std::string GetVisibleTitle(XWindowId window);
    // Where the window's top-left pixel is on the screen.
    bool GetScreenPosition(XWindowId window, int& x, int& y);
    CSizeHints GetSizeHints(XWindowId window);
    // WM_CLASS: the instance and the class, which a desktop matches to a
    // desktop entry's StartupWMClass.
    bool GetClass(XWindowId window, std::string& instance, std::string& windowClass);
    // The first picture of _NET_WM_ICON, the icon a window manager draws for
    // the window, as 0xRRGGBB words; opaque tells whether its every alpha is
    // 255.
    bool GetIcon(XWindowId window, CPicture& icon, bool& opaque);
    // The window's contents as 0xRRGGBB words, read with one XGetImage.
    bool Capture(XWindowId window, CPicture& picture);

    // Waits until a window manager has announced itself on the root window
    // (_NET_SUPPORTING_WM_CHECK) and then answered a _NET_REQUEST_FRAME_EXTENTS
    // from its main loop: only then does it manage a window that is mapped.
    bool WaitForWindowManager(double timeoutSeconds);

private:
    XWindowId FindViewableWindow(const std::string& title);

    _XDisplay* connection = nullptr;
};
