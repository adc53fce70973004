/*
 * Answers questions about windows by sending Xlib requests over one connection and turning the
 * replies into plain values. Open must have succeeded first, because the query methods hand the
 * connection straight to Xlib. A window belongs to another program and can vanish between two
 * requests, so the queries call RequestsSucceeded after their requests, and several refuse their
 * answer when it returns false. The two waiting methods poll with short sleeps until a CDeadline
 * passes.
 */
#include "tests/support/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/deadline.h"
#include "tests/support/window_protocol.h"

namespace {

// Counts the zero bits below the mask's lowest set bit: 0xFF00 gives 8. A zero mask gives 0;
// without the test for it the loop would never end.
int MaskShift(unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

bool CXClient::Open(const std::string& display, std::string& error)
{
    // A second Open would otherwise leak the connection that is still held.
    Close();
    // Xlib's default handler ends the process on a protocol error, so this comes before the first
    // request can be made.
    TrapXErrors();
    connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        error = "cannot connect to the X server " + display;
        return false;
    }
    return true;
}

void CXClient::Close()
{
    if (connection != nullptr)
        XCloseDisplay(connection);
    // Lets Close run again harmlessly, as it does when the destructor follows an explicit call.
    connection = nullptr;
}

XWindowId CXClient::FindViewableWindow(const std::string& title)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XWindowId found = 0;
    if (XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count) !=
        0) {
        // XQueryTree lists children from the bottom of the stack to the top, so of several
        // matching windows the lowest one wins.
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(connection, children[i], &attributes) == 0 ||
                attributes.map_state != IsViewable)
                continue;
            // The map state was tested on the root's child only; under a window manager that child
            // is the frame, and the id returned may be of a window inside it.
            found = FindTitledWindow(connection, children[i], title);
        }
        XFree(children);
    }
    RequestsSucceeded(connection);
    return found;
}

