#include "tests/support/window_watch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <cstring>

#include "tests/support/window_protocol.h"

namespace {

Atom Intern(Display* display, const char* name) { return XInternAtom(display, name, False); }

}  // namespace

bool CWindowWatch::Open(_XDisplay* runConnection, std::string& error)
{
    Close();
    // The connection's error handler (CXClient's) lets a request about a
    // window that has just gone fail alone.
    connection = runConnection;
    const std::string display = DisplayString(connection);
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(connection, &eventBase, &errorBase, &major, &minor)) {
        error = "the X server " + display + " has no XTEST extension";
        connection = nullptr;
        return false;
    }
    int damageErrorBase = 0;
    if (!XDamageQueryExtension(connection, &damageEventBase, &damageErrorBase)) {
        error = "the X server " + display + " has no DAMAGE extension";
        connection = nullptr;
        return false;
    }
    root = DefaultRootWindow(connection);
    // Map and destroy notices of top-level windows, and the answers to pings,
    // which SDL sends to the root window.
    XSelectInput(connection, root, SubstructureNotifyMask);
    // On the root, so that no frame is missed while the window is still being
    // found; every rectangle is reported as drawn, and none is merged.
    damage = XDamageCreate(connection, root, XDamageReportRawRectangles);
    XSync(connection, False);
    return true;
}

void CWindowWatch::Close()
{
    // The damage object goes with the connection.
    connection = nullptr;
    title.clear();
    damage = 0;
    frames.clear();
    stripRows = 0;
    window = 0;
    mapped.clear();
    firstMap.reset();
    windowMap = Clock::time_point();
    mapCount = 0;
    topLevelMaps = 0;
    topLevelUnmaps = 0;
    closeRequested = false;
    pingSerial = 0;
    pong.reset();
}

void CWindowWatch::Follow(const std::string& wantedTitle)
{
    title = wantedTitle;
    for (const auto& entry : mapped)
        Consider(entry.first);
    RequestsSucceeded(connection);
}

int CWindowWatch::Fd() const { return ConnectionNumber(connection); }

void CWindowWatch::Pump()
{
    const Atom protocols = Intern(connection, "WM_PROTOCOLS");
    const Atom ping = Intern(connection, "_NET_WM_PING");
    const Atom netName = Intern(connection, "_NET_WM_NAME");
    bool asked = false;  // whether this made requests of its own
    while (XPending(connection) > 0) {
        XEvent event;
        XNextEvent(connection, &event);
        const Clock::time_point now = Clock::now();
        switch (event.type) {
        case CreateNotify:
            asked = true;
            // A title set after the map is announced by a property change.
            XSelectInput(connection, event.xcreatewindow.window, PropertyChangeMask);
            break;
        case MapNotify:
            if (event.xmap.event == root && !event.xmap.override_redirect) {
                // The server is the program's alone, so its first top-level map is
                // the program's: SDL may destroy that window before its title can
                // be read, when the renderer wants a window of another kind.
                if (!firstMap)
                    firstMap = now;
                ++topLevelMaps;
                mapped[event.xmap.window] = now;
                Consider(event.xmap.window);
                asked = true;
            }
            break;
        case UnmapNotify:
        case DestroyNotify: {
            const Window gone =
                event.type == UnmapNotify ? event.xunmap.window : event.xdestroywindow.window;
            topLevelUnmaps += static_cast<int>(mapped.erase(gone));
            if (gone == window || gone == windowTop)
                window = windowTop = 0;
            break;
        }
        case ConfigureNotify:
            // A window manager places its frame after it has mapped it.
            if (window != 0 && event.xconfigure.window == windowTop) {
                ReadGeometry();
                asked = true;
            }
            break;
        case PropertyNotify:
            if (event.xproperty.atom == XA_WM_NAME || event.xproperty.atom == netName) {
                // The window may also be inside a window manager's frame.
                for (const auto& entry : mapped)
                    Consider(entry.first);
                asked = true;
            }
            break;
        case ClientMessage:
            if (event.xclient.message_type == protocols &&
                static_cast<Atom>(event.xclient.data.l[0]) == ping && pingSerial != 0 &&
                event.xclient.data.l[1] == pingSerial) {
                pong = now;
                pingSerial = 0;
            }
            break;
        default:
            if (event.type == damageEventBase + XDamageNotify) {
                const auto& notice = reinterpret_cast<const XDamageNotifyEvent&>(event);
                ConsiderDamage(notice.area.x, notice.area.y, notice.area.width, notice.area.height,
                               now);
            }
            break;
        }
    }
    if (asked)
        RequestsSucceeded(connection);
}

