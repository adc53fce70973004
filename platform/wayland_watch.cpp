// libwayland keeps the fatal error of the connection, and the socket tells
// whether the compositor has closed its end, which libwayland learns only at
// its next read. SDL hands out the connection with the window's system
// information; the two libwayland functions come through SDL_LoadObject, so
// the program links no Wayland library of its own.
#include "platform/wayland_watch.h"

#include <SDL.h>
#include <cerrno>
#include <cstring>

#ifdef SDL_VIDEO_DRIVER_WAYLAND
// Only where SDL has a Wayland driver: elsewhere there is nothing to watch,
// and on Windows this header brings in all of <windows.h>.
#include <SDL_syswm.h>
#include <poll.h>
#endif

struct wl_display;

namespace {

using DisplayFunction = int (*)(wl_display*);
wl_display* watchedDisplay = nullptr;
DisplayFunction getDisplayError = nullptr;
#ifdef SDL_VIDEO_DRIVER_WAYLAND
int displayFd = -1;
#endif

}  // namespace

void WatchWaylandDisplay(SDL_Window* window)
{
#ifdef SDL_VIDEO_DRIVER_WAYLAND
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (driver == nullptr || std::strcmp(driver, "wayland") != 0 ||
        SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND)
        return;
    // SDL has loaded the library already; this only finds it, and keeps it
    // for as long as the process runs.
    void* library = SDL_LoadObject("libwayland-client.so.0");
    getDisplayError =
        reinterpret_cast<DisplayFunction>(SDL_LoadFunction(library, "wl_display_get_error"));
    const auto getFd =
        reinterpret_cast<DisplayFunction>(SDL_LoadFunction(library, "wl_display_get_fd"));
    if (getDisplayError != nullptr && getFd != nullptr) {
        watchedDisplay = info.info.wl.display;
        displayFd = getFd(watchedDisplay);
    }
#else
    static_cast<void>(window);
#endif
}

void ForgetWaylandDisplay() { watchedDisplay = nullptr; }

int LostWaylandDisplayError()
{
    if (watchedDisplay == nullptr)
        return 0;
    const int error = getDisplayError(watchedDisplay);
    if (error != 0)
        return error;
#ifdef SDL_VIDEO_DRIVER_WAYLAND
    pollfd socket{displayFd, 0, 0};
    short closed = POLLHUP;
#ifdef POLLRDHUP
    socket.events = POLLRDHUP;
    closed |= POLLRDHUP;
#endif
    if (poll(&socket, 1, 0) == 1 && (socket.revents & closed) != 0)
        return EPIPE;  // what libwayland reports at its next read
#endif
    return 0;
}
