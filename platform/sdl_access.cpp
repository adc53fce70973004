#include "platform/sdl_access.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/program_icon.h"

#ifdef SDL_VIDEO_DRIVER_WAYLAND
// Only where SDL has a Wayland driver: on Windows this header brings in
// <windows.h>, whose CreateWindow macro would rename the method below.
#include <SDL_syswm.h>
#include <poll.h>
#endif

#include "platform/gdk_lost_display.h"
#include "platform/quit_signals.h"

struct wl_display;

CSDL sdl;

namespace {

// The name by which the window system knows the program's windows, and by
// which a desktop matches them to the desktop entry: the Wayland app_id, and
// the class of the X11 WM_CLASS, which the entry names in StartupWMClass.
// Left alone, SDL names them after the executable, trevane2. SDL 2 reads the
// name at SDL_Init from two variables of the environment, and from no hint:
// SDL_VIDEO_X11_WMCLASS on X11 (both halves of WM_CLASS) and
// SDL_VIDEO_WAYLAND_WMCLASS on Wayland. sdl2-compat reads no such variable;
// it takes either name as a hint and turns it into SDL3's SDL_HINT_APP_ID,
// which SDL3 sends as the app_id and as WM_CLASS's class (the instance stays
// the executable's name). A variable that the user has set wins, as it
// would over a hint.
void NameTheProgram()
{
    const char* const names[] = {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"};
    for (const char* name : names) {
        SDL_setenv(name, TREVANE_APP_ID, 0);
        SDL_SetHint(name, SDL_getenv(name));
    }
}

// SDL 2.26 falls back on its offscreen driver when no display answers; the
// dummy driver is never picked unasked, but it shows nothing either. With the
// driver hint (or SDL_VIDEODRIVER) set, SDL tries only the drivers it names.
bool FellBackOnNoDisplay()
{
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((asked != nullptr && *asked != '\0') || driver == nullptr)
        return false;
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// SDL's Wayland driver turns a compositor that has gone away into an ordinary
// quit request and sets no error text; SDL 2.32 and SDL3 crash in Mesa when
// they present on the dead connection; and SDL3 3.4 spins for ever in
// libdecor's dispatch inside SDL_PumpEvents once libwayland has read the
// end of the connection there. So the program asks before SDL does: before
// each pump and each present, and after each pump. libwayland keeps the
// fatal error of the connection, and the socket tells whether the
// compositor has closed its end, which libwayland learns only at its next
// read. SDL hands out the connection with the window's system information:
// WatchDisplay notes it when the window is made. Under sdl2-compat the
// program's one window is not window 1, so it is the window that
// CreateWindow returned that is asked.
using DisplayFunction = int (*)(wl_display*);
wl_display* watchedDisplay = nullptr;
DisplayFunction getDisplayError = nullptr;
#ifdef SDL_VIDEO_DRIVER_WAYLAND
int displayFd = -1;
#endif

void WatchDisplay(SDL_Window* window)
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

// Returns the connection's error (an errno value), or 0.
int LostDisplayError()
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

// Where libdecor draws with GTK, GDK's own connection is read in the SDL call
// that follows a check: its loss is reported in that call's name.
CGdkLostDisplay gdkLostDisplay;

// A lost display is a failure, not a close request: it ends the run at once
// with the report line, during the animation as well.
void CheckDisplay(const char* where)
{
    gdkLostDisplay.During(where);
    const int lost = LostDisplayError();
    if (lost != 0) {
        SDL_SetError("Lost the connection to the Wayland display: %s", std::strerror(lost));
        sdl.Error(where);
    }
}

}  // namespace

int CSDL::Init(Uint32 flags)
{
    CatchQuitSignals();
    NameTheProgram();
    const int result = SDL_Init(flags);
    if (result != 0)
        Error("CSDL::Init");
    if ((flags & SDL_INIT_VIDEO) != 0 && FellBackOnNoDisplay()) {
        // Later SDL releases refuse in the same words.
        SDL_SetError("No available video device");
        Error("CSDL::Init");
    }
    return result;
}

SDL_Window* CSDL::CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags)
{
    SDL_Window* window = SDL_CreateWindow(title, x, y, w, h, flags);
    if (window == nullptr)
        Error("CSDL::CreateWindow");
    WatchDisplay(window);
    gdkLostDisplay.Watch();
    return window;
}

SDL_Renderer* CSDL::CreateRenderer(SDL_Window* window, int index, Uint32 flags)
{
    gdkLostDisplay.During("CSDL::CreateRenderer");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, index, flags);
    if (renderer == nullptr)
        Error("CSDL::CreateRenderer");
    // SDL 2 gives an accelerated renderer or none; sdl2-compat falls back on
    // SDL3's software one (on the dummy driver, for one), which SDL 2 would
    // have refused: refuse it in SDL 2's words. Asked for by name with
    // SDL_RENDER_DRIVER (or its hint), every SDL gives it, and it runs.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    SDL_RendererInfo info;
    if ((flags & SDL_RENDERER_ACCELERATED) != 0 && (asked == nullptr || *asked == '\0') &&
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        SDL_SetError("Couldn't find matching render driver");
        Error("CSDL::CreateRenderer");
    }
    return renderer;
}

