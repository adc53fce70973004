#include "bench/window_watch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include "tests/support/window_protocol.h"

namespace {

// The program's windows come and go while the driver talks to them: an error
// about a window that has just gone must fail that request only, not end the
// driver as Xlib's default handler would.
int IgnoreError(Display* /*display*/, XErrorEvent* /*event*/) { return 0; }

Atom Intern(Display* display, const char* name) { return XInternAtom(display, name, False); }

}  // namespace

bool CWindowWatch::Open(const std::string& display, const std::string& wantedTitle,
                        std::string& error)
{
    Close();
    XSetErrorHandler(IgnoreError);
    connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        error = "cannot connect to the X server " + display;
        return false;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(connection, &eventBase, &errorBase, &major, &minor)) {
        error = "the X server " + display + " has no XTEST extension";
        Close();
        return false;
    }
    int damageErrorBase = 0;
    if (!XDamageQueryExtension(connection, &damageEventBase, &damageErrorBase)) {
        error = "the X server " + display + " has no DAMAGE extension";
        Close();
        return false;
    }
    title = wantedTitle;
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
    if (connection != nullptr)
        XCloseDisplay(connection);
    connection = nullptr;
    damage = 0;
    frames.clear();
    window = 0;
    mapped.clear();
    firstMap.reset();
    windowMap = Clock::time_point();
    mapCount = 0;
    closeRequested = false;
    pingSerial = 0;
    pong.reset();
}

int CWindowWatch::Fd() const { return ConnectionNumber(connection); }

void CWindowWatch::Pump()
{
    const Atom protocols = Intern(connection, "WM_PROTOCOLS");
    const Atom ping = Intern(connection, "_NET_WM_PING");
    const Atom netName = Intern(connection, "_NET_WM_NAME");
    while (XPending(connection) > 0) {
        XEvent event;
        XNextEvent(connection, &event);
        const Clock::time_point now = Clock::now();
        switch (event.type) {
        case CreateNotify:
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
                mapped[event.xmap.window] = now;
                Consider(event.xmap.window);
            }
            break;
        case UnmapNotify:
        case DestroyNotify: {
            const Window gone =
                event.type == UnmapNotify ? event.xunmap.window : event.xdestroywindow.window;
            mapped.erase(gone);
            if (gone == window)
                window = 0;
            break;
        }
        case PropertyNotify:
            if ((event.xproperty.atom == XA_WM_NAME || event.xproperty.atom == netName) &&
                mapped.count(event.xproperty.window) != 0)
                Consider(event.xproperty.window);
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
}

void CWindowWatch::ConsiderDamage(int x, int y, int areaWidth, int areaHeight,
                                  Clock::time_point now)
{
    // A frame covers the whole window. The server also paints a window's
    // background when it is mapped, and the root's where a window has gone:
    // those come before the window is held or after it has gone.
    if (window != 0 && x == originX && y == originY && areaWidth == width && areaHeight == height)
        frames.push_back(now);
}

std::string CWindowWatch::TitleOf(unsigned long candidate)
{
    return ReadWindowTitle(connection, candidate);
}

void CWindowWatch::Consider(unsigned long candidate)
{
    if (candidate == window || TitleOf(candidate) != title)
        return;
    window = candidate;
    windowMap = mapped[candidate];
    ++mapCount;
    frames.clear();
    Window child = 0;
    XTranslateCoordinates(connection, window, root, 0, 0, &originX, &originY, &child);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(connection, window, &attributes) != 0) {
        width = attributes.width;
        height = attributes.height;
    }
    if (closeRequested)
        SendClose();
    if (pingSerial != 0)
        SendPing();
}

void CWindowWatch::RequestClose()
{
    closeRequested = true;
    if (window != 0)
        SendClose();
}

void CWindowWatch::Ping()
{
    ++pingSerial;  // never 0 again, and an old answer is told from a new one
    if (pingSerial <= 0)
        pingSerial = 1;
    pong.reset();
    if (window != 0)
        SendPing();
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

void CWindowWatch::Flush() { XFlush(connection); }

void CWindowWatch::Sync() { XSync(connection, False); }