void CWindowWatch::ConsiderDamage(int x, int y, int areaWidth, int areaHeight,
                                  Clock::time_point now)
{
    // A frame covers the whole window. The server also paints a window's
    // background when it is mapped, and the root's where a window has gone:
    // those come before the window is held or after it has gone. A client
    // without shared memory (a big-endian one on this little-endian server)
    // sends a frame as an image that Xlib splits into strips of whole rows,
    // top down: their last completes the frame.
    if (window == 0 || x != originX || areaWidth != width)
        return;
    if (y == originY)
        stripRows = 0;
    else if (stripRows == 0 || y != originY + stripRows)
        return;
    stripRows += areaHeight;
    if (stripRows < height)
        return;
    const bool whole = stripRows == height;
    stripRows = 0;
    if (whole)
        frames.push_back(now);
}

void CWindowWatch::Consider(unsigned long top)
{
    if (top == windowTop || title.empty())
        return;
    const unsigned long candidate = FindTitledWindow(connection, top, title);
    if (candidate == 0)
        return;
    window = candidate;
    windowTop = top;
    windowMap = mapped[top];
    ++mapCount;
    frames.clear();
    stripRows = 0;
    ReadGeometry();
    if (closeRequested)
        SendClose();
    if (pingSerial != 0)
        SendPing();
}

void CWindowWatch::ReadGeometry()
{
    Window child = 0;
    XTranslateCoordinates(connection, window, root, 0, 0, &originX, &originY, &child);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(connection, window, &attributes) != 0) {
        width = attributes.width;
        height = attributes.height;
    }
}

bool CWindowWatch::RequestClose()
{
    closeRequested = true;
    if (window != 0)
        SendClose();
    return RequestsSucceeded(connection);
}

bool CWindowWatch::RequestCloseThroughWindowManager()
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Intern(connection, "_NET_CLOSE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // the source: a pager or taskbar, as a user's click
    const bool sent =
        window != 0 && XSendEvent(connection, root, False,
                                  SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
    return RequestsSucceeded(connection) && sent;
}

void CWindowWatch::Ping()
{
    ++pingSerial;  // never 0 again, and an old answer is told from a new one
    if (pingSerial <= 0)
        pingSerial = 1;
    pong.reset();
    if (window != 0)
        SendPing();
    RequestsSucceeded(connection);
}

void CWindowWatch::SendClose()
{
    // What a window manager's close button sends.
    SendWmProtocol(connection, window, "WM_DELETE_WINDOW", CurrentTime);
    XFlush(connection);
}

void CWindowWatch::SendPing()
{
    // SDL sends the message back to the root window unchanged: the serial
    // in the time stamp's place identifies the answer.
    SendWmProtocol(connection, window, "_NET_WM_PING", pingSerial, static_cast<long>(window));
    XFlush(connection);
}

bool CWindowWatch::MovePointer(int x, int y)
{
    if (window == 0)
        return false;
    return XTestFakeMotionEvent(connection, DefaultScreen(connection), originX + x, originY + y,
                                CurrentTime) != 0;
}

bool CWindowWatch::MovePointerToCorner()
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(connection, root, &attributes) == 0)
        return false;
    return XTestFakeMotionEvent(connection, DefaultScreen(connection), attributes.width - 1,
                                attributes.height - 1, CurrentTime) != 0;
}

void CWindowWatch::Flush() { XFlush(connection); }

bool CWindowWatch::Sync() { return RequestsSucceeded(connection); }
