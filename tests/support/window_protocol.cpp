/*
 * Reads window properties and sends client messages over a connection that the caller owns. The
 * title readers and ReadProperty32 go through one property reader, which yields nothing when type
 * or format differs, and FindTitledWindow compares titles read that way. Failed requests are
 * noticed through a process-wide error code: TrapXErrors installs the handler that records it, and
 * RequestsSucceeded reads and resets it.
 */
#include "tests/support/window_protocol.h"

#include <X11/Xlib.h>
#include <cstring>

namespace {

// Xlib's error handler takes no user data, so the code lives in a global. A later error overwrites
// an earlier one, and 0 means none.
int lastErrorCode = 0;

int RememberError(Display* /*display*/, XErrorEvent* event)
{
    lastErrorCode = event->error_code;
    return 0;
}

// Reads the property of this type and format and hands take its items.
template <typename Take>
void ReadProperty(Display* display, unsigned long window, const char* name, Atom type, long length,
                  int format, const Take& take)
{
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // When the type differs, Xlib still returns Success but delivers no items, so the actual type
    // and format are compared before take runs.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, length, False,
                           type, &actualType, &actualFormat, &items, &after, &data) == Success &&
        data != nullptr && actualType == type && actualFormat == format)
        take(data, items);
    // Xlib may allocate data even when the property was not accepted, so it is freed on that path
    // too.
    if (data != nullptr)
        XFree(data);
}

std::string ReadUtf8Property(Display* display, unsigned long window, const char* name)
{
    std::string text;
    // The length counts 32-bit units, so 1024 allows up to 4096 bytes of text.
    ReadProperty(display, window, name, XInternAtom(display, "UTF8_STRING", False), 1024, 8,
                 [&](const unsigned char* data, unsigned long items) {
                     text.assign(reinterpret_cast<const char*>(data), items);
                 });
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

std::vector<unsigned long> ReadProperty32(Display* display, unsigned long window, const char* name,
                                          unsigned long type, long maxItems)
{
    std::vector<unsigned long> values;
    ReadProperty(display, window, name, type, maxItems, 32,
                 [&](const unsigned char* data, unsigned long items) {
                     // Format 32 arrives as an array of longs, 8 bytes apart on 64-bit Linux;
                     // reading it as 32-bit integers would split each item.
                     const auto* longs = reinterpret_cast<const unsigned long*>(data);
                     values.assign(longs, longs + items);
                 });
    return values;
}

bool SendClientMessage(Display* display, unsigned long target, long eventMask, unsigned long window,
                       const char* type, long data0, long data1, long data2)
{
    XEvent event;
    // Zeroing leaves the two data words that are not set below at 0 instead of stack contents.
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = data0;
    event.xclient.data.l[1] = data1;
    event.xclient.data.l[2] = data2;
    return XSendEvent(display, target, False, eventMask, &event) != 0;
}

bool SendWmProtocol(Display* display, unsigned long window, const char* protocol, long data1,
                    long data2)
{
    // With an empty event mask, the X server delivers the event to the client that created the
    // window. The first data word names the protocol.
    return SendClientMessage(display, window, NoEventMask, window, "WM_PROTOCOLS",
                             static_cast<long>(XInternAtom(display, protocol, False)), data1,
                             data2);
}

unsigned long FindTitledWindow(Display* display, unsigned long top, const std::string& title)
{
    if (ReadWindowTitle(display, top) == title)
        return top;
    // A reparenting window manager puts the client window into a frame of its
    // own, one or two levels down.
    Window rootOfTree = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    unsigned long found = 0;
    if (XQueryTree(display, top, &rootOfTree, &parent, &children, &count) == 0)
        return 0;
    // All direct children are tried before any grandchild, so the shallower match wins. A nonzero
    // found ends each loop.
    for (unsigned int i = 0; i < count && found == 0; ++i)
        found = ReadWindowTitle(display, children[i]) == title ? children[i] : 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        Window* grandchildren = nullptr;
        unsigned int grandchildCount = 0;
        // A child can be destroyed after it was listed; its query then fails and the search goes
        // on with the next one.
        if (XQueryTree(display, children[i], &rootOfTree, &parent, &grandchildren,
                       &grandchildCount) == 0)
            continue;
        for (unsigned int j = 0; j < grandchildCount && found == 0; ++j)
            found = ReadWindowTitle(display, grandchildren[j]) == title ? grandchildren[j] : 0;
        XFree(grandchildren);
    }
    XFree(children);
    return found;
}

void TrapXErrors() { XSetErrorHandler(RememberError); }

bool RequestsSucceeded(Display* display)
{
    // Errors arrive asynchronously. XSync waits until the server has handled every request sent so
    // far, so the handler has run before the code is checked. False keeps queued events for the
    // event loop.
    XSync(display, False);
    const bool succeeded = lastErrorCode == 0;
    // Resetting makes the next call report only errors that come after this one.
    lastErrorCode = 0;
    return succeeded;
}