int CSDL::SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a)
{
    const int result = SDL_SetRenderDrawColor(renderer, r, g, b, a);
    if (result != 0)
        Error("CSDL::SetRenderDrawColor");
    return result;
}

int CSDL::RenderClear(SDL_Renderer* renderer)
{
    const int result = SDL_RenderClear(renderer);
    if (result != 0)
        Error("CSDL::RenderClear");
    return result;
}

SDL_Texture* CSDL::CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h)
{
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, access, w, h);
    if (texture == nullptr)
        Error("CSDL::CreateTexture");
    return texture;
}

int CSDL::UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch)
{
    const int result = SDL_UpdateTexture(texture, rect, pixels, pitch);
    if (result != 0)
        Error("CSDL::UpdateTexture");
    return result;
}

int CSDL::RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                     const SDL_Rect* destination)
{
    const int result = SDL_RenderCopy(renderer, texture, source, destination);
    if (result != 0)
        Error("CSDL::RenderCopy");
    return result;
}

void CSDL::SetWindowIcon(SDL_Window* window)
{
    // ARGB8888 names the word's value, so the words need no byte order.
    static Uint32 words[programIconSize * programIconSize];
    for (int i = 0; i < programIconSize * programIconSize; ++i)
        words[i] = 0xFF000000u | 0x010101u * programIconGrey[i];
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        words, programIconSize, programIconSize, 32, programIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr)
        return;
    SDL_SetWindowIcon(window, icon);  // SDL keeps a copy of its own
    SDL_FreeSurface(icon);
}

void CSDL::ShowWindow(SDL_Window* window) { SDL_ShowWindow(window); }

void CSDL::DestroyWindow(SDL_Window* window)
{
    SDL_DestroyWindow(window);
    watchedDisplay = nullptr;
}

void CSDL::DestroyRenderer(SDL_Renderer* renderer) { SDL_DestroyRenderer(renderer); }

void CSDL::DestroyTexture(SDL_Texture* texture) { SDL_DestroyTexture(texture); }

void CSDL::Quit() { SDL_Quit(); }

void CSDL::Delay(Uint32 ms) { SDL_Delay(ms); }

int CSDL::PollEvent(SDL_Event* event)
{
    CheckDisplay("CSDL::PollEvent");
    const int result = SDL_PollEvent(event);
    CheckDisplay("CSDL::PollEvent");
    return result;
}

int CSDL::PeepEvents(SDL_Event* events, int count, SDL_eventaction action, Uint32 minType,
                     Uint32 maxType)
{
    return SDL_PeepEvents(events, count, action, minType, maxType);
}

void CSDL::FlushEvents(Uint32 minType, Uint32 maxType) { SDL_FlushEvents(minType, maxType); }

int CSDL::GetRendererOutputSize(SDL_Renderer* renderer, int* width, int* height)
{
    return SDL_GetRendererOutputSize(renderer, width, height);
}

void CSDL::PumpEvents()
{
    CheckDisplay("CSDL::PumpEvents");
    SDL_PumpEvents();
    SendPendingQuit();
    CheckDisplay("CSDL::PumpEvents");
}

void CSDL::RenderPresent(SDL_Renderer* renderer)
{
    CheckDisplay("CSDL::RenderPresent");
    DeferQuitSignals();
#ifdef __EMSCRIPTEN__
    // In a browser SDL gives the page its turn after every present with a zero
    // timeout, which Chromium stretches to 4 ms, a fifth of each leaf's pause
    // on top of it. The pause that follows every present gives the page its
    // turn anyway, and SDL_Delay needs the hint on to do so (without it, it
    // spins and the tab freezes): it is off for the present alone.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    SDL_RenderPresent(renderer);
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "1");
#else
    SDL_RenderPresent(renderer);
#endif
}

Uint64 CSDL::GetPerformanceCounter() { return SDL_GetPerformanceCounter(); }

Uint64 CSDL::GetPerformanceFrequency() { return SDL_GetPerformanceFrequency(); }

void CSDL::Error(const char* where)
{
#ifdef SIGPIPE
    // Standard output may be a pipe whose reader has gone: the write that
    // fails must not end the process by SIGPIPE instead of the exit below.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
#endif
    std::printf("Error in %s : %s\n", where, SDL_GetError());
    std::exit(1);
}
