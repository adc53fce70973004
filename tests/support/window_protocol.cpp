#include "tests/support/window_protocol.h"

#include <X11/Xlib.h>
#include <cstring>

namespace {

std::string ReadUtf8Property(Display* display, unsigned long window, const char* name)
{
    const Atom property = XInternAtom(display, name, False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, utf8, &type, &format, &items,
                           &after, &data) == Success &&
        data != nullptr && type == utf8 && format == 8)
        text.assign(reinterpret_cast<char*>(data), items);
    if (data != nullptr)
        XFree(data);
    return text;
}

}  // namespace

std::string ReadWindowTitle(Display* display, unsigned long window)
{
    // SDL sets both; the UTF-8 one is what a modern window manager shows.
    std::string title = ReadUtf8Property(display, window, "_NET_WM_NAME");
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) != 0 && name != nullptr) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

std::string ReadVisibleWindowTitle(Display* display, unsigned long window)
{
    const std::string shown = ReadUtf8Property(display, window, "_NET_WM_VISIBLE_NAME");
    return shown.empty() ? ReadWindowTitle(display, window) : shown;
}

bool SendWmProtocol(Display* display, unsigned long window, const char* protocol, long data1,
                    long data2)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, protocol, False));
    event.xclient.data.l[1] = data1;
    event.xclient.data.l[2] = data2;
    return XSendEvent(display, window, False, NoEventMask, &event) != 0;
}