XWindowId CXClient::WaitForWindow(const std::string& title, double timeoutSeconds)
{
    CDeadline deadline(timeoutSeconds);
    for (;;) {
        const XWindowId found = FindViewableWindow(title);
        // The deadline is tested after the search, so even a timeout of 0 looks once.
        if (found != 0 || deadline.Passed())
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string CXClient::DescribeWindows()
{
    std::ostringstream text;
    // A lambda cannot name itself, so it receives itself as the last argument in order to recurse.
    const auto describe = [&](Window window, int depth, auto& self) -> void {
        XWindowAttributes attributes;
        const bool got = XGetWindowAttributes(connection, window, &attributes) != 0;
        // The attributes are filled in only when the call succeeded, so that is tested before
        // map_state is read.
        const char* state = !got                                   ? "gone"
                            : attributes.map_state == IsViewable   ? "viewable"
                            : attributes.map_state == IsUnviewable ? "unviewable"
                                                                   : "unmapped";
        text << std::string(static_cast<std::size_t>(2 * depth), ' ') << "0x" << std::hex << window
             << std::dec << " " << state << " \"" << GetTitle(window) << "\"\n";
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // The root has depth 0, so windows down to depth 3 are printed, and those are not asked
        // for children.
        if (depth < 3 && XQueryTree(connection, window, &root, &parent, &children, &count) != 0) {
            for (unsigned int i = 0; i < count; ++i)
                self(children[i], depth + 1, self);
            XFree(children);
        }
    };
    describe(DefaultRootWindow(connection), 0, describe);
    RequestsSucceeded(connection);
    return text.str();
}

bool CXClient::GetSize(XWindowId window, int& width, int& height)
{
    XWindowAttributes attributes;
    const bool got = XGetWindowAttributes(connection, window, &attributes) != 0;
    // On failure width and height keep the caller's values.
    if (!RequestsSucceeded(connection) || !got)
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

std::string CXClient::GetTitle(XWindowId window)
{
    std::string title = ReadWindowTitle(connection, window);
    RequestsSucceeded(connection);
    return title;
}

std::string CXClient::GetVisibleTitle(XWindowId window)
{
    std::string title = ReadVisibleWindowTitle(connection, window);
    RequestsSucceeded(connection);
    return title;
}

bool CXClient::GetScreenPosition(XWindowId window, int& x, int& y)
{
    Window child = 0;
    // Translates the window's own point (0, 0) into root coordinates, which stays right when the
    // window sits inside a frame.
    const bool got = XTranslateCoordinates(connection, window, DefaultRootWindow(connection), 0, 0,
                                           &x, &y, &child) != 0;
    return RequestsSucceeded(connection) && got;
}

CSizeHints CXClient::GetSizeHints(XWindowId window)
{
    CSizeHints result;
    XSizeHints hints;
    std::memset(&hints, 0, sizeof hints);
    long supplied = 0;
    const bool got = XGetWMNormalHints(connection, window, &hints, &supplied) != 0;
    if (!RequestsSucceeded(connection) || !got)
        return result;
    result.present = true;
    result.hasMinSize = (hints.flags & PMinSize) != 0;
    result.hasMaxSize = (hints.flags & PMaxSize) != 0;
    // The sizes are copied whatever the flags say, so they mean something only where hasMinSize or
    // hasMaxSize is true.
    result.minWidth = hints.min_width;
    result.minHeight = hints.min_height;
    result.maxWidth = hints.max_width;
    result.maxHeight = hints.max_height;
    return result;
}

bool CXClient::GetClass(XWindowId window, std::string& instance, std::string& windowClass)
{
    XClassHint hint{nullptr, nullptr};
    const bool got = XGetClassHint(connection, window, &hint) != 0;
    if (got) {
        // Xlib allocated both names, so they are copied before being freed below.
        instance = hint.res_name != nullptr ? hint.res_name : "";
        windowClass = hint.res_class != nullptr ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return RequestsSucceeded(connection) && got;
}

bool CXClient::GetIcon(XWindowId window, CPicture& icon, bool& opaque)
{
    const std::vector<unsigned long> items =
        ReadProperty32(connection, window, "_NET_WM_ICON", XA_CARDINAL, 1 << 20);
    // The property starts with width and height, then one item per pixel: a 16x16 icon needs at
    // least 258 items. Testing for two items first keeps the subtraction from wrapping round.
    const bool whole = items.size() >= 2 && items[0] > 0 && items[1] > 0 &&
                       items.size() - 2 >= items[0] * items[1];
    if (whole) {
        icon = CPicture(static_cast<int>(items[0]), static_cast<int>(items[1]));
        opaque = true;
        for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
            // An item is 0xAARRGGBB: 0xFF102030 is stored as 0x102030, and a single alpha below
            // 0xFF makes opaque false.
            icon.pixels[i] = static_cast<std::uint32_t>(items[2 + i] & 0xFFFFFF);
            opaque = opaque && (items[2 + i] & 0xFF000000) == 0xFF000000;
        }
    }
    return RequestsSucceeded(connection) && whole;
}

bool CXClient::Capture(XWindowId window, CPicture& picture)
{
    int width = 0;
    int height = 0;
    if (!GetSize(window, width, height))
        return false;
    // One request: the server answers it between two of the program's frames.
    XImage* image = XGetImage(connection, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // The server refuses the request when the window is unmapped or lies partly off the screen.
    if (!RequestsSucceeded(connection) || image == nullptr) {
        if (image != nullptr)
            XDestroyImage(image);
        return false;
    }
    const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
    int shifts[3];
    unsigned long maxima[3];
    for (int channel = 0; channel < 3; ++channel) {
        shifts[channel] = MaskShift(masks[channel]);
        // The channel's largest level: a 5-bit red mask 0xF800 has shift 11 and maximum 31.
        maxima[channel] = masks[channel] >> shifts[channel];
    }
    picture = CPicture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long value = XGetPixel(image, x, y);
            std::uint32_t rgb = 0;
            for (int channel = 0; channel < 3; ++channel) {
                const unsigned long level = (value & masks[channel]) >> shifts[channel];
                // Scales a level to 0..255: with maximum 31, 31 becomes 255 and 16 becomes 131. An
                // empty mask yields 0 instead of a division by zero.
                const unsigned long byte = maxima[channel] == 0 ? 0 : level * 255 / maxima[channel];
                // Red goes in first, so two later shifts leave it in the top byte of 0xRRGGBB.
                rgb = (rgb << 8) | static_cast<std::uint32_t>(byte);
            }
            picture.Set(x, y, rgb);
        }
    }
    XDestroyImage(image);
    return true;
}

bool CXClient::WaitForWindowManager(double timeoutSeconds)
{
    // Both waits share this deadline: if the announcement takes 3 of 5 seconds, 2 are left for the
    // answer.
    CDeadline deadline(timeoutSeconds);
    const Window root = DefaultRootWindow(connection);
    for (;;) {
        const bool announced =
            ReadProperty32(connection, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1).size() == 1;
        RequestsSucceeded(connection);
        if (announced)
            break;
        if (deadline.Passed())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // openbox announces itself at the very start of its start-up. Later in it,
    // while it manages its own windows, it moves pending X events into a queue
    // of its own that its main loop does not look at, so a map request that
    // arrives then waits for some new event, and under Xvfb none comes. Only
    // its main loop answers _NET_REQUEST_FRAME_EXTENTS (with _NET_FRAME_EXTENTS
    // on the window asked about): once it has, it manages windows. Each request
    // is also a new event that frees whatever was stuck.
    const Window probe = XCreateSimpleWindow(connection, root, 0, 0, 1, 1, 0, 0, 0);
    // The probe is never mapped, so it does not show on the screen.
    bool managing = false;
    while (!managing && !deadline.Passed()) {
        // These masks deliver the message to whoever manages the root window's children, which is
        // the window manager.
        SendClientMessage(connection, root, SubstructureRedirectMask | SubstructureNotifyMask,
                          probe, "_NET_REQUEST_FRAME_EXTENTS", 0);
        // Pushes the request out of Xlib's buffer. False keeps queued events, which a CWindowWatch
        // on the same connection still has to read.
        XSync(connection, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The answer is four numbers, the frame's left, right, top and bottom widths; without them
        // the next round asks again.
        managing =
            ReadProperty32(connection, probe, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4).size() == 4;
    }
    XDestroyWindow(connection, probe);
    RequestsSucceeded(connection);
    return managing;
}
